#pragma once
// The variables of a line and the counter that steps through their
// assignments.

#include "expr/context.h"

// Lists the line's distinct letters in Vars (latest in the alphabet first),
// sets them all false and evaluates that first assignment into Result: the
// line's syntax test.
void CollectVariables(EvalContext& e);

// Steps Value to the next assignment in Order, least significant digit
// first; Done turns true when the counter wraps back to all false.
void NextAssignment(EvalContext& e);
