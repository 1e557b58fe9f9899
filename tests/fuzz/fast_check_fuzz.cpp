// Any line of at most 14 variables that passes its first evaluation: the
// compiled assertion check on every vector width the CPU has must give the
// per-assignment check's answer, and the same value for every assignment;
// so must the check on threads and, where the line splits, the split check.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluated_values.h"
#include "expr/context.h"
#include "fuzz_check.h"
#include "io/chars.h"
#include "scripted_console.h"
#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/truth_table.h"
#include "table/variables.h"

namespace {

constexpr VectorWidth kWidths[] = {VectorWidth::Bits64, VectorWidth::Bits256, VectorWidth::Bits512,
                                   VectorWidth::Bits512On256};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LineBuffer line;
  std::copy_n(data, std::min<std::size_t>(size, LineCapacity), line.chars.begin());
  const int len = TrimmedLength(line);
  if (len == 0) return 0;
  LowCaseLine(line);

  InitTables();
  script::SetKeys("");
  EvalContext e(line, len);
  CollectVariables(e);
  if (!e.Ok || e.VarCount > 14) return 0;
  LayoutTable(e);
  const std::string text(reinterpret_cast<const char*>(line.chars.data()), std::size_t(len));

  const std::vector<bool> values = EvaluatedValues(e);
  const auto falseAt = std::find(values.begin(), values.end(), false);
  const bool holds = falseAt == values.end();
  const std::uint64_t firstFalse = holds ? NoFalseAssignment : std::uint64_t(falseAt - values.begin());
  FuzzCheck(EveryAssignmentTrue(e) == holds, "the per-assignment check is wrong", text);
  CollectVariables(e);
  const CompiledLine compiled = CompileLine(e);
  for (const VectorWidth width : kWidths) {
    if (!WidthSupported(width)) continue;
    FuzzCheck(FirstFalseAssignment(compiled, width) == firstFalse, "the compiled check answers otherwise", text);
    FuzzCheck(AllAssignmentValues(compiled, width) == values, "the compiled values differ", text);
    FuzzCheck(FirstFalseAssignment(compiled, width, 2) == firstFalse, "the check on threads answers otherwise",
              text);
    if (const std::optional<SplitLine> split = SplitForCheck(e, width)) {
      const std::optional<std::uint64_t> first = SplitFirstFalse(*split, width);
      FuzzCheck(first.value_or(firstFalse) == firstFalse, "the split check answers otherwise", text);
    }
  }
  return 0;
}
