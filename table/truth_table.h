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
// Answers from the compiled line (table/fast_check.h), EveryAssignmentTrue's
// answer in a fraction of its time.
void CheckAssertion(EvalContext& e);

// The reference check: Evaluate for each assignment after the current one
// until one gives false or the counter wraps; true iff none gave false.
// REQUIRES: Result holds the current assignment's value.
bool EveryAssignmentTrue(EvalContext& e);

inline Char BitChar(bool b) { return b ? '1' : '0'; }

// A blank between the blocks of a line, a line end after its last block.
void ColumnGap(std::int16_t c, std::int16_t cols);
