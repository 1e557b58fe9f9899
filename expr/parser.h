#pragma once
// The parser-evaluator: one pass over the line per assignment, evaluating
// on the value stack while it parses.

#include <cstdint>

#include "expr/context.h"
#include "expr/operators.h"

constexpr int StackSize = 100;

void Push(EvalContext& e, bool v);
void Pop(EvalContext& e, bool& v);
void Apply(EvalContext& e, OpCode op);

// The parse steps: on entry Ch is the construct's first character, on return
// the first one after it, and the construct's value is on the stack.
void Factor(EvalContext& e);
void Conjunction(EvalContext& e);
void Disjunction(EvalContext& e);
void Relation(EvalContext& e);

// Evaluates the whole line for the current Value into result; leaves the
// terminator (a blank or "?") in Ch. An error leaves result unchanged.
void Evaluate(EvalContext& e, bool& result);
