// The columns of a table of several expressions and of their steps: the
// sub-expressions' texts as typed, their notation of logic, and every
// column's compiled values against Evaluate.

#include <random>
#include <string>
#include <vector>

#include "evaluated_values.h"
#include "random_session.h"
#include "expr/parser.h"
#include "expr/postfix.h"
#include "table/cell_text.h"
#include "table/column_table.h"
#include "table/variables.h"
#include "test_support.h"

namespace {

// Typed expressions become engine lines, the lines become one table of columns, and the columns
// are checked against written-out lists or against the evaluator. Prepared and TableOf build the
// input for every test here. NodeValues is a second, independent evaluator: it runs a line's
// recorded program at one row, so that steps, texts and compiled values can be compared with each
// other. Rows mean the same throughout: a row number is an assignment of the table's letters, the
// first letter being the highest bit.
struct Line {
  LineBuffer buffer;
  int len;
};

// Case is lowered before the text goes into a table, which is why "b C" is expected back as "b c".
// The length leaves trailing blanks out, and positions count from 1, so the span {1, len} is the
// whole line.
Line Prepared(std::string_view text) {
  Line l{MakeLine(text), 0};
  LowCaseLine(l.buffer);
  l.len = TrimmedLength(l.buffer);
  return l;
}

ColumnTable TableOf(const std::vector<Line>& lines, bool steps) {
  std::vector<TableLine> table;
  // The table's input points into `lines`, so the buffers must stay alive and unmoved while
  // MakeColumnTable runs.
  for (const Line& l : lines) table.push_back({&l.buffer, l.len});
  return MakeColumnTable(table, steps);
}

// The value of every node of the line's tree at row `row`, by running its
// program on a stack of its own.
std::vector<bool> NodeValues(const PostfixProgram& program, const std::string& letters, std::uint64_t row) {
  // One value is recorded for each step, in program order, so the index of a step is also the
  // index of its node in the tree.
  std::vector<bool> values, stack;
  for (const PostfixStep& s : program.Steps) {
    bool v = false;
    switch (KindOf(s.Op)) {
      case StepKind::Constant: v = s.Ch == '1'; break;
      // With letters "abc", row 4 is binary 100: a reads bit 2 and is 1, b and c are 0. The
      // letters are the whole table's, so a line that uses only some of them still reads the right
      // bits.
      case StepKind::Variable: v = (row >> (letters.size() - 1 - letters.find(char(s.Ch)))) & 1; break;
      case StepKind::Not: v = !stack.back(), stack.pop_back(); break;
      case StepKind::Binary: {
        // The right operand was pushed last and comes off first; swapping the two would turn a<b
        // into b<a.
        const bool right = stack.back();
        stack.pop_back();
        v = Compute(s.Op, stack.back(), right);
        stack.pop_back();
        break;
      }
    }
    stack.push_back(v);
    values.push_back(v);
  }
  return values;
}

class Columns : public EngineTest {};

TEST_F(Columns, NameEachSubExpressionOnceByItsTextInnerFirst) {
  // In "ab + a b" the product occurs twice but gets one column, with the text of its first
  // occurrence. Parentheses around a lone letter make no step, as in "(a)(b)".
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"(a+b)c", {"a+b", "(a+b)c"}},
      {"a+b'", {"b'", "a+b'"}},
      {"(a+b)'", {"a+b", "(a+b)'"}},
      {"a''", {"a'", "a''"}},
      {"((a))'b", {"((a))'", "((a))'b"}},
      {"ab + a b", {"ab", "ab + a b"}},
      {"  a = b C ?", {"b c", "a = b c ?"}},
      {"(a)(b)", {"(a)(b)"}},
      {"a+b+c", {"a+b", "a+b+c"}},
      {"(a@(b.c)')'", {"b.c", "(b.c)'", "a@(b.c)'", "(a@(b.c)')'"}},
      {"a", {"a"}},
  };
  for (const auto& [text, want] : cases) {
    const ColumnTable table = TableOf({Prepared(text)}, true);
    std::vector<std::string> got;
    for (const TableColumn& c : table.Columns) got.push_back(c.Text);
    EXPECT_EQ(got, want) << text;
    // The whole expression comes last and is not marked as a step, even when it is a single
    // letter.
    EXPECT_FALSE(table.Columns.back().Step);
  }
}

