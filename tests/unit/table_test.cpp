/*
 * Checks the steps that come before a truth table is printed: CollectVariables finds the letters,
 * LayoutTable splits them into row, column and page digits, and NextAssignment counts through
 * their values. They run in that order on one EvalContext, since NextAssignment follows the Order
 * that LayoutTable sets for the collected variables. Vars and Order are used from index 1, Value
 * from index 0.
 */
#include <string>
#include <vector>

#include "table/layout.h"
#include "table/variables.h"
#include "test_support.h"

namespace {

std::string Letters(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += char('a' + i);
  return s;
}

using Layout = EngineTest;

TEST_F(Layout, FitsEveryVariableCountOnTheScreen) {
  for (int n = 0; n <= 26; ++n) {
    const int rowEnd = std::min(n, 4);
    // Each step down keeps the table within 79 cells: 7 variables in 8 columns take 8 * 10 - 1 =
    // 79, but 8 variables would take 87; 17 in 4 columns take 79, but 18 would take 83.
    const int colEnd = n <= 7 ? n : n <= 17 ? 6 : 5;
    const LineBuffer line = MakeLine(n == 0 ? "1" : Letters(n));
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    ASSERT_TRUE(e.Ok);
    LayoutTable(e);
    EXPECT_EQ(e.VarCount, n);
    EXPECT_EQ(e.RowEnd, rowEnd) << n;
    EXPECT_EQ(e.ColEnd, colEnd) << n;
    EXPECT_EQ(e.Rows, 1 << rowEnd) << n;
    EXPECT_EQ(e.Cols, 1 << (colEnd - rowEnd)) << n;
    const int width = e.Cols * (n + 3) - 1;
    EXPECT_LE(width, 79) << n;
    // The 3 are the empty line, the heading and the rule above the rows.
    EXPECT_LE(e.Rows + 3, 19) << n;
  }
}

// Order given as letters, least significant first.
std::string OrderLetters(const EvalContext& e) {
  std::string s;
  // Order holds indices into Vars. For 10 letters Vars runs from j to a: f and e count the 4
  // columns first, then j to g the 16 rows, then d to a the pages.
  for (int i = 1; i <= e.VarCount; ++i) s += char(e.Vars[e.Order[i]]);
  return s;
}

TEST_F(Layout, CountsInPrintingOrder) {
  struct Case {
    std::string line;
    std::string order;
  } cases[] = {
      {"1+0", ""},
      {"a", "a"},
      {"abc", "cba"},
      {Letters(5), "aedcb"},
      {Letters(10), "fejihgdcba"},
      {Letters(26), "vzyxwutsrqponmlkjihgfedcba"},
  };
  for (const auto& c : cases) {
    const LineBuffer line = MakeLine(c.line);
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    LayoutTable(e);
    EXPECT_EQ(OrderLetters(e), c.order) << c.line;
  }
}

using Variables = EngineTest;

TEST_F(Variables, AreCollectedLatestLetterFirst) {
  struct Case {
    std::string line;
    std::string vars;
  } cases[] = {{"a+b", "ba"}, {"b+a", "ba"}, {"aaa", "a"}, {"1+0", ""}, {"z(a)=m", "zma"},
               {"a+&c", "ca"}, {Letters(26), "zyxwvutsrqponmlkjihgfedcba"}};
  for (const auto& c : cases) {
    script::SetKeys("");
    const LineBuffer line = MakeLine(c.line);
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    EXPECT_EQ(std::string(e.Vars.begin() + 1, e.Vars.begin() + 1 + e.VarCount), c.vars) << c.line;
    for (const bool v : e.Value) EXPECT_FALSE(v) << c.line;
  }
}

TEST_F(Variables, FirstEvaluationIsTheSyntaxTest) {
  const LineBuffer good = MakeLine("a'+b"), bad = MakeLine("a+&c");
  EvalContext e(good, 4), f(bad, 4);
  CollectVariables(e);
  CollectVariables(f);
  EXPECT_TRUE(e.Ok);
  EXPECT_TRUE(e.Result);
  EXPECT_FALSE(f.Ok);
}

using Counter = EngineTest;

char BitCharOf(const EvalContext& e, char letter) { return ValueOf(e, Char(letter)) ? '1' : '0'; }

TEST_F(Counter, VisitsEveryAssignmentOnceAndWraps) {
  for (int n = 0; n <= 12; ++n) {
    const LineBuffer line = MakeLine(n == 0 ? "0" : Letters(n));
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    LayoutTable(e);
    std::vector<bool> seen(std::size_t(1) << n);
    long steps = 0;
    // The step limit ends the loop even if Done is never set. 2^n steps without a repeat mean that
    // every assignment was met.
    do {
      unsigned index = 0;
      for (int k = 0; k < n; ++k) index |= unsigned(e.Value[k]) << k;
      EXPECT_FALSE(seen[index]) << n;
      seen[index] = true;
      NextAssignment(e);
      ++steps;
    } while (!e.Done && steps <= (1L << n));
    EXPECT_EQ(steps, 1L << n) << n;
    for (const bool v : e.Value) EXPECT_FALSE(v) << n;
  }
}

TEST_F(Counter, StepsTheLeastSignificantDigitFirst) {
  const LineBuffer line = MakeLine("ab");
  EvalContext e(line, 2);
  CollectVariables(e);
  LayoutTable(e);  // Vars = (b, a), Order = (1, 2): b counts fastest
  std::string visited;
  // The starting 00 is not recorded, as the step comes first; it shows up last, when the counter
  // wraps and sets Done.
  do {
    NextAssignment(e);
    visited += std::string{BitCharOf(e, 'a'), BitCharOf(e, 'b'), ' '};
  } while (!e.Done);
  EXPECT_EQ(visited, "01 10 11 00 ");
}

TEST_F(Counter, DoesNothingAfterAnError) {
  const LineBuffer line = MakeLine("ab&");
  EvalContext e(line, 3);
  CollectVariables(e);
  ASSERT_FALSE(e.Ok);
  // Gives the counter a usable order without LayoutTable, so one that ignored Ok would turn b to 1
  // and be caught below.
  e.Order = {0, 1, 2};
  e.Done = false;
  NextAssignment(e);
  EXPECT_FALSE(e.Done);
  for (const bool v : e.Value) EXPECT_FALSE(v);
}

}  // namespace
