// Whole sessions of the program over the scripted console, every byte of
// the screen compared.

#include <string>
#include <vector>

#include "expected_text.h"
#include "test_support.h"

namespace {

using expected::Lines;

// A clear shows up in the recorded screen as the text [CLEAR]; one comes before each menu.
const std::string Menu = "[CLEAR]" + expected::Menu();
const std::string Exit = Menu + "X\r\n";

// The screen of: E, the given lines at "S : " with their output, an empty line, X.
std::string ExpressionSession(std::string_view body) { return Menu + "E\r\nS : " + std::string(body) + "S : \r\n" + Exit; }

int RunKeys(const std::string& keys) { return script::RunProgram(keys); }

TEST(Session, ExitKeysEndWithZero) {
  for (const char* keys : {"x", "X"}) {
    EXPECT_EQ(RunKeys(keys), 0);
    EXPECT_EQ(script::Screen(), Exit);
  }
}

TEST(Session, OtherKeysRingTheBellAndEchoNothing) {
  EXPECT_EQ(RunKeys(std::string("q1\r\x1b") + "x"), 0);
  EXPECT_EQ(script::Screen(), Menu + "\a\a\a\aX\r\n");
}

TEST(Session, HelpScreenAndItsPause) {
  const std::string help = expected::HelpScreen();
  // Keys other than Enter and Ctrl-C are dropped silently at the pause;
  // Ctrl-C returns to the menu like Enter.
  for (const char* end : {"\r", "\x03"}) {
    // The code of the ending key is printed on failure, since the key itself is unprintable.
    EXPECT_EQ(RunKeys(std::string("h a") + end + "x"), 0) << int(end[0]);
    EXPECT_EQ(script::Screen(), Menu + "H\r\n" + help + "\r\n" + Exit) << int(end[0]);
  }
}

TEST(Session, ExtendedCursorUpIsTakenAsH) {
  // The length is given because the string begins with a zero, where a plain literal would end.
  // The zero announces an extended key, and 0x48, cursor up, is also the code of H; the Enter ends
  // the help pause.
  EXPECT_EQ(RunKeys(std::string("\0\x48\r", 3) + "x"), 0);
  EXPECT_EQ(script::Screen().substr(0, Menu.size() + 3), Menu + "H\r\n");
}

TEST(Session, LowerCaseKeyOpensThePromptAndBlankLineEndsIt) {
  // A line of blanks alone counts as empty. Its blanks are echoed, so the end is spelled out here
  // instead of taken from ExpressionSession.
  EXPECT_EQ(RunKeys("e   \rx"), 0);
  EXPECT_EQ(script::Screen(), Menu + "E\r\nS :    \r\n" + Exit);
}

TEST(Session, TableOfAPlusB) {
  const std::string& table = expected::TableOfAPlusB;
  EXPECT_EQ(RunKeys("ea+b\rb+a\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ExpressionSession("a+b\r\n" + table + "S : b+a\r\n" + table));
}

TEST(Session, LineIsLowerCasedKeepingLeadingBlanks) {
  const std::string& table = expected::TableOfAPlusB;
  EXPECT_EQ(RunKeys("e  A + B  \r\rx"), 0);
  EXPECT_EQ(script::Screen(), ExpressionSession("  A + B  \r\n" + table));
}

TEST(Session, TablesWithoutVariablesAndAssertions) {
  // Without a question mark the table is printed. With one the answer comes first, and the table
  // follows only after false: a+1 is 1 in every row and prints just true, while a'+b'+c'+d' is 0
  // at 1111 and prints all 16 rows.
  struct Case {
    const char* line;
    std::string output;
  } cases[] = {
      {"1", Lines({"", "|S", "+-", "|1", ""})},
      {"0?", Lines({"false", "", "|S", "+-", "|0", ""})},
      {"1?", Lines({"true"})},
      {"a?", Lines({"false", "", "a|S", "-+-", "0|0", "1|1", ""})},
      {"a+1?", Lines({"true"})},
      {"a'+b'+c'+d'?", Lines({"false", "", "abcd|S", "----+-", "0000|1", "0001|1", "0010|1", "0011|1",
                              "0100|1", "0101|1", "0110|1", "0111|1", "1000|1", "1001|1", "1010|1",
                              "1011|1", "1100|1", "1101|1", "1110|1", "1111|0", ""})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunKeys(std::string("e") + c.line + "\r\rx"), 0) << c.line;
    EXPECT_EQ(script::Screen(), ExpressionSession(std::string(c.line) + "\r\n" + c.output)) << c.line;
  }
}

TEST(Session, FiveVariablesStandInTwoColumns) {
  // The first variable picks the column and the other four the row, so 32 assignments take 16
  // rows; the right column has a = 1.
  const std::string table = Lines({
      "",
      "abcde|S abcde|S",
      "-----+- -----+-",
      "00000|0 10000|0",
      "00001|0 10001|0",
      "00010|0 10010|0",
      "00011|0 10011|0",
      "00100|0 10100|0",
      "00101|0 10101|0",
      "00110|0 10110|0",
      "00111|1 10111|1",
      "01000|0 11000|1",
      "01001|0 11001|1",
      "01010|0 11010|1",
      "01011|0 11011|1",
      "01100|0 11100|1",
      "01101|0 11101|1",
      "01110|0 11110|1",
      "01111|1 11111|1",
      "",
  });
  EXPECT_EQ(RunKeys("ea*b+c*d*e\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ExpressionSession("a*b+c*d*e\r\n" + table));
}

using expected::ParityPage;
const std::string Parity = expected::ParityLine;

TEST(Session, EightVariablesMakeFourPagesWithThreePauses) {
  const std::string pause = expected::Pause + "\r\n";
  // Five Enters: one ends the line, three answer the pauses, and the last is the empty line that
  // leaves the prompt.
  EXPECT_EQ(RunKeys("e" + Parity + "\r\r\r\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ExpressionSession(Parity + "\r\n" + ParityPage(0) + pause + ParityPage(1) +
                                                pause + ParityPage(2) + pause + ParityPage(3) + "\r\n"));
}

TEST(Session, CtrlCAtThePauseEndsTheTableNotTheProgram) {
  // The literal is split because a is a hex digit and would be read as part of the \x03 escape.
  EXPECT_EQ(RunKeys("e" + Parity + "\r\x03" + "a\r\rx"), 0);
  const std::string a = Lines({"", "a|S", "-+-", "0|0", "1|1", ""});
  EXPECT_EQ(script::Screen(),
            ExpressionSession(Parity + "\r\n" + ParityPage(0) + expected::Pause + "\r\n\r\nS : a\r\n" + a));
}

TEST(Session, ErrorsAreReportedAndThePromptComesBack) {
  EXPECT_EQ(RunKeys("ea+*b\r a&b?\r\rx"), 0);
  // The caret counts from the left edge, with the 4 cells of the prompt: * and & both stand at
  // index 2 of their lines, the second line counted with its leading blank, hence 6 blanks.
  EXPECT_EQ(script::Screen(), ExpressionSession("a+*b\r\n      ^\r\n\asyntax error           \r\n"
                                                "S :  a&b?\r\n      ^\r\n\ainvalid character      \r\n"));
}

TEST(Session, EndOfInputEndsWith255) {
  // The keys run out in the middle of the line, before Enter or X.
  EXPECT_EQ(RunKeys("ea"), 255);
}

}  // namespace
