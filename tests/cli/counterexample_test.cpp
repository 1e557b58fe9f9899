// The first false assignment from the compiled check against the
// per-assignment evaluator, on lines false at a single assignment: the
// last counted, the first, and one in the middle; up to 26 variables, in
// the table's counting order and in the formats' order.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "expr/parser.h"
#include "table/fast_check.h"
#include "table/first_false.h"
#include "table/layout.h"
#include "table/table_formats.h"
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

class Counterexample : public EngineTest, public testing::WithParamInterface<TableFormat> {};

TEST_P(Counterexample, IsTheFirstFalseAssignmentOfTheEvaluator) {
  for (const int n : {1, 2, 5, 8, 13, 17, 26})
    for (const Shape& shape : Shapes) {
      const Assignment where = shape.where(n);
      const std::string text = OnlyFalseAt(n, where);
      const LineBuffer line = MakeLine(text);
      EvalContext e(line, int(text.size()));
      CollectVariables(e);
      ASSERT_TRUE(e.Ok) << text;
      LayoutTable(e);
      CountInFormatOrder(e, GetParam());
      const std::int64_t found = FirstFalseAssignment(CompileLine(e), WidestSupported());
      ASSERT_GE(found, 0) << text;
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
        EXPECT_EQ(found, (std::int64_t{1} << n) - 1);
      }
    }
}

TEST_F(EngineTest, NoCounterexampleForATrueLine) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz+(abcdefghijklmnopqrstuvwxyz)'?";
  const LineBuffer line = MakeLine(text);
  EvalContext e(line, int(text.size()));
  CollectVariables(e);
  LayoutTable(e);
  EXPECT_EQ(FirstFalseAssignment(CompileLine(e), WidestSupported()), -1);
}

INSTANTIATE_TEST_SUITE_P(TableAndFormatOrder, Counterexample,
                         testing::Values(TableFormat::Text, TableFormat::Csv));

}  // namespace
