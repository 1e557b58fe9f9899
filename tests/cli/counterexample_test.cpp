// The first false assignment of a line's outcome (the split or threaded
// check, as the line takes it) against the per-assignment evaluator, on lines false at a single assignment: the
// last counted, the first, and one in the middle; up to 26 variables, in
// the table's counting order and in the formats' order.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "expr/parser.h"
#include "table/fast_check/fast_check.h"
#include "table/line_outcome.h"
#include "table/truth_table.h"
#include "table/variables.h"
#include "../unit/test_support.h"

namespace {

using Assignment = std::array<bool, 26>;

// False only where each of the first n letters has the value `where` gives.
std::string OnlyFalseAt(int n, const Assignment& where) {
  std::string line = "(";
  for (int i = 0; i < n; ++i) {
    line += char('a' + i);
    if (!where[std::size_t(i)]) line += '\'';
  }
  return line + ")'?";
}

struct Shape {
  const char* name;
  Assignment (*where)(int n);
};

const Shape Shapes[] = {
    {"last", [](int) { Assignment a; a.fill(true); return a; }},
    {"first", [](int) { return Assignment{}; }},
    {"middle", [](int n) { Assignment a{}; a[std::size_t(n / 2)] = true; return a; }},
};

// The reference: Evaluate from all false, one assignment after the other.
// Value then holds the first false assignment.
bool ReferenceFindsFalse(EvalContext& e) {
  CollectVariables(e);
  return !e.Result || !EveryAssignmentTrue(e);
}

class Counterexample : public EngineTest, public testing::WithParamInterface<Counting> {};

TEST_P(Counterexample, IsTheFirstFalseAssignmentOfTheEvaluator) {
  for (const int n : {1, 2, 5, 8, 13, 17, 26})
    for (const Shape& shape : Shapes) {
      const Assignment where = shape.where(n);
      const std::string text = OnlyFalseAt(n, where);
      const LineBuffer line = MakeLine(text);
      EvalContext e(line, int(text.size()));
      const LineOutcome outcome = WorkLine(e, GetParam());
      ASSERT_EQ(outcome.Kind, Verdict::False) << text;
      const std::uint64_t found = outcome.FirstFalse;
      // Under 18 variables the whole reference run; above, the evaluator at
      // the row found and at the one counted before it.
      Assignment reference{};
      if (n <= 17) {
        ASSERT_TRUE(ReferenceFindsFalse(e)) << text;
        for (int i = 0; i < n; ++i) reference[std::size_t(i)] = ValueOf(e, Char('a' + i));
      } else {
        reference = where;
        if (found > 0) {
          SetAssignment(e, found - 1);
          Evaluate(e, e.Result);
          EXPECT_TRUE(e.Result) << text;
        }
      }
      SetAssignment(e, found);
      Evaluate(e, e.Result);
      EXPECT_FALSE(e.Result) << text;
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ValueOf(e, Char('a' + i)), reference[std::size_t(i)]) << text << " letter " << char('a' + i);
        EXPECT_EQ(ValueOf(e, Char('a' + i)), where[std::size_t(i)]) << text << " letter " << char('a' + i);
      }
      if (std::string(shape.name) == "first") {
        EXPECT_EQ(found, 0);
      }
      if (std::string(shape.name) == "last") {
        EXPECT_EQ(found, (std::uint64_t{1} << n) - 1);
      }
    }
}

TEST_F(EngineTest, NoCounterexampleForATrueLine) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz+(abcdefghijklmnopqrstuvwxyz)'?";
  const LineBuffer line = MakeLine(text);
  EvalContext e(line, int(text.size()));
  EXPECT_EQ(WorkLine(e, Counting::Rows).Kind, Verdict::True);
}

INSTANTIATE_TEST_SUITE_P(PagesAndRows, Counterexample, testing::Values(Counting::Pages, Counting::Rows));

}  // namespace
