#pragma once
// The reference for the compiled assertion check: Evaluate's value for
// every assignment, in counting order from all false.

#include <vector>

#include "expr/parser.h"
#include "table/variables.h"

// Leaves the counter back at all false, with Result its value.
// REQUIRES: the line passed its first evaluation and LayoutTable has run.
inline std::vector<bool> EvaluatedValues(EvalContext& e) {
  std::vector<bool> values;
  e.Done = false;
  while (!e.Done) {
    values.push_back(e.Result);
    NextAssignment(e);
    Evaluate(e, e.Result);
  }
  return values;
}
