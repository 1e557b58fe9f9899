/*
 * Sends text to the screen through ShowText, which drops it while ScreenOn is false, and to the
 * listing through ListText, which checks each write. The echo functions show a text before listing
 * it, and hand on the caller's place so that a failure report names that caller.
 */
#include "io/echo.h"

#include "console/console.h"
#include "io/io_check.h"

bool ScreenOn = true;

namespace {

constexpr std::string_view LineEnd = "\r\n";

std::string_view Text(const Char& c) { return {reinterpret_cast<const char*>(&c), 1}; }

std::string_view TrimmedText(const LineBuffer& line) {
  return {reinterpret_cast<const char*>(line.chars.data()), std::size_t(TrimmedLength(line))};
}

}  // namespace

void ShowText(std::string_view text) {
  if (ScreenOn) console::Write(text);
}

void ListText(std::string_view text, Place place) { CheckIo(ListingFile.Write(text), place); }

void ShowAndListLine(std::string_view text, Place place) {
  ShowText(text);
  ShowText(LineEnd);
  // The whole line is on the screen by now, even if its listing then fails.
  if (!ListingOn) return;
  ListText(text, place);
  ListText(LineEnd, place);
}

void EchoChar(Char c, Place place) {
  ShowText(Text(c));
  if (ListingOn) ListText(Text(c), place);
}

void EchoText(std::string_view text, Place place) {
  if (!ListingOn) {
    ShowText(text);
    return;
  }
  // The screen never runs ahead of the listing's next write-out, so a
  // failing one stops both where the character that caused it stands.
  while (!text.empty()) {
    // With 3 bytes of room, a text of 10 goes out as 3, which fill the file's buffer, then 7. Room
    // is at least 1, so each pass shortens the text.
    const std::string_view part = text.substr(0, ListingFile.Room());
    ShowText(part);
    ListText(part, place);
    text.remove_prefix(part.size());
  }
}

void EchoNewLine(Place place) {
  EchoChar('\r', place);
  EchoChar('\n', place);
}

void EchoCharLine(Char c, Place place) {
  EchoChar(c, place);
  EchoNewLine(place);
}

void ShowLine(const LineBuffer& line) {
  for (const char c : TrimmedText(line)) ShowText({&c, 1});
  ShowText(LineEnd);
}

void ListLine(const LineBuffer& line, Place place) {
  for (const char c : TrimmedText(line)) ListText({&c, 1}, place);
  ListText(LineEnd, place);
}
