#include "io/listing.h"

#include <string>

#include "console/encoding.h"
#include "io/echo.h"
#include "io/io_check.h"
#include "io/keyboard.h"

bool ListingOn = false;
bool ListingToPrinter = false;
LineBuffer ListingName;
ListingStream ListingFile;

namespace {

std::unique_ptr<ListingSink> OpenDevice(bool toPrinter, const std::string& fileName) {
  return toPrinter ? OpenPrinterSink() : OpenFileSink(fileName);
}

SinkOpener openSink = OpenDevice;

// Only the first 57 characters of a longer name reach the file system.
constexpr int FileNameLength = 57;

// The name without the blanks around it, which no one means as part of a
// file name (the title line still shows them), cut after 57 characters.
std::string ListingFileName() {
  int first = 1;
  while (first <= LineCapacity && IsBlank(ListingName[first])) ++first;
  LineBuffer name;
  for (int i = 1; i <= FileNameLength && first + i - 1 <= LineCapacity; ++i) name[i] = ListingName[first + i - 1];
  return std::string(reinterpret_cast<const char*>(name.chars.data()), std::size_t(TrimmedLength(name)));
}

// A name holding the stand-in names no file the user could have meant: the
// character typed there is lost.
bool UsableFileName(const std::string& name) {
  return name.find(static_cast<char>(console::kStandIn)) == std::string::npos;
}

bool OpenListingFile() {
  const std::string name = ListingFileName();
  return UsableFileName(name) && ListingFile.Open(openSink(false, console::FileSystemName(name)));
}

void RefuseListing() {
  Beep();
  ShowText("Not accepted\r\n");
  ListingOn = false;
  ListingToPrinter = false;
}

// False when the printer was refused.
bool ChoosePrinter() {
  ListingToPrinter = true;
  ListingOn = true;
  OpenListing();
  if (!ListingOpen()) RefuseListing();
  return ListingOpen();
}

void ChooseFile() {
  LineBuffer answer;
  do {
    ShowText("Listing file : ");
    ReadLineBuffer(answer);
    if (TrimmedLength(answer) > 0) {
      ListingToPrinter = false;
      ListingOn = true;
      ListingName = answer;
      OpenListing();
      if (!ListingOpen()) RefuseListing();
    }
  } while (!ListingOpen() && TrimmedLength(answer) > 0);
}

}  // namespace

void OpenListing() {
  CloseListing();
  if (ListingToPrinter)
    ListingFile.Open(openSink(true, ""));
  else
    OpenListingFile();
}

void CloseListing() {
  if (!ListingOpen()) return;
  CheckIo(ListingFile.Close());
}

void ListingMenu() {
  static const CharSet keys = MakeCharSet("FMO") | MakeCharSet("P");
  ShowText("\r\nLISTING : \r\n");
  // A refused printer asks again under its message, so that it stays on
  // the screen while the user chooses.
  bool again = false;
  do {
    ShowText("<P>rinter  ");
    ShowText("<F>ile  <O>ff  <M>enu : ");
    switch (AskKey(keys)) {
      case 'P': again = !ChoosePrinter(); break;
      case 'F': again = false, ChooseFile(); break;
      case 'O': again = false, EndListing(); break;
      default: again = false; break;  // M
    }
  } while (again);
}

void EndListing() {
  ListingToPrinter = false;
  ListingOn = false;
  CloseListing();
}

void SetSinkOpener(SinkOpener opener) { openSink = opener ? opener : OpenDevice; }
