#pragma once
// A truth table in the formats a document takes: text as the listing has
// it, RFC 4180 CSV, a GitHub-flavoured Markdown table, a LaTeX tabular. One
// row per assignment, a column per variable in alphabetical order, then S.
// SVG is a format of the Karnaugh maps (forms/map_formats.h) only: there is
// no table in it.

#include <cstdint>
#include <string_view>

#include "expr/context.h"

struct CompiledLine;

enum class TableFormat : std::uint8_t { Text, Csv, Markdown, Latex, Svg };

// "text", "csv", "markdown", "latex" or "svg"; false for any other name.
bool FormatNamed(std::string_view name, TableFormat& format);

// The formats other than Text count in rows (Counting::Rows of
// table/line_outcome.h), the way a one-block table reads.

// The whole table from the assignment Value holds, its values from the
// compiled line; Text is PrintTable's table, pauses and all; "-" for the
// values where `dontCare` is true, as PrintTable. REQUIRES: CollectVariables
// and LayoutTable have run, format is not Svg.
void PrintTableIn(EvalContext& e, TableFormat format, const CompiledLine* dontCare = nullptr);

// The table's header and the one row of the assignment Value holds, with
// its value in Result. REQUIRES: format is not Svg.
void PrintRowIn(const EvalContext& e, TableFormat format);
