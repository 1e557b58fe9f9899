/*
 * Renders one expression's truth table as pages of text, with blocks side by side on a line.
 * BlockTemplate fixes where a block's digits stand, CompiledRows supplies the rows, and TextPages
 * packs the chosen ones into lines under the head from TableHead. Head and blocks both take their
 * widths from StepTexts and the result name, which keeps them aligned. ProcessExpression chooses
 * between error report, answer and table.
 */
#include "table/truth_table.h"

#include "expr/parser.h"
#include "expr/scanner.h"
#include "io/echo.h"
#include "io/keyboard.h"
#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/line_outcome.h"
#include "table/variables.h"

bool RowChoiceNamed(std::string_view name, RowChoice& rows) {
  for (std::size_t i = 0; i < std::size(RowChoiceNames); ++i)
    if (name == RowChoiceNames[i]) {
      rows = RowChoice(i);
      return true;
    }
  return false;
}

namespace {

// What follows block c of a line of `cols`: a blank between the blocks, a
// line end after the last.
std::string_view ColumnGap(std::int16_t c, std::int16_t cols, std::string_view lineEnd) {
  return c < cols ? " " : lineEnd;
}

// The header's step texts, their blanks as spaces: what a line of blocks can show.
std::vector<std::string> StepTexts(const ColumnTable& table) {
  std::vector<std::string> steps;
  for (const TableColumn& c : table.Columns)
    if (c.Step) {
      steps.push_back(c.Text);
      // Blanks are replaced one for one: cell widths, digit places and TextBlockWidth all depend
      // on the text's length.
      for (char& ch : steps.back())
        if (IsBlank(Char(ch))) ch = ' ';
    }
  return steps;
}

std::string Centred(char digit, std::size_t width) {
  std::string cell(width, ' ');
  // An even width puts the digit left of the middle, at index 1 of 4. BlockTemplate computes its
  // places with the same formula, so the two must change together.
  cell[(width - 1) / 2] = digit;
  return cell;
}

// A block's text with every digit 0: the letters' digits, "|", a cell for
// each step with its digit centred, "|" and the value; and the places of the
// letters' digits, then the columns'.
std::string BlockTemplate(std::size_t letters, const std::vector<std::string>& steps, std::string_view result,
                          std::vector<std::size_t>& places) {
  // Two letters, one step three wide and a one-character result give "00| 0 |0" with places 0, 1,
  // 4 and 7. Neither a step nor the result may be empty, since size() - 1 would wrap.
  std::string block(letters, '0');
  for (std::size_t i = 0; i < block.size(); ++i) places.push_back(i);
  block += '|';
  for (const std::string& step : steps) {
    places.push_back(block.size() + (step.size() - 1) / 2);
    (block += Centred('0', step.size())) += '|';
  }
  places.push_back(block.size() + (result.size() - 1) / 2);
  return block += Centred('0', result.size());
}

// The letters' places, and the columns' after them.
std::vector<std::size_t> SplitPlaces(std::vector<std::size_t>& places, std::size_t letters) {
  std::vector<std::size_t> columns(places.begin() + std::ptrdiff_t(letters), places.end());
  places.resize(letters);
  return columns;
}

CompiledRows BlockRows(const EvalContext& e, const ColumnTable& table, std::vector<std::size_t>& places,
                       const DontCareLines& dontCares) {
  std::vector<std::size_t> letters;
  // Here `letters` receives the places of all columns; SplitPlaces then cuts it down to the
  // letters' own.
  const std::string block = BlockTemplate(table.Letters.size(), StepTexts(table), table.ResultName, letters);
  places = SplitPlaces(letters, table.Letters.size());
  std::vector<CompiledRows::Column> columns;
  for (std::size_t c = 0; c < table.Columns.size(); ++c)
    columns.push_back({table.Columns[c].Line, places[c], table.Columns[c].Given});
  return CompiledRows(e, block, letters, std::move(columns), dontCares);
}

}  // namespace

