#include "forms/line_function.h"

#include "table/fast_check/fast_check.h"

namespace forms {

// Counted in rows, assignment N is minterm N: bit j of N is Vars[j + 1],
// and Vars[1] is the latest letter of the alphabet.
TruthFunction FunctionOf(EvalContext& e) {
  TruthFunction f;
  f.Count = e.VarCount;
  for (int k = e.VarCount; k >= 1; --k) f.Letters += char(e.Vars[std::size_t(k)]);
  f.Values = AllAssignmentValues(CompileLine(e), WidestSupported());
  return f;
}

}  // namespace forms
