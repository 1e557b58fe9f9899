#pragma once
// The layout of a truth table on an 80 x 25 screen: blocks per line, lines
// per page, and the counting order that visits the entries in print order.

#include <cstdint>

#include "expr/context.h"

constexpr int ScreenColumns = 80;
constexpr int PageLines = 24;  // the 25th line is left for the pause

// Blocks of the letters' digits, "|" and the result's digit.
void LayoutTable(EvalContext& e);
// Blocks `blockWidth` characters wide, as when a table shows its steps.
void LayoutTable(EvalContext& e, int blockWidth);

// Appends variable k + 1 as entry n + 1 of Order.
void AppendOrder(EvalContext& e, std::int8_t& k, std::int8_t& n);
