/*
 * Writes text and control codes to a ScreenModel and checks the screen, history and cursor that
 * they leave. A test that needs a model makes its own, so no state passes from one to the next.
 * Line numbers count from the oldest line kept, history first, while ScreenText gives just the
 * lines from FirstScreenLine on, without trailing blanks. The expected screens come from Screen,
 * and input long enough to scroll from Numbered.
 */
#include "console/screen_model.h"

#include <string>

#include <gtest/gtest.h>

namespace console {
namespace {

// The whole screen text from a list of its non-empty first lines.
std::string Screen(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // Blank lines fill the text up to ScreenLines, so two given lines are followed by 23 empty ones.
  // A longer list would not be cut.
  for (std::size_t i = lines.size(); i < ScreenModel::ScreenLines; ++i) text += "\n";
  return text;
}

// The last line ends in a line end too, so the cursor is left on an empty line of its own: a count
// of 30 begins 31 lines.
std::string Numbered(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(ScreenModel, StartsBlankWithTheCursorTopLeft) {
  ScreenModel screen;
  EXPECT_EQ(screen.ScreenText(), Screen({}));
  EXPECT_EQ(screen.LineCount(), ScreenModel::ScreenLines);
  EXPECT_EQ(screen.CursorLine(), 0);
  EXPECT_EQ(screen.CursorColumn(), 0);
}

TEST(ScreenModel, CarriageReturnStartsANewLineAndLineFeedIsIgnored) {
  ScreenModel screen;
  screen.Write("ab\ncd\r\nef\rg\n\n\r\rh");
  EXPECT_EQ(screen.ScreenText(), Screen({"abcd", "ef", "g", "", "h"}));
  EXPECT_EQ(screen.CursorLine(), 4);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenModel, WrapsAtColumn80) {
  ScreenModel screen;
  screen.Write(std::string(80, 'a') + std::string(5, 'b'));
  EXPECT_EQ(screen.ScreenText(), Screen({std::string(80, 'a'), "bbbbb"}));
  EXPECT_EQ(screen.CursorLine(), 1);
  EXPECT_EQ(screen.CursorColumn(), 5);
}

// A line of exactly 80 codes and its line end make one line, not two: the
// wrap waits for the next code.
TEST(ScreenModel, FullLineWithLineEndLeavesNoEmptyLine) {
  ScreenModel screen;
  screen.Write(std::string(80, 'x'));
  EXPECT_EQ(screen.CursorLine(), 0);
  // Column 80 is one past the last cell and stands for the waiting wrap.
  EXPECT_EQ(screen.CursorColumn(), 80);
  screen.Write("\r\ny");
  EXPECT_EQ(screen.ScreenText(), Screen({std::string(80, 'x'), "y"}));
}

TEST(ScreenModel, ScrollsAtTheBottomIntoTheHistory) {
  ScreenModel screen;
  screen.Write(Numbered(30));
  // With 31 lines begun and 25 on the screen, 6 are in the history.
  EXPECT_EQ(screen.LineCount(), 31);
  EXPECT_EQ(screen.FirstScreenLine(), 6);
  EXPECT_EQ(screen.Scrolled(), 6);
  // Line gives all 80 cells with their blanks, unlike ScreenText.
  EXPECT_EQ(screen.Line(0), "line 0" + std::string(74, ' '));
  EXPECT_EQ(screen.Line(5).substr(0, 7), "line 5 ");
  std::string expected;
  for (int i = 6; i < 30; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(screen.ScreenText(), expected + "\n");
  EXPECT_EQ(screen.CursorLine(), 30);
}

TEST(ScreenModel, WrapOnTheLastLineScrolls) {
  ScreenModel screen;
  // The 24 returns bring the cursor to the bottom line, 80 codes fill it, and the 81st wraps and
  // so pushes one line into the history.
  screen.Write(std::string(24, '\r') + std::string(81, 'w'));
  EXPECT_EQ(screen.LineCount(), 26);
  EXPECT_EQ(screen.Line(24), std::string(80, 'w'));
  EXPECT_EQ(screen.Line(25), std::string("w").append(79, ' '));
  EXPECT_EQ(screen.CursorLine(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenModel, HistoryKeepsTheLast2000Lines) {
  ScreenModel screen;
  screen.Write(Numbered(2100));
  // 2101 lines were begun; the oldest 76 are gone.
  EXPECT_EQ(screen.LineCount(), ScreenModel::ScreenLines + ScreenModel::HistoryLines);
  EXPECT_EQ(screen.Line(0).substr(0, 8), "line 76 ");
  EXPECT_EQ(screen.Line(screen.LineCount() - 2).substr(0, 10), "line 2099 ");
  // Numbers shift as old lines are dropped: the cursor's line is 2024 here, though it was the
  // 2101st begun.
  EXPECT_EQ(screen.CursorLine(), screen.LineCount() - 1);
  // The lines above the screen counted from the start, the dropped ones too.
  EXPECT_EQ(screen.Scrolled(), 2101 - ScreenModel::ScreenLines);
}

TEST(ScreenModel, ClearBlanksTheScreenAndKeepsTheHistory) {
  ScreenModel screen;
  // This begins 28 lines, so 0 to 2 are in the history before the screen is cleared.
  screen.Write(Numbered(27) + "tail");
  screen.Clear();
  EXPECT_EQ(screen.ScreenText(), Screen({}));
  EXPECT_EQ(screen.LineCount(), 28);
  EXPECT_EQ(screen.Line(2).substr(0, 7), "line 2 ");
  EXPECT_EQ(screen.CursorLine(), screen.FirstScreenLine());
  EXPECT_EQ(screen.CursorColumn(), 0);
  screen.Write("top");
  EXPECT_EQ(screen.ScreenText(), Screen({"top"}));
}

TEST(ScreenModel, BellIsCountedAndTakesNoCell) {
  ScreenModel screen;
  // The result counts the bells of this call alone, so the next call gives 0.
  EXPECT_EQ(screen.Write("a\a\ab\a"), 3);
  EXPECT_EQ(screen.Write("c"), 0);
  EXPECT_EQ(screen.ScreenText(), Screen({"abc"}));
}

// Every code but 7, 10 and 13 takes one cell and is kept as written.
TEST(ScreenModel, KeepsEveryOtherCodeInItsCell) {
  ScreenModel screen;
  std::string codes, kept;
  for (int c = 0; c < 256; ++c) {
    // A return would start a new line and break the run of cells. The 253 codes kept fill three
    // lines and 13 cells of a fourth.
    if (c == 13) continue;
    codes += static_cast<char>(c);
    if (c != 7 && c != 10) kept += static_cast<char>(c);
  }
  screen.Write(codes);
  ASSERT_EQ(kept.size(), 253u);
  EXPECT_EQ(screen.Line(0) + screen.Line(1) + screen.Line(2) + screen.Line(3).substr(0, 13), kept);
  EXPECT_EQ(screen.CursorLine(), 3);
  EXPECT_EQ(screen.CursorColumn(), 13);
}

TEST(ScreenModel, GlyphsAreLatin1OrBlank) {
  for (int c = 0; c < 256; ++c) {
    bool printable = (c >= 32 && c <= 126) || c >= 160;
    EXPECT_EQ(GlyphOf(static_cast<unsigned char>(c)), printable ? static_cast<char32_t>(c) : U' ') << c;
  }
  EXPECT_EQ(ShownText("a\x01\xE9\x7F\x9F\xA0\xFF"), "a \xC3\xA9  \xC2\xA0\xC3\xBF");
}

struct CursorLeftCase {
  const char* name;
  int written;   // cells written from the top left
  int left;
  int line, column;
};

class CursorLeft : public testing::TestWithParam<CursorLeftCase> {};

TEST_P(CursorLeft, MovesBackAcrossWrapsButNotAboveTheScreen) {
  const CursorLeftCase& c = GetParam();
  ScreenModel screen;
  screen.Write(std::string(c.written, 'k'));
  screen.CursorLeft(c.left);
  EXPECT_EQ(screen.CursorLine(), c.line);
  EXPECT_EQ(screen.CursorColumn(), c.column);
}

// The names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(ScreenModel, CursorLeft, testing::Values(
    CursorLeftCase{"WithinALine", 10, 3, 0, 7},
    CursorLeftCase{"FromAWaitingWrap", 80, 1, 0, 79},
    CursorLeftCase{"AcrossAWrap", 82, 3, 0, 79},
    CursorLeftCase{"OverTwoLines", 170, 165, 0, 5},
    CursorLeftCase{"StopsAtTheTopLeft", 5, 10, 0, 0}),
    [](const testing::TestParamInfo<CursorLeftCase>& info) { return std::string(info.param.name); });

// What the line editor does for Backspace right after a wrap: back, blank,
// back again, so the next code lands where the taken-back one stood.
TEST(ScreenModel, TakingBackAcrossAWrapOverwritesTheLastCell) {
  ScreenModel screen;
  screen.Write(std::string(80, 'a') + "b");
  for (int i = 0; i < 2; ++i) {
    screen.CursorLeft(1);
    screen.Write(" ");
    screen.CursorLeft(1);
  }
  screen.Write("Z");
  EXPECT_EQ(screen.ScreenText(), Screen({std::string(79, 'a') + "Z"}));
  EXPECT_EQ(screen.CursorColumn(), 80);
  screen.Write("Q");
  EXPECT_EQ(screen.ScreenText(), Screen({std::string(79, 'a') + "Z", "Q"}));
}

TEST(ScreenModel, CursorLeftDoesNotReachIntoTheHistory) {
  ScreenModel screen;
  screen.Write(Numbered(30) + "ab");
  // From column 2 of the bottom line, 24 * 80 + 2 steps reach the screen's top left. The other 500
  // exceed even the 480 cells of the six history lines.
  screen.CursorLeft(24 * 80 + 2 + 500);
  EXPECT_EQ(screen.CursorLine(), screen.FirstScreenLine());
  EXPECT_EQ(screen.CursorColumn(), 0);
}

}  // namespace
}  // namespace console
