#pragma once
// The first assignment that makes a compiled line false, for a script's
// counterexample.

#include <cstdint>

#include "table/fast_check.h"

// The number N (as in table/fast_check.h: the N-th assignment the counter
// visits from all false) of the first assignment that gives false, or -1
// when every one gives true. REQUIRES: WidthSupported(width).
std::int64_t FirstFalseAssignment(const CompiledLine& line, VectorWidth width);

// Sets Value to assignment number n of the line's counting order.
void SetAssignment(EvalContext& e, std::int64_t n);
