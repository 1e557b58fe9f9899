/*
 * Drives EditLine with scripted keys and checks the line it returns, what it echoes and what the
 * screen then shows. Edit resets the shared globals, and EditLine then calls back into
 * ReadScriptedKey, WriteCodes and MoveCursorLeft, which use up the script and keep both a
 * transcript and a model of the row. Shows and the checks on gTranscript and gCursor therefore
 * refer to the latest Edit. The history tests pass one LineHistory through several Edit calls, so
 * their order matters.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using console::EditLine;
using console::EditorScreen;
using console::LineHistory;

// The fake screen: the echo as a transcript with cursor moves written as
// "<n", and a model of the screen row the line stands on.
std::string gKeys;
// Index of the next key in gKeys; an extended key takes two reads, the 0 and its second code.
std::size_t gNextKey;
std::string gTranscript;
std::string gCells;     // what the screen shows from where editing began
// Index into gCells where the next character goes; it may equal the size, one past the last cell.
std::size_t gCursor;

int ReadScriptedKey() {
  if (gNextKey == gKeys.size()) ADD_FAILURE() << "the editor read past the script";
  // Past the end of the script it keeps answering Enter, so that the editor returns and the
  // failure is reported instead of looping forever.
  if (gNextKey >= gKeys.size()) return 13;
  return static_cast<unsigned char>(gKeys[gNextKey++]);
}

void WriteCodes(std::string_view codes) {
  gTranscript += codes;
  for (char c : codes) {
    // Carriage return and line feed go to the transcript alone, so after Enter the model still
    // shows the row and the cursor where the line ended.
    if (c == '\r' || c == '\n') continue;
    if (gCursor == gCells.size()) gCells += ' ';
    gCells[gCursor++] = c;
  }
}

void MoveCursorLeft(int columns) {
  // The editor has to leave out moves of zero columns, which is why Home at the start echoes
  // nothing.
  EXPECT_GT(columns, 0);
  EXPECT_LE(static_cast<std::size_t>(columns), gCursor) << "moved before the line";
  (gTranscript += "<") += std::to_string(columns);
  gCursor -= columns;
}

const EditorScreen kScreen{WriteCodes, MoveCursorLeft};

// The keys must end with the one Enter that finishes the line: without it the script runs out, and
// keys after it are reported as left over.
std::string Edit(const std::string& keys, LineHistory* history = nullptr) {
  gKeys = keys, gNextKey = 0, gTranscript.clear(), gCells.clear(), gCursor = 0;
  std::string line = EditLine(ReadScriptedKey, kScreen, history);
  EXPECT_EQ(gNextKey, gKeys.size()) << "keys left after Enter";
  return line;
}

// Whether the screen shows `line` and nothing after it but blanks.
testing::AssertionResult Shows(const std::string& line) {
  // Erased characters remain as blank cells: "abc" with its b removed leaves "ac ", which still
  // counts as showing "ac".
  if (gCells.substr(0, line.size()) == line &&
      gCells.find_first_not_of(' ', line.size()) == std::string::npos) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the screen shows \"" << gCells << "\"";
}

// The length 2 is needed because these strings begin with a 0, which would otherwise end them at
// once. The second characters are the PC codes, such as 'K' = 75 for Left.
const std::string kLeft("\0K", 2), kRight("\0M", 2), kHome("\0G", 2), kEnd("\0O", 2),
    kDelete("\0S", 2), kUp("\0H", 2), kDown("\0P", 2), kInsert("\0R", 2), kF1("\0;", 2);

struct EditCase {
  const char* name;
  std::string keys;
  std::string line;
  std::string transcript;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editing : public testing::TestWithParam<EditCase> {};

TEST_P(Editing, EchoesAndReturnsTheLine) {
  EXPECT_EQ(Edit(GetParam().keys), GetParam().line);
  EXPECT_EQ(gTranscript, GetParam().transcript);
  EXPECT_TRUE(Shows(GetParam().line));
}

// In BackspaceInside, "abc<1<1c <2c" is Left, then one column back over the b, the tail "c" with a
// blank over the old last cell, and two columns back to the gap. Enter writes the tail "c" again
// to bring the cursor to the end before the line break. The literals are split before b because it
// is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    LineEditor, Editing,
    testing::Values(
        EditCase{"EmptyLine", "\r", "", "\r\n"},
        EditCase{"Typed", "a+b\r", "a+b", "a+b\r\n"},
        EditCase{"LineFeedEndsToo", "ab\n", "ab", "ab\r\n"},
        EditCase{"BlanksKept", "  a  \r", "  a  ", "  a  \r\n"},
        EditCase{"Backspace", "ab\bc\r", "ac", "ab<1 <1c\r\n"},
        EditCase{"DelIsBackspace", "ab\x7f\r", "a", "ab<1 <1\r\n"},
        EditCase{"BackspaceAtStart", "\ba\r", "a", "a\r\n"},
        EditCase{"BackspaceInside", "abc" + kLeft + "\b\r", "ac", "abc<1<1c <2c\r\n"},
        EditCase{"InsertInside", "ac" + kLeft + "b\r", "abc", "ac<1bc<1c\r\n"},
        EditCase{"HomeThenInsert", "bc" + kHome + "a\r", "abc", "bc<2abc<2bc\r\n"},
        EditCase{"HomeAtStart", kHome + "a\r", "a", "a\r\n"},
        EditCase{"DeleteUnderCursor", "abc" + kHome + kDelete + "\r", "bc", "abc<3bc <3bc\r\n"},
        EditCase{"DeleteAtEnd", "ab" + kDelete + "\r", "ab", "ab\r\n"},
        EditCase{"RightAndEnd", "abc" + kHome + kRight + kEnd + kRight + "\r", "abc",
                 "abc<3abc\r\n"},
        EditCase{"LeftStopsAtStart", "a" + kLeft + kLeft + "b\r", "ba", "a<1ba<1a\r\n"},
        EditCase{"EnterMovesToTheEnd", "abc" + kHome + "\r", "abc", "abc<3abc\r\n"},
        EditCase{"ControlCodesNotStored", "a\x03\x09\x1b\x1c\x07" "b\r", "ab", "ab\r\n"},
        EditCase{"OtherExtendedKeysIgnored", "a" + kInsert + kF1 + kUp + kDown + "b\r", "ab",
                 "ab\r\n"},
        EditCase{"Latin1Printable", "\xa0\xe9\xff\r", "\xa0\xe9\xff", "\xa0\xe9\xff\r\n"},
        EditCase{"C1CodesNotStored", "a\x80\x9f" "b\r", "ab", "ab\r\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The last 14 of the 140 characters are neither stored nor echoed.
TEST(LineEditor, PasteLongerThan126IsCut) {
  std::string paste;
  for (int i = 0; i < 140; ++i) paste += static_cast<char>('a' + i % 26);
  EXPECT_EQ(Edit(paste + "\r"), paste.substr(0, 126));
  EXPECT_EQ(gTranscript, paste.substr(0, 126) + "\r\n");
}

TEST(LineEditor, FullLineTakesNoInsertInside) {
  std::string full(126, 'x');
  // If the y were taken, the result would begin with it; the Backspace at the end shows that
  // editing goes on after the refusal.
  EXPECT_EQ(Edit(full + kHome + "y" + kEnd + "\b\r"), std::string(125, 'x'));
}

// Any mix of edits leaves the screen showing exactly the line returned.
TEST(LineEditor, ScreenMatchesTheLineAfterRandomEdits) {
  const std::string pieces[] = {"a", "b", "\xe9", " ", "\b", kLeft, kRight, kHome, kEnd, kDelete};
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    std::string keys;
    // The standard does not fix how this distribution maps its draws, so the rounds can differ
    // between libraries despite the fixed seed.
    int count = std::uniform_int_distribution<int>(0, 200)(random);
    for (int i = 0; i < count; ++i) keys += pieces[random() % std::size(pieces)];
    std::string line = Edit(keys + "\r");
    ASSERT_LE(line.size(), 126u);
    ASSERT_TRUE(Shows(line)) << "round " << round;
    // Enter moves the cursor to the end of the line, wherever editing left it.
    ASSERT_EQ(gCursor, line.size()) << "round " << round;
  }
}

TEST(LineEditor, UpAndDownRecallEarlierLines) {
  LineHistory history;
  Edit("first\r", &history);
  Edit("second\r", &history);
  EXPECT_EQ(Edit(kUp + "\r", &history), "second");
  // The recalled "second" was not stored again, or two Ups would stop at it.
  EXPECT_EQ(Edit(kUp + kUp + "\r", &history), "first");
  // The fresh line comes back below the newest line ("first" again), as typed.
  EXPECT_EQ(Edit("new" + kUp + kDown + "\r", &history), "new");
  // Up goes back 3 columns and writes "first"; Down goes back 5, writes "new" with two blanks over
  // the rest of "first", and returns 2 to stand after "new".
  EXPECT_EQ(gTranscript, "new<3first<5new  <2\r\n");
  // Past the oldest line Up stays there; a recalled line can be edited.
  EXPECT_EQ(Edit(kUp + kUp + kUp + kUp + kUp + "!\r", &history), "first!");
  EXPECT_TRUE(Shows("first!"));
}

TEST(LineEditor, RecallingAShorterLineBlanksTheRest) {
  LineHistory history;
  Edit("ab\r", &history);
  EXPECT_EQ(Edit("abcdef" + kLeft + kLeft + kUp + "\r", &history), "ab");
  // After two Lefts the cursor is in column 4, so Up goes back 4, writes "ab" and four blanks over
  // the six old cells, and goes back 4 again.
  EXPECT_EQ(gTranscript, "abcdef<1<1<4ab    <4\r\n");
  EXPECT_TRUE(Shows("ab"));
}

TEST(LineEditor, NoHistoryMeansUpAndDownDoNothing) {
  EXPECT_EQ(Edit("a" + kUp + kDown + "\r"), "a");
  EXPECT_EQ(gTranscript, "a\r\n");
}

TEST(LineHistory, KeepsTheLast100LinesWithoutBlankOrRepeatedOnes) {
  LineHistory history;
  history.Add("");
  history.Add("   ");
  history.Add("x");
  history.Add("x");
  ASSERT_EQ(history.Size(), 1u);
  // With "x" this makes 121 lines, so the oldest 21 drop out: "x" and "0" to "19". Index 0 is the
  // oldest line kept.
  for (int i = 0; i < 120; ++i) history.Add(std::to_string(i));
  ASSERT_EQ(history.Size(), 100u);
  EXPECT_EQ(history.At(0), "20");
  EXPECT_EQ(history.At(99), "119");
}

}  // namespace