TEST_F(Columns, WriteLatexInTheNotationOfLogicWithTheFewestParentheses) {
  // Parentheses follow the tree, not the typing: "a+b@c" gains a pair because + binds tighter than
  // @ here, while "a@(b@c)" loses its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a+b'", "a \\lor \\neg b"},
      {"(a+b)'", "\\neg(a \\lor b)"},
      {"a+b@c", "(a \\lor b) \\oplus c"},
      {"a@(b@c)", "a \\oplus b \\oplus c"},
      {"a(b+c)", "a \\land (b \\lor c)"},
      {"(ab)+(c)", "a \\land b \\lor c"},
      {"a+(b+c)", "a \\lor b \\lor c"},
      {"a<b", "a \\rightarrow b"},
      {"a>b", "a \\leftarrow b"},
      {"a=b+c", "a \\leftrightarrow b \\lor c"},
      {"a#b?", "a \\not\\leftrightarrow b"},
      {"a''", "\\neg\\neg a"},
      {"(a')'", "\\neg\\neg a"},
      {"1'", "\\neg 1"},
      {"(ab)'=a'+b'", "\\neg(a \\land b) \\leftrightarrow \\neg a \\lor \\neg b"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(TableOf({Prepared(text)}, false).Columns.back().Latex, want) << text;
}

// Generated lines, two at a time over the letters of both: each step is the
// value of an operator of its line, as text and as compiled column.
TEST_F(Columns, AgreeWithEvaluateOnGeneratedLines) {
  // The seed is fixed, so a failing line comes up again on the next run.
  session::LineGenerator generator(20261225, 6);
  for (int i = 0; i < 300; ++i) {
    const std::vector<Line> lines = {Prepared(session::Listed(generator.NextValid().text)),
                                     Prepared(session::Listed(generator.NextValid().text))};
    const ColumnTable table = TableOf(lines, true);
    std::vector<std::vector<bool>> values;
    // Each column is computed once for all rows, then indexed by row below.
    for (const TableColumn& c : table.Columns) values.push_back(AllAssignmentValues(c.Line, VectorWidth::Bits64));
    std::vector<std::vector<std::string>> texts(2);  // of each line's operators but the last
    std::vector<PostfixProgram> programs;
    std::vector<LineTree> trees;
    for (const Line& l : lines) {
      EvalContext e(l.buffer, l.len);
      CollectVariables(e);
      // The program is recorded after the variables are collected, and the tree is then built from
      // that same program, which keeps node and step numbers in agreement.
      programs.push_back(RecordProgram(e));
      trees.push_back(TreeOf(l.buffer, l.len, programs.back()));
    }
    const std::string context = SpanText(lines[0].buffer, {1, std::int16_t(lines[0].len)}) + " ; " +
                                SpanText(lines[1].buffer, {1, std::int16_t(lines[1].len)});
    for (std::uint64_t row = 0; row < table.RowCount(); ++row) {
      for (std::size_t x = 0; x < 2; ++x) {
        const std::vector<bool> nodes = NodeValues(programs[x], table.Letters, row);
        for (const int node : trees[x].Operators) {
          const std::string text = SpanText(lines[x].buffer, trees[x].Nodes[std::size_t(node)].Text);
          // The operator's text is evaluated alone but over the table's letters, so `row` means
          // the same assignment on both sides.
          ASSERT_EQ(EvaluatedAtRow(text, table.Letters, row), nodes[std::size_t(node)]) << context << ": " << text;
        }
      }
      for (std::size_t c = 0; c < table.Columns.size(); ++c)
        ASSERT_EQ(values[c][row], EvaluatedAtRow(table.Columns[c].Text, table.Letters, row))
            << context << ": column " << table.Columns[c].Text << " row " << row;
    }
  }
}

TEST_F(Columns, GroupTheExpressionsThatAgreeOnEveryRow) {
  const ColumnTable table = TableOf({Prepared("a+b"), Prepared("(a'b')'"), Prepared("ab"), Prepared("b+a?"),
                                     Prepared("z+z'"), Prepared("b.a"), Prepared("1")},
                                    true);
  std::vector<std::vector<std::string>> groups;
  for (const auto& group : EquivalentColumns(table)) {
    groups.emplace_back();
    for (const std::size_t c : group) groups.back().push_back(table.Columns[c].Text);
  }
  // Groups stand in the order of their first column. Columns that match no other, such as the
  // steps a' and z', appear in none.
  const std::vector<std::vector<std::string>> want = {{"a+b", "(a'b')'", "b+a?"}, {"ab", "b.a"}, {"z+z'", "1"}};
  EXPECT_EQ(groups, want);
}

// Expressions that differ at the last row of 14 letters only, in a later
// chunk of the compiled values than the first.
TEST_F(Columns, TellApartExpressionsThatDifferInOneRowOfALaterChunk) {
  // Of the 16384 rows, the product of all 14 letters is 1 at row 16383 alone, and the third line
  // equals it by De Morgan. A comparison that stopped early would put "0" in the group too.
  const ColumnTable table = TableOf(
      {Prepared("abcdefghijklmn"), Prepared("0"), Prepared("(a'+b'+c'+d'+e'+f'+g'+h'+i'+j'+k'+l'+m'+n')'")}, false);
  const auto groups = EquivalentColumns(table);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], (std::vector<std::size_t>{0, 2}));
}

}  // namespace
