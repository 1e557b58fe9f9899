#pragma once
// The table of several expressions side by side: a column for each one over
// the letters of them all and, with the steps, a column before it for each
// of its sub-expressions. Every column's values come from its own compiled
// line; its rows count from all false with the last letter fastest, or in
// the order of a text table's pages.

#include <cstdint>
#include <string>
#include <vector>

#include "table/fast_check/fast_check.h"

struct TableColumn {
  std::string Text;   // as typed, lower-cased, without the blanks around it
  std::string Latex;  // in the notation of logic (table/cell_text.h)
  CompiledLine Line;  // over the table's letters
  int Expression;     // the index of the expression it belongs to
  bool Step;          // a sub-expression's column, not the expression's
};

struct ColumnTable {
  std::string Letters;  // alphabetical; row N has letter i at bit size - 1 - i
  std::vector<TableColumn> Columns;
  std::uint64_t RowCount() const { return std::uint64_t{1} << Letters.size(); }
};

// A line that passed its syntax test, with its trimmed length.
struct TableLine {
  const LineBuffer* Line;
  int Len;
};

// The columns of `lines` in their order; `steps` adds the sub-expressions,
// each once, inner before outer. The columns count in rows, or in the order
// of `counting`, a line over the same letters after LayoutTable.
ColumnTable MakeColumnTable(const std::vector<TableLine>& lines, bool steps, const EvalContext* counting = nullptr);

// Sets the context to count the letters in rows: Vars[1], the last letter,
// is bit 0; every letter false.
void CountInRows(EvalContext& e, const std::string& letters);

// A context of no line that counts `letters` in rows, for compiling lines
// over them (CompileLine takes its Vars and Order).
struct RowCounting {
  explicit RowCounting(const std::string& letters) { CountInRows(e, letters); }
  RowCounting(const RowCounting&) = delete;
  RowCounting& operator=(const RowCounting&) = delete;
  LineBuffer line;
  EvalContext e{line, 1};
};

// The groups of expressions (at least two, each by its result column's
// index) whose columns agree on every row, in the order they first appear.
std::vector<std::vector<std::size_t>> EquivalentColumns(const ColumnTable& table);
