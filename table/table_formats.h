#pragma once
// Truth tables as documents: RFC 4180 CSV, a Markdown pipe table, a LaTeX
// tabular, one JSON object. Each is a whole document for every outcome: the
// verdicts and the table, and after it which expressions are equivalent.
// One row per assignment, a column per letter in alphabetical order, then a
// column per expression (and its steps). (The text format's table is the
// listing's: TextPages, table/truth_table.h.)

#include <string>
#include <vector>

#include "io/document_sink.h"
#include "table/column_table.h"
#include "table/compiled_rows.h"
#include "table/document_format.h"
#include "table/line_outcome.h"
#include "table/truth_table.h"

// A table of one or more expressions and what became of each, by the index
// TableColumn::Expression gives.
struct Document {
  const ColumnTable& Table;
  std::vector<Verdict> Verdicts;
  RowChoice Rows;
  const DontCareLines& DontCares;  // over the table's letters, counted in rows
};

// The whole document. REQUIRES: the format draws tables, and is not Text.
void WriteDocument(const Document& document, TableFormat format, DocumentSink& sink);

// A line "x and y are equivalent" (or "x, y and z ...") for each group of
// EquivalentColumns, the expressions written as `format` writes them, each
// after the format's paragraph break; nothing where every expression is an
// assertion (their verdicts say it), and nothing in the formats whose
// documents are one object.
std::string EquivalenceText(const ColumnTable& table, const std::vector<Verdict>& verdicts, TableFormat format);
