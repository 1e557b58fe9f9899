#pragma once
// A line's function from its compiled line, and the don't-cares that
// another line gives it.

#include <optional>
#include <string>

#include "expr/context.h"
#include "forms/cube.h"

namespace forms {

// The line's variables' letters in alphabetical order.
std::string LettersOf(const EvalContext& e);

// The function of a line that passed its first evaluation. Leaves the
// line's Order counting in minterm order (as the non-text formats count).
TruthFunction FunctionOfLine(EvalContext& e);

// Marks as don't-cares the assignments of f where the line `dc` (passed its
// first evaluation) is true. False, with nothing marked, when dc has a
// letter that f does not.
bool AddDontCares(TruthFunction& f, EvalContext& dc);

}  // namespace forms
