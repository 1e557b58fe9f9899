#pragma once
// The table of several expressions side by side: a column for each one over
// the letters of them all and, with the steps, a column before it for each
// of its sub-expressions. Every column's values come from its own compiled
// line; its rows count from all false with the last letter fastest, or in
// the order of a text table's pages.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "table/compiled_rows.h"
#include "table/fast_check/fast_check.h"

struct TableColumn {
  std::string Text;   // as typed, lower-cased, without the blanks around it
  std::string Latex;  // in the notation of logic (table/cell_text.h)
  CompiledLine Line;  // over the table's letters
  int Expression;     // the index of the expression it belongs to
  bool Step;          // a sub-expression's column, not the expression's
  // A function's values, in place of Line's; nullptr for an expression's column.
  std::shared_ptr<const GivenValues> Given = nullptr;
};

// A column's values of assignments 4096 * chunk to 4096 * chunk + 4095, from
// its line or as given.
void ColumnChunk(const TableColumn& column, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]);

struct ColumnTable {
  std::string Letters;  // alphabetical; row N has letter i at bit size - 1 - i
  std::vector<TableColumn> Columns;
  // What heads the value column in the text format's table.
  std::string ResultName = "S";
  // The name each letter heads its column with in the document formats
  // (the inputs' names of a PLA); empty: the letters themselves.
  std::vector<std::string> LetterNames = {};
  std::uint64_t RowCount() const { return std::uint64_t{1} << Letters.size(); }
};

// A line that passed its syntax test, with its trimmed length.
struct TableLine {
  const LineBuffer* Line;
  int Len;
};

// The columns of `lines` in their order, over their letters and
// `moreLetters`; `steps` adds the sub-expressions, each once, inner before
// outer. The columns count in rows, or in the order of `counting`, a line
// over the same letters after LayoutTable.
ColumnTable MakeColumnTable(const std::vector<TableLine>& lines, bool steps, const EvalContext* counting = nullptr,
                            std::string_view moreLetters = {});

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
