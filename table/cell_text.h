#pragma once
// Expressions as each document format writes them: CSV fields, Markdown
// text, JSON strings, and LaTeX in the usual notation of logic.

#include <string>
#include <string_view>

#include "table/sub_expressions.h"

// An RFC 4180 field: quoted, with doubled quotes, when it holds a comma, a
// quote or a line end.
std::string CsvField(std::string_view text);

// Text that Markdown readers show as it is, also inside a table cell: the
// punctuation they would read as markup escaped, every blank a space.
std::string MarkdownText(std::string_view text);

// A JSON string, quotes included; codes above 127 are Latin-1 characters.
std::string JsonString(std::string_view text);

// Node `node` of the tree as a LaTeX formula for math mode, in the symbols
// of logic (not, and, or, xor, if and only if, implication both ways) with
// the fewest parentheses that keep its meaning. It needs no package.
std::string LatexFormula(const LineTree& tree, int node);
