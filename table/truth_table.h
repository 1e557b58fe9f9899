#pragma once
// Expression processing: the truth table page by page, or the answer to an
// assertion; and the text of the pages, which the screen, the listing and
// the text documents share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expr/context.h"
#include "table/column_table.h"
#include "table/compiled_rows.h"

// The rows a table shows: every one, those where the last column is false,
// those where it is true (a don't-care row is neither), or the first false one.
// ORDER ROWS: the names follow the codes.
enum class RowChoice : std::uint8_t { All, False, True, FirstFalse };
inline constexpr std::string_view RowChoiceNames[] = {"all", "false", "true", "first-false"};

bool RowChoiceNamed(std::string_view name, RowChoice& rows);

// Works one lower-cased line of trimmed length len (1 to 127) and shows its
// table, its answer or its error report (table/line_outcome.h).
void ProcessExpression(const LineBuffer& line, int len);

// The whole table from the assignment Value holds, with a pause between
// pages that Ctrl-C turns into the end of the table; "-" for the values
// where a don't-care line (compiled in the same counting order) is true.
void PrintTable(EvalContext& e, const DontCareLines& dontCares = {});

// The reference check: Evaluate for each assignment after the current one
// until one gives false or the counter wraps; true iff none gave false.
// REQUIRES: Result holds the current assignment's value.
bool EveryAssignmentTrue(EvalContext& e);

inline Char BitChar(bool b) { return b ? '1' : '0'; }

// The top of every page of `cols` blocks a line: an empty line, the header
// line and the separator line. Each of `steps` heads a column of its own
// between the letters and S.
std::string TableHead(const EvalContext& e, std::int16_t cols, const std::vector<std::string>& steps,
                      std::string_view lineEnd, std::string_view result = "S");

// The text format's table of one expression, page by page: each page the
// table's head and up to e.Rows lines of blocks in counting order, a block
// for each row chosen; `table` holds the expression alone, with its steps
// or without. REQUIRES: LayoutTable for TextBlockWidth(table); the rows
// start at the assignment Value holds (for RowChoice::FirstFalse, the first
// false one). `table` and `dontCares` outlive the pages.
class TextPages {
 public:
  TextPages(EvalContext& e, const ColumnTable& table, RowChoice rows, std::string_view lineEnd,
            const DontCareLines& dontCares);

  bool Done() const { return done_; }
  // The next page, its last line ended where it is full.
  std::string Next();
  // What ends the table: the line end of a last line that is not full, and
  // an empty line; nothing when no row was chosen.
  std::string End() const;

 private:
  bool Chosen() const;
  static void TrimLine(std::string& page);

  EvalContext& e_;
  RowChoice rows_;
  std::string lineEnd_;
  std::int16_t cols_;
  std::string head_;
  std::vector<std::size_t> places_;  // the value columns' places in a block
  CompiledRows blocks_;
  bool done_ = false;
  std::int16_t column_ = 0;  // blocks on the line being written
  bool anyRow_ = false;
};

// The width of the text format's block for `table`, for LayoutTable.
int TextBlockWidth(const ColumnTable& table);
