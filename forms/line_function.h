#pragma once
// A worked line's function as a value, from its compiled line.

#include "expr/context.h"
#include "forms/cube.h"

namespace forms {

// The line's truth values in minterm order, no don't-cares.
// REQUIRES: WorkLine(e, Counting::Rows) has run without an error.
TruthFunction FunctionOf(EvalContext& e);

}  // namespace forms
