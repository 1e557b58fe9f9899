#include "app/main_menu.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "expr/context.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "io/listing.h"
#include "table/truth_table.h"

namespace {

// The help keeps its own wording, which is not the parser's (expr/operators.h):
// "@" binds as "+" does, not at the relations' level, and ">" computes "at
// least" (a or not b), not "a implies b". Neither is to be "fixed".
constexpr std::array<std::string_view, 16> HelpLines = {
    "",
    "COMMANDS",
    "<expression>  : truth table",
    "<expression>? : check assertion, table if false",
    "<CR>          : stop",
    "",
    "OPERATORS (the numbers are priority levels)",
    "0  not              ' or `",
    "1  and              . * or nothing",
    "2  inclusive or     +",
    "3  exclusive or     @",
    "3  is equal to      =",
    "3  is not equal to  #",
    "3  implicates       >",
    "3  is implied by    <",
    "",
};

void ShowListingState() {
  if (!ListingOn)
    ShowText("off\r\n");
  else if (ListingToPrinter)
    ShowText("printer\r\n");
  else
    ShowLine(ListingName);
}

}  // namespace

void RunTalix() {
  console::Start();
  console::SetShutdownHook(EndListing);
  InitTables();
  while (!MainMenu()) {
  }
  EndListing();
  console::End();
}

bool MainMenu() {
  static const CharSet keys = MakeCharSet("EHLX");
  ClearScreen();
  ShowText("TALIX v" TALIX_VERSION "  Listing : ");
  ShowListingState();
  ShowText("<H>elp  <E>xpression  <L>ist  E<x>it : ");
  switch (AskKey(keys)) {
    case 'H': ShowHelp(); return false;
    case 'E': ExpressionPrompt(); return false;
    case 'L': ListingMenu(); return false;
    default: return true;  // X
  }
}

void ShowHelp() {
  for (const std::string_view line : HelpLines) {
    ShowText(line);
    ShowText("\r\n");
  }
  WaitForCR();  // Enter and Ctrl-C alike return to the menu
}

void ExpressionPrompt() {
  LineBuffer line;
  int len = 0;
  do {
    ShowText("S : ");
    ReadLineBuffer(line);
    len = TrimmedLength(line);
    if (len > 0) {
      LowCaseLine(line);
      if (ListingOn) {
        ListText("S : ");
        ListLine(line);
      }
      ProcessExpression(line, len);
    }
  } while (len > 0);
}
