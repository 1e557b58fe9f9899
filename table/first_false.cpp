#include "table/first_false.h"

#include <algorithm>
#include <vector>

std::int64_t FirstFalseAssignment(const CompiledLine& line, VectorWidth width) {
  // The check stops at the first false block; only a false line pays for
  // the values of every assignment.
  if (AllAssignmentsTrue(line, width)) return -1;
  const std::vector<bool> values = AllAssignmentValues(line, width);
  const auto first = std::find(values.begin(), values.end(), false);
  return first == values.end() ? -1 : std::int64_t(first - values.begin());
}

void SetAssignment(EvalContext& e, std::int64_t n) {
  for (int j = 0; j < e.VarCount; ++j) ValueOf(e, e.Vars[e.Order[j + 1]]) = (n >> j) & 1;
}
