#include "table/truth_table.h"

#include "expr/parser.h"
#include "expr/scanner.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "table/compiled_rows.h"
#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/line_outcome.h"
#include "table/variables.h"

std::string_view ColumnGap(std::int16_t c, std::int16_t cols) { return c < cols ? " " : "\r\n"; }

namespace {

std::string Digits(const EvalContext& e) {
  std::string digits;
  for (int k = e.VarCount; k >= 1; --k) digits += char(BitChar(ValueOf(e, e.Vars[k])));
  return digits;
}

}  // namespace

std::string TableHead(const EvalContext& e, std::int16_t cols, const std::vector<std::string>& steps) {
  std::string letters, head = "\r\n", rule;
  for (int k = e.VarCount; k >= 1; --k) letters += char(e.Vars[k]);
  for (std::int16_t c = 1; c <= cols; ++c) {
    (head += letters) += '|';
    rule.append(std::size_t(e.VarCount), '-') += '+';
    for (const std::string& step : steps) {
      (head += step) += '|';
      rule.append(step.size(), '-') += '+';
    }
    head += 'S';
    head += ColumnGap(c, cols);
    rule += '-';
    rule += ColumnGap(c, cols);
  }
  return head + rule;
}

std::string TableBlock(const EvalContext& e) { return Digits(e) + '|' + char(BitChar(e.Result)); }

namespace {

// A block as CompiledRows fills it: the digits in the header's letter
// order, "|" and the value.
CompiledRows BlockRows(EvalContext& e, const CompiledLine* dontCare) {
  const std::string block = TableBlock(e);
  std::vector<std::size_t> letters = DigitPlaces(block);
  letters.pop_back();
  return CompiledRows(e, block, letters, {{CompileLine(e), block.size() - 1}}, dontCare);
}

// The text of a table page by page, from the assignment Value holds, in
// counting order, which is the order of the blocks on the pages. Value and
// Result stay as they were.
class TableText {
 public:
  TableText(EvalContext& e, const CompiledLine* dontCare)
      : e_(e), rows_(BlockRows(e, dontCare)), top_(TableHead(e, e.Cols)) {}

  // The page from the current assignment on; Done turns true after the
  // table's last block.
  std::string Page() {
    std::string page = top_;
    page.reserve(top_.size() + std::size_t(e_.Rows * e_.Cols) * (rows_.Row().size() + 2));
    for (std::int16_t r = 1; r <= e_.Rows; ++r)
      for (std::int16_t c = 1; c <= e_.Cols; ++c) {
        page += rows_.Row();
        page += ColumnGap(c, e_.Cols);
        e_.Done = !rows_.Next();
      }
    return page;
  }

 private:
  EvalContext& e_;
  CompiledRows rows_;
  const std::string top_;
};

}  // namespace

void PrintTable(EvalContext& e, const CompiledLine* dontCare) {
  e.Done = false;
  TableText text(e, dontCare);
  while (!e.Done) {
    EchoText(text.Page());
    if (e.Done) break;
    if (!WaitForCR()) e.Done = true;
  }
  EchoNewLine();
}

bool EveryAssignmentTrue(EvalContext& e) {
  bool allTrue = e.Result;
  e.Done = false;
  while (allTrue && !e.Done) {
    NextAssignment(e);
    Evaluate(e, e.Result);
    allTrue = allTrue && e.Result;
  }
  return allTrue;
}

void ProcessExpression(const LineBuffer& line, int len) {
  EvalContext e(line, len);
  const LineOutcome outcome = WorkLine(e, Counting::Pages);
  switch (outcome.Kind) {
    case Verdict::Error: EchoErrorReport(outcome.Error); return;
    case Verdict::Table: PrintTable(e); return;
    case Verdict::True: ShowAndListLine("true"); return;
    case Verdict::False:
      ShowAndListLine("false");
      PrintTable(e);
      return;
  }
}
