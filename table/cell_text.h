#pragma once
// Expressions in LaTeX, in the usual notation of logic. (The formats'
// escapes are in table/document_format.h.)

#include <string>
#include <string_view>

#include "table/sub_expressions.h"

// Node `node` of the tree as a LaTeX formula for math mode, in the symbols
// of logic (not, and, or, xor, if and only if, implication both ways) with
// the fewest parentheses that keep its meaning. It needs no package.
std::string LatexFormula(const LineTree& tree, int node);
