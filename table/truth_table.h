#pragma once
// Expression processing: the truth table page by page, or the answer to an
// assertion.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expr/context.h"

// Works one lower-cased line of trimmed length len (1 to 127) and shows its
// table, its answer or its error report (table/line_outcome.h).
void ProcessExpression(const LineBuffer& line, int len);

struct CompiledLine;

// The whole table from the assignment Value holds, with a pause between
// pages that Ctrl-C turns into the end of the table; "-" for the values
// where `dontCare` (compiled in the same counting order) is true.
void PrintTable(EvalContext& e, const CompiledLine* dontCare = nullptr);

// The reference check: Evaluate for each assignment after the current one
// until one gives false or the counter wraps; true iff none gave false.
// REQUIRES: Result holds the current assignment's value.
bool EveryAssignmentTrue(EvalContext& e);

inline Char BitChar(bool b) { return b ? '1' : '0'; }

// What follows block c of a line of `cols`: a blank between the blocks, a
// line end after the last.
std::string_view ColumnGap(std::int16_t c, std::int16_t cols);

// The top of every page of `cols` blocks a line: an empty line, the header
// line and the separator line. Each of `steps` heads a column of its own
// between the letters and S.
std::string TableHead(const EvalContext& e, std::int16_t cols, const std::vector<std::string>& steps = {});

// One block: the digits of the assignment Value holds in the header's
// letter order, "|" and Result's digit.
std::string TableBlock(const EvalContext& e);
