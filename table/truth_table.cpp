#include "table/truth_table.h"

#include "expr/parser.h"
#include "expr/scanner.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "table/fast_check.h"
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

// The text of a table page by page, from the assignment Value holds. The
// values come from the compiled line, 4096 assignments at a time in
// counting order, which is the order of the blocks on the pages; the digits
// of a block are those of the one before with the counter stepped. Value
// and Result stay as they were.
class TableText {
 public:
  explicit TableText(EvalContext& e) : e_(e), line_(CompileLine(e)), digits_(Digits(e)), top_(TableHead(e, e.Cols)) {
    // Counter digit j, Order[j + 1], stands where the header has its letter.
    for (int j = 1; j <= e.VarCount; ++j) {
      place_[j - 1] = e.VarCount - e.Order[j];
      if (ValueOf(e, e.Vars[e.Order[j]])) assignment_ |= std::uint64_t{1} << (j - 1);
    }
    ValueChunk(line_, assignment_ / (64 * ChunkWords), words_);
  }

  // The page from the current assignment on; Done turns true after the
  // table's last block.
  std::string Page() {
    std::string page = top_;
    page.reserve(top_.size() + std::size_t(e_.Rows * e_.Cols) * (digits_.size() + 4));
    for (std::int16_t r = 1; r <= e_.Rows; ++r)
      for (std::int16_t c = 1; c <= e_.Cols; ++c) AppendBlock(page, c);
    return page;
  }

 private:
  void AppendBlock(std::string& page, std::int16_t c) {
    page += digits_;
    page += '|';
    page += char(BitChar(Value()));
    page += ColumnGap(c, e_.Cols);
    Step();
  }

  bool Value() const { return (words_[assignment_ / 64 % ChunkWords] >> (assignment_ % 64)) & 1; }

  // The next assignment, as NextAssignment steps Value.
  void Step() {
    bool carry = true;
    for (int j = 0; carry && j < e_.VarCount; ++j) {
      char& digit = digits_[std::size_t(place_[j])];
      carry = digit == '1';
      digit = carry ? '0' : '1';
    }
    e_.Done = carry;
    ++assignment_;
    if (!carry && assignment_ % (64 * ChunkWords) == 0) ValueChunk(line_, assignment_ / (64 * ChunkWords), words_);
  }

  EvalContext& e_;
  const CompiledLine line_;
  std::string digits_;  // the current assignment in the header's letter order
  int place_[26] = {};
  std::uint64_t words_[ChunkWords];
  std::uint64_t assignment_ = 0;
  const std::string top_;
};

}  // namespace

void PrintTable(EvalContext& e) {
  e.Done = false;
  TableText text(e);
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
