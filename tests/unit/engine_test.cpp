/*
 * Runs lines through the expression evaluator and compares the value, the character it stops at
 * and the error report with tables. Table-driven tests go through EvaluateLine, which builds a new
 * context, sets its letters and, after a rejection, echoes the recorded error so that the screen
 * can be held against Report. The stack and scanner tests drive a context directly with Push, Pop
 * and NextChar and look at its position, top and error in between. The character class and message
 * tests run without the EngineTest fixture and call InitTables themselves before reading the
 * tables.
 */
#include "expr/parser.h"
#include "expr/scanner.h"
#include "expected_text.h"
#include "test_support.h"

namespace {

struct Evaluation {
  bool ok;
  bool result;
  // Where the evaluation stopped: ' ' at the end of the line, '?' when a question mark closed it,
  // as in "1?".
  Char ch;
  std::string screen;
};

// Evaluates `text` once with a = 1, b = 0, c = 1 and the given overrides;
// the screen is what the evaluation wrote (nothing) and then the report of
// the error it recorded, if any.
Evaluation EvaluateLine(std::string_view text, std::string_view trueLetters = "ac") {
  script::SetKeys("");
  const LineBuffer line = MakeLine(text);
  EvalContext e(line, TrimmedLength(line));
  for (const char c : trueLetters) ValueOf(e, Char(c)) = true;
  // Evaluate leaves the result alone when it rejects a line, so this start value is what a
  // rejected line returns.
  e.Result = false;
  Evaluate(e, e.Result);
  if (!e.Ok) {
    // Evaluate must only record the error. The table loops call this many times in one test, so an
    // empty screen here also shows that the report of the line before is gone.
    EXPECT_EQ(script::Screen(), "") << text;
    EchoErrorReport(e.Error);
  }
  return {e.Ok, e.Result, e.Ch, script::Screen()};
}

using AcceptedLines = EngineTest;

TEST_F(AcceptedLines, GiveTheirValueAndTerminator) {
  // Letters side by side mean "and": "ab" is 1*0 = 0. "a@b+c" pins the grouping, since (1@0)+1 is
  // true while 1@(0+1) would be false. In "(a)'`'" all three marks negate, so 1 ends as 0.
  struct Case {
    std::string_view line;
    std::string_view trueLetters;
    bool value;
    Char ch;
  } cases[] = {
      {"a+b'", "ac", true, ' '},   {"ab", "ac", false, ' '},     {"a(b+c)", "ac", true, ' '},
      {"a'b", "ac", false, ' '},   {"(a+b)'", "ac", false, ' '}, {"a''", "ac", true, ' '},
      {"1'", "ac", false, ' '},    {"a+b.c", "ac", true, ' '},   {"a@b+c", "ac", true, ' '},
      {"a=b+c", "ac", true, ' '},  {"a>b", "b", false, ' '},     {"a<b", "a", false, ' '},
      {"a ? ", "ac", true, '?'},   {"a=b?", "ac", false, '?'},   {"(a)=(b)", "ac", false, ' '},
      {"(a)=(c)", "ac", true, ' '}, {"1+0", "", true, ' '},      {"1?", "", true, '?'},
      {"0>1", "", false, ' '},     {"1>0", "", true, ' '},       {"a\tb", "ab", true, ' '},
      {"  a  *  c  ", "ac", true, ' '}, {"(a)'`'", "ac", false, ' '}, {"b#c", "ac", true, ' '},
  };
  for (const auto& c : cases) {
    const Evaluation got = EvaluateLine(c.line, c.trueLetters);
    EXPECT_TRUE(got.ok) << c.line;
    EXPECT_EQ(got.result, c.value) << c.line;
    EXPECT_EQ(got.ch, c.ch) << c.line;
    EXPECT_EQ(got.screen, "") << c.line;
  }
}

TEST_F(AcceptedLines, OperatorsFollowTheirTruthTables) {
  // Rows: L R = 00, 01, 10, 11.
  struct Case {
    char op;
    const char* column;
  } cases[] = {{'=', "1001"}, {'#', "0110"}, {'>', "1011"}, {'<', "1101"},
               {'+', "0111"}, {'@', "0110"}, {'*', "0001"}, {'.', "0001"}};
  for (const auto& c : cases) {
    for (int row = 0; row < 4; ++row) {
      // The row picks both operands: row 2 with '>' builds "1>0", and character 2 of "1011"
      // expects true.
      const std::string line = std::string(1, "0011"[row]) + c.op + "0101"[row];
      EXPECT_EQ(EvaluateLine(line).result, c.column[row] == '1') << line;
    }
  }
}

using RejectedLines = EngineTest;

// The report as it follows "S : " and the line: caret, bell, message.
std::string Report(int caretColumn, std::string_view message) {
  return std::string(std::size_t(caretColumn - 1), ' ') + "^\r\n\a" + std::string(message) + "\r\n";
}

TEST_F(RejectedLines, ShowCaretBellAndMessage) {
  const std::string_view missingParen = expected::Messages[MissingParen], syntax = expected::Messages[SyntaxError],
                         unexpected = expected::Messages[UnexpectedChar], invalid = expected::Messages[InvalidChar];
  struct Case {
    std::string_view line;
    std::string_view message;
    // Counted from 1 and including the four characters of "S : ". In "a**b" the second star is
    // character 3, so the caret stands in column 7; a parenthesis missing at the end of "(a+b"
    // points at the last character, 4 + 4 = 8.
    int caretColumn;
  } cases[] = {
      {"(a=b)", missingParen, 7}, {"(a+b", missingParen, 8}, {"a(a(a", missingParen, 9},
      {"a+", syntax, 6},          {"a**b", syntax, 7},       {"()", syntax, 6},
      {"?", syntax, 5},           {"+a", syntax, 5},         {"'a", syntax, 5},
      {"a?b", syntax, 7},         {"a??", syntax, 7},        {"a)", unexpected, 6},
      {"a=b=c", unexpected, 8},   {"a>b>c", unexpected, 8},  {"0=1#1", unexpected, 8},
      {"a&b", invalid, 6},        {"a2", invalid, 6},        {"a+*b", syntax, 7},
      {"a  +  *", syntax, 11},    {"a)b)", unexpected, 6},   {"a\x01", invalid, 6},
      {"A", invalid, 5},          {"a ?  b", syntax, 10},
  };
  for (const auto& c : cases) {
    const Evaluation got = EvaluateLine(c.line);
    EXPECT_FALSE(got.ok) << c.line;
    EXPECT_EQ(got.screen, Report(c.caretColumn, c.message)) << c.line;
  }
}

TEST_F(RejectedLines, LeaveResultAsBefore) {
  // Both start values are needed: with false alone, a result that was cleared would look the same
  // as one left untouched.
  for (const bool before : {false, true}) {
    const LineBuffer line = MakeLine("a+");
    EvalContext e(line, 2);
    e.Result = before;
    Evaluate(e, e.Result);
    EXPECT_EQ(e.Result, before);
  }
}

TEST_F(RejectedLines, DeepestLineIsMissingParenNotStackFull) {
  std::string text;
  // 63 times "a(" and a last "a" fill the 127 characters with parentheses still open. The stack
  // must have room for all of them, or the error would be a full stack instead.
  for (int i = 0; i < 63; ++i) text += "a(";
  text += "a";
  ASSERT_EQ(text.size(), 127u);
  EXPECT_EQ(EvaluateLine(text).screen, Report(4 + 127, expected::Messages[MissingParen]));
}

TEST_F(RejectedLines, StackGuardsReportOnce) {
  const LineBuffer line = MakeLine("a");
  EvalContext e(line, 1);
  bool v = true;
  // An empty stack gives no value, so v keeps its true. The calls after it find the error already
  // set: the push does not raise Top, and the code stays that of the first failure.
  Pop(e, v);
  EXPECT_FALSE(e.Ok);
  EXPECT_TRUE(v);
  Pop(e, v);
  Push(e, true);
  EXPECT_EQ(e.Top, 0);
  EXPECT_EQ(e.Error.Code, StackEmpty);
  EchoErrorReport(e.Error);
  // No character has been read yet, so the caret stands in column 4, just before the line. The
  // blanks pad the message to its fixed 23 characters.
  EXPECT_EQ(script::Screen(), Report(4, "stack empty            "));
}

TEST_F(RejectedLines, FullStackRefusesThePush) {
  const LineBuffer line = MakeLine("a");
  EvalContext e(line, 1);
  // Exactly StackSize values fit without an error; the refused one after them must leave Top where
  // it was.
  for (int i = 0; i < StackSize; ++i) Push(e, true);
  EXPECT_TRUE(e.Ok);
  Push(e, false);
  EXPECT_FALSE(e.Ok);
  EXPECT_EQ(e.Top, StackSize);
  EchoErrorReport(e.Error);
  EXPECT_EQ(script::Screen(), Report(4, "stack full             "));
}

using Scanner = EngineTest;

TEST_F(Scanner, StaysAtTheEndOfA127CharacterLine) {
  // NextChar skips the 126 blanks and leaves Pos one past the character it returns, here 128.
  // Further calls give a blank and must not move Pos on.
  const LineBuffer line = MakeLine(std::string(126, ' ') + "a");
  EvalContext e(line, 127);
  NextChar(e);
  EXPECT_EQ(e.Ch, 'a');
  EXPECT_EQ(e.Pos, 128);
  NextChar(e);
  NextChar(e);
  EXPECT_EQ(e.Ch, ' ');
  EXPECT_EQ(e.Pos, 128);
}

TEST(CharacterClasses, ValidCharsHoldsExactlyTheLanguage) {
  InitTables();
  const std::string_view valid = " #'()*+.01<=>?@`abcdefghijklmnopqrstuvwxyz";
  // 16 signs and digits, the blank among them, and 26 letters.
  EXPECT_EQ(ValidChars.count(), 42u);
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(InSet(ValidChars, Char(c)), valid.find(char(c)) != std::string_view::npos) << c;
}

TEST(CharacterClasses, MessagesAreTwentyThreeCharacters) {
  InitTables();
  for (int code = MissingParen; code <= InvalidChar; ++code) EXPECT_EQ(ErrorText[code].size(), 23u) << code;
}

}  // namespace
