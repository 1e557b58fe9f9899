// The page's test cases as data for the browser driver (page_test.js): the
// keys to give and the whole 80 x 25 screen, exit code and listing files to
// expect, built from the texts that the other consoles' tests expect.
// Prints them as one JSON object, each case under its name.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/encoding.h"
#include "console/screen_model.h"
#include "expected_text.h"

namespace {

using expected::Lines;

// One step of a case. Keys: typed as they stand, "\n" being Enter. Press: a
// key by its name in the page (ArrowUp, Control+C). Send: text that arrives
// through the text field alone, as from an on-screen keyboard. Compose: an
// input method's composition, shown as `name` and committed as the text,
// as a dead key and the key after it compose a character. Link: the page is
// opened with #e= and this expression; Hash: that link put in the address
// of the open page. Screen: the whole screen to wait for. Exit: the exit
// code the page must show. Download: a listing file the page must offer,
// by name, with these bytes. TerminalListing: the same file as the terminal
// build writes it for the case's keys. Bells: how many bells have rung so
// far. Spoken: what the live region for screen readers says now. Again: the
// page's button that starts anew. Paste: text put on the clipboard, then
// pasted with the key named. Kept: keys (names between blanks) that the
// page must leave to the browser. SaidAsTerminal: everything the live
// region has said, each line once, must be the lines of the terminal
// build's transcript for the case's keys, then the end of the run. Leave:
// the page is reloaded with a listing open and must ask first (the answer
// is to stay). ListingSoFar: the open listing offered by the page, a
// beginning of the file the terminal build writes for the case's keys.
// Fits: the whole screen within the window, nothing to scroll; Zoom: the
// window as at 200 %. ContextMenu: the context menu opened over the screen
// must be the key field's, whose Paste types.
struct Step {
  const char* kind;
  std::string text;  // Latin-1 codes, or UTF-8 where `utf8`
  std::string name = {};
  bool utf8 = false;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

Step Keys(std::string text) { return {"keys", std::move(text)}; }
Step Press(std::string key) { return {"press", std::move(key)}; }
Step Send(std::string utf8) { return {"send", std::move(utf8), {}, true}; }
Step Compose(std::string shown, std::string committed) {
  return {"compose", std::move(committed), std::move(shown), true};
}
Step Exit(int code) { return {"exit", std::to_string(code)}; }
Step Bells(int count) { return {"bells", std::to_string(count)}; }
Step Spoken(std::string_view lines) { return {"spoken", std::string(lines)}; }
const Step Again{"again", ""};
Step Paste(std::string key, std::string utf8) { return {"paste", std::move(utf8), std::move(key), true}; }
Step Kept(std::string keys) { return {"kept", std::move(keys)}; }
const Step SaidAsTerminal{"saidAsTerminal", ""};
const Step Leave{"leave", ""};
const Step Fits{"fits", ""};
const Step Zoom{"zoom", ""};
const Step ContextMenu{"contextMenu", ""};

std::string WithoutTrailingBlanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The screen that `transcript` (everything the program wrote since its
// start) leaves, as the page shows it: 25 lines without trailing blanks.
Step Screen(std::string_view transcript) {
  console::ScreenModel model;
  model.Write(transcript);
  std::string screen;
  for (int i = model.FirstScreenLine(); i < model.LineCount(); ++i)
    (screen += WithoutTrailingBlanks(console::ShownText(model.Line(i)))) += '\n';
  return {"screen", screen, {}, true};
}

const std::string& Pause = expected::Pause;
const std::string Alphabet = "abcdefghijklmnopqrstuvwxyz";

std::string Prompted(std::string_view keys, std::string_view listing = "off") {
  return expected::Menu(listing) + "E\r\nS : " + std::string(keys);
}
std::string Caret(int column) { return std::string(column, ' ') + "^\r\n\a"; }
std::string Report(int column, int error) { return Caret(column) + std::string(expected::Messages[error]) + "\r\n"; }

std::vector<Case> Cases() {
  const std::string parity = expected::ParityLine;
  const std::string tautology = Alphabet + "+(" + Alphabet + ")'?";
  const std::string afterParity = Prompted(parity + "\r\n") + expected::ParityPage(0) + Pause;
  const std::string tableOfA = Lines({"", "a|S", "-+-", "0|0", "1|1", ""});
  // The lines finished since the last thing said, without their trailing
  // blanks; the echo of typing alone says nothing.
  const std::string whatChanged = "S : a+(b\n       ^\n" + WithoutTrailingBlanks(expected::Messages[1]);
  const std::string tableOfAC = Lines({"", "ac|S", "--+-", "00|0", "01|1", "10|1", "11|1", ""});
  const std::string listedA = expected::Menu("broken.lst") + "E\r\nS : a\r\n";
  return {
      {"MainMenuAndStartingAgain",
       {Screen(expected::Menu()), Keys("x"), Exit(0), Again, Screen(expected::Menu()), Keys("x"), Exit(0)}},
      {"HelpScreenAndCtrlCBack",
       {Keys("q1"), Press("Escape"), Keys("h"), Screen(expected::Menu() + "H\r\n" + expected::HelpScreen()),
        Bells(3), Press("Control+C"),
        Screen(expected::Menu()), Keys("x"), Exit(0)}},
      {"PagedTableEndsAtCtrlC",
       {Keys("e" + parity + "\n"), Screen(afterParity), Press("Enter"),
        Screen(afterParity + "\r\n" + expected::ParityPage(1) + Pause), Press("Control+C"),
        Screen(afterParity + "\r\n" + expected::ParityPage(1) + Pause + "\r\n\r\nS : ")}},
      {"Assertions",
       {Keys("e" + tautology + "\na'+b'?\n"),
        Screen(Prompted(tautology + "\r\n") + Lines({"true"}) + "S : a'+b'?\r\n" +
               Lines({"false", "", "ab|S", "--+-", "00|1", "01|1", "10|1", "11|0", ""}) + "S : ")}},
      {"ErrorWithItsCaret",
       {Keys("eab+\na+(b\n"),
        Screen(Prompted("ab+\r\n") + Report(6, 2) + "S : a+(b\r\n" + Report(7, 1) + "S : "), Bells(2),
        Spoken(whatChanged), Keys("a"),
        Screen(Prompted("ab+\r\n") + Report(6, 2) + "S : a+(b\r\n" + Report(7, 1) + "S : a"), Spoken(whatChanged)}},
      {"LineEditingAndHistory",
       {Keys("ea+x"), Press("Backspace"), Keys("b"), Press("Home"), Keys("("), Press("End"), Keys(")"),
        Press("ArrowLeft"), Press("ArrowLeft"), Press("Delete"), Keys("c"), Press("Enter"), Press("ArrowUp"),
        Screen(Prompted("(a+c)\r\n") + tableOfAC + "S : (a+c)"), Press("Enter"),
        Screen(Prompted("(a+c)\r\n") + tableOfAC + "S : (a+c)\r\n" + tableOfAC + "S : ")}},
      {"BeyondLatin1IsTheStandIn",
       {Keys("ea"), Send("\u20ac"), Keys("b\na"), Send("\u00e9"), Keys("\n"),
        Screen(Prompted("a\xa4" "b\r\n") + Report(5, 7) + "S : a\xe9\r\n" + Report(5, 7) + "S : ")}},
      {"ComposedCharacters",
       {Keys("ea"), Compose("`", "`"), Keys("\na"), Compose("^", "\u00ea"), Compose("\u3042", "\u3042"), Keys("\n"),
        Screen(Prompted("a`\r\n") + Lines({"", "a|S", "-+-", "0|1", "1|0", ""}) + "S : a\xea\xa4\r\n" +
               Report(5, 7) + "S : ")}},
      {"BreakClosesTheListingAndEndsWith255",
       {Keys("lfbroken.lst\nea\n"), Screen(listedA + tableOfA + "S : "),
        Press("Control+Backslash"), Exit(255), {"download", "S : a\r\n" + tableOfA, "broken.lst"}}},
      {"PrinterIsRefused",
       {Keys("lp"), Screen(expected::Menu() + "L\r\n" + expected::ListingMenu() + "P\r\n\aNot accepted\r\n" +
                           std::string(expected::ListingChoice)),
        Keys("mx"), Exit(0)}},
      {"LinkOpensWithAnExpression",
       {{"link", "A + B"}, Screen(Prompted("A + B\r\n") + expected::TableOfAPlusB + "S : "), {"hash", "a@b?"},
        Screen(Prompted("a@b?\r\n") + Lines({"false", "", "ab|S", "--+-", "00|0", "01|1", "10|1", "11|0", ""}) + "S : ")}},
      {"ListingAsTheTerminalWritesIt",
       {Keys("lfout.lst\nea+b\na?\na\xe9+\na+(b\n" + parity + "\n\n\x03\nlox"), Exit(0),
        {"terminalListing", "", "out.lst"}}},
      {"PasteTypesItsLines",
       {Keys("e"), Paste("Control+V", "a+b\r\na\n"), Screen(Prompted("a+b\r\n") + expected::TableOfAPlusB + "S : a\r\n" +
                                                          tableOfA + "S : "),
        ContextMenu, Paste("Shift+Insert", "ac"), Screen(Prompted("a+b\r\n") + expected::TableOfAPlusB + "S : a\r\n" + tableOfA + "S : ac")}},
      {"BrowserKeepsTheKeysTheProgramDoesNotRead",
       {Keys("e"), Kept("F5 Control+R Control+Minus Control+Equal Control+0 Control+T Control+W Control+L Control+Shift+I F12 "
                        "F11 Tab Shift+Tab"),
        Keys("a\n"), Screen(Prompted("a\r\n") + tableOfA + "S : ")}},
      {"HistorySurvivesStartingAgain",
       {Keys("ea+b\n(a+c)\n\nx"), Exit(0), Again, Keys("e"), Press("ArrowUp"), Press("ArrowUp"),
        Screen(expected::Menu() + "E\r\nS : a+b")}},
      {"LiveRegionSaysEachLineOnce",
       {Keys("e" + parity + "\n"), Screen(afterParity), Keys("\x03" "a\n\nx"), Exit(0), SaidAsTerminal}},
      {"LeavingWithAListingOpenAsksFirst",
       {Keys("lfopen.lst\nea+b\n" + parity + "\n"), Screen(expected::Menu("open.lst") + "E\r\nS : a+b\r\n" + expected::TableOfAPlusB + "S : " + parity + "\r\n" +
               expected::ParityPage(0) + Pause),
        Leave, {"listingSoFar", "", "open.lst"}}},
      {"ScreenFitsTheWindow", {Fits, Zoom, Fits, Keys("ea\n"), Screen(Prompted("a\r\n") + tableOfA + "S : ")}},
  };
}

// ---- JSON -----------------------------------------------------------------

// UTF-8 text as a JSON string.
std::string QuotedUtf8(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      (json += '\\') += c;
    } else if (code < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Latin-1 codes as a JSON string.
std::string Quoted(std::string_view codes) { return QuotedUtf8(console::Latin1ToUtf8(codes)); }

std::string Json(const Step& step) {
  const std::string text = step.utf8 ? QuotedUtf8(step.text) : Quoted(step.text);
  std::string json = "{\"kind\": " + Quoted(step.kind) + ", \"text\": " + text;
  if (!step.name.empty()) json += ", \"name\": " + Quoted(step.name);
  return json + "}";
}

}  // namespace

int main() {
  std::string json = "{";
  const char* between = "\n";
  for (const Case& c : Cases()) {
    json += between + Quoted(c.name) + ": [";
    const char* comma = "\n  ";
    for (const Step& step : c.steps) (json += comma) += Json(step), comma = ",\n  ";
    json += "]";
    between = ",\n";
  }
  json += "\n}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
