/*
 * Sets up a line's letters as the digits of a binary counter and steps that counter through their
 * assignments.
 */
#include "table/variables.h"

#include "expr/parser.h"

void CollectVariables(EvalContext& e) {
  e.Value.fill(false);
  // Value serves as the set of letters present until Vars is filled.
  for (int i = 1; i <= e.Len; ++i)
    if (InSet(Letters, e.Line[i])) ValueOf(e, e.Line[i]) = true;
  e.VarCount = 0;
  for (Char c = 'z'; c >= 'a'; --c) {
    if (!ValueOf(e, c)) continue;
    ++e.VarCount;
    e.Vars[e.VarCount] = c;
    // Clearing each letter once listed leaves Value all false, the assignment evaluated below.
    ValueOf(e, c) = false;
  }
  Evaluate(e, e.Result);
}

void NextAssignment(EvalContext& e) {
  if (!e.Ok) return;
  bool carry = true;
  // From 1, 1, 0 (least significant first) the carry gives 0, 0, 1; it outlasts the loop only if
  // all digits were true.
  for (int i = 1; carry && i <= e.VarCount; ++i) {
    bool& digit = ValueOf(e, e.Vars[e.Order[i]]);
    carry = digit;
    digit = !digit;
  }
  e.Done = carry;
}
