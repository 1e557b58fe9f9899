#pragma once
// Truth tables in the formats a document takes: text as the listing has it,
// RFC 4180 CSV, a Markdown table, a LaTeX tabular, one JSON object. Each is
// a whole document for every outcome: the verdicts and the table, and after
// it which expressions are equivalent. One row per assignment, a column per
// letter in alphabetical order, then a column per expression (and its steps).

#include <cstdint>
#include <string_view>
#include <vector>

#include "table/column_table.h"
#include "table/line_outcome.h"

// SVG is a format of the Karnaugh maps (forms/map_formats.h) only: there is
// no table in it.
// ORDER FORMAT: the names follow the codes.
enum class TableFormat : std::uint8_t { Text, Csv, Markdown, Latex, Json, Svg };
inline constexpr std::string_view FormatNames[] = {"text", "csv", "markdown", "latex", "json", "svg"};

// One of FormatNames; false for any other name.
bool FormatNamed(std::string_view name, TableFormat& format);

// The rows a table shows: every one, those where the last column is false,
// those where it is true, or the first false one.
// ORDER ROWS: the names follow the codes.
enum class RowChoice : std::uint8_t { All, False, True, FirstFalse };
inline constexpr std::string_view RowChoiceNames[] = {"all", "false", "true", "first-false"};

bool RowChoiceNamed(std::string_view name, RowChoice& rows);

// A table of one or more expressions and what became of each, by the index
// TableColumn::Expression gives.
struct Document {
  const ColumnTable& Table;
  std::vector<Verdict> Verdicts;
  RowChoice Rows;
  const CompiledLine* DontCare = nullptr;  // "-" where it is true; over the table's letters, in rows
};

// The whole document, through EchoText. REQUIRES: format is not Text or Svg.
void WriteDocument(const Document& document, TableFormat format);

// The text format's table of one expression, as the listing has it, with a
// column for each step and only the rows chosen, `firstFalse` (a number in
// the counting order, or NoFalseAssignment) for RowChoice::FirstFalse;
// nothing when no row is chosen. `table` holds the expression alone.
// REQUIRES: WorkLine has run with Counting::Pages, and LayoutTable for
// TextBlockWidth(table).
// "-" where `dontCare` (in the same counting order) is true.
void WriteTextTable(EvalContext& e, const ColumnTable& table, RowChoice rows, std::uint64_t firstFalse,
                    const CompiledLine* dontCare = nullptr);
int TextBlockWidth(const ColumnTable& table);

// A line "x and y are equivalent" (or "x, y and z ...") for each group of
// EquivalentColumns, the expressions written as `format` writes them; in
// Markdown and LaTeX a paragraph each. Nothing in CSV and JSON, whose
// documents say it in their own way or not at all.
std::string EquivalenceText(const ColumnTable& table, TableFormat format);
