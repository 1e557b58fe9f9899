#pragma once
// Expression processing: the truth table page by page, or the answer to an
// assertion.

#include <cstdint>

#include "expr/context.h"

// Works one lower-cased line of trimmed length len (1 to 127) to its table,
// its answer or its error report.
void ProcessExpression(const LineBuffer& line, int len);

// The whole table from the assignment Value holds, with a pause between
// pages that Ctrl-C turns into the end of the table.
void PrintTable(EvalContext& e);

// "true" when every assignment gives true; otherwise "false" and the table.
void CheckAssertion(EvalContext& e);

inline Char BitChar(bool b) { return b ? '1' : '0'; }

// A blank between the blocks of a line, a line end after its last block.
void ColumnGap(std::int16_t c, std::int16_t cols);