std::string TableHead(const EvalContext& e, std::int16_t cols, const std::vector<std::string>& steps,
                      std::string_view lineEnd, std::string_view result) {
  std::string letters, head(lineEnd), rule;
  for (int k = e.VarCount; k >= 1; --k) letters += char(e.Vars[k]);
  for (std::int16_t c = 1; c <= cols; ++c) {
    (head += letters) += '|';
    rule.append(std::size_t(e.VarCount), '-') += '+';
    for (const std::string& step : steps) {
      (head += step) += '|';
      rule.append(step.size(), '-') += '+';
    }
    head += result;
    head += ColumnGap(c, cols, lineEnd);
    rule.append(result.size(), '-');
    rule += ColumnGap(c, cols, lineEnd);
  }
  return head + rule;
}

int TextBlockWidth(const ColumnTable& table) {
  // Two letters, a one-character result and a step three wide make 2 + 1 + 1 + (3 + 1) = 8; the
  // blank between blocks is not included.
  int width = int(table.Letters.size() + 1 + table.ResultName.size());
  for (const std::string& step : StepTexts(table)) width += int(step.size()) + 1;
  return width;
}

// Members initialise in declaration order: cols_ must precede head_, which uses it, and places_
// must exist before BlockRows fills it for blocks_. A first-false table has a single row, hence
// one block per line.
TextPages::TextPages(EvalContext& e, const ColumnTable& table, RowChoice rows, std::string_view lineEnd,
                     const DontCareLines& dontCares)
    : e_(e), rows_(rows), lineEnd_(lineEnd), cols_(rows == RowChoice::FirstFalse ? 1 : e.Cols),
      head_(TableHead(e, cols_, StepTexts(table), lineEnd, table.ResultName)),
      blocks_(BlockRows(e, table, places_, dontCares)) {}

// A value centred under a long name leaves blanks after it: a line ends
// at its last character.
void TextPages::TrimLine(std::string& page) {
  while (!page.empty() && page.back() == ' ') page.pop_back();
}

bool TextPages::Chosen() const {
  if (rows_ == RowChoice::All || rows_ == RowChoice::FirstFalse) return true;
  const char value = blocks_.Row()[places_.back()];
  return value != '-' && (value == '1') == (rows_ == RowChoice::True);
}

std::string TextPages::Next() {
  std::string page = head_;
  // Full lines alone count towards e.Rows. Rows not chosen take no space, so one page may run
  // through many assignments.
  for (std::int16_t lines = 0; lines < e_.Rows && !done_;) {
    if (Chosen()) {
      if (column_ > 0) page += ' ';
      page += blocks_.Row();
      anyRow_ = true;
      if (++column_ == cols_) {
        TrimLine(page);
        page += lineEnd_;
        column_ = 0;
        ++lines;
      }
    }
    done_ = rows_ == RowChoice::FirstFalse || !blocks_.Next();
  }
  if (done_) TrimLine(page);
  return anyRow_ ? page : "";
}

std::string TextPages::End() const {
  if (!anyRow_) return "";
  // Next leaves a part-filled last line open, so one line end closes it and the second makes the
  // empty line.
  return column_ > 0 ? lineEnd_ + lineEnd_ : lineEnd_;
}

// The line's table without its steps: its value column alone, compiled in
// its own counting order.
ColumnTable TableOfLine(EvalContext& e) {
  std::string letters;
  for (int k = e.VarCount; k >= 1; --k) letters += char(e.Vars[k]);
  return {letters, {{"", "", CompileLine(e), 0, false}}};
}

void PrintTable(EvalContext& e, const DontCareLines& dontCares) {
  const ColumnTable table = TableOfLine(e);
  TextPages pages(e, table, RowChoice::All, "\r\n", dontCares);
  while (!pages.Done()) {
    EchoText(pages.Next());
    // Testing Done first avoids a pause after the last page. When the wait ends the table instead,
    // the page's last line was full, so End adds just the empty line.
    if (pages.Done() || !WaitForCR()) break;
  }
  EchoText(pages.End());
}

bool EveryAssignmentTrue(EvalContext& e) {
  bool allTrue = e.Result;
  e.Done = false;
  while (allTrue && !e.Done) {
    // Stepping comes before evaluating because Result already holds the current assignment's
    // value; if that is false, the loop never starts.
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
