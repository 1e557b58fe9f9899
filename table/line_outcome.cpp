#include "table/line_outcome.h"

#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/variables.h"

namespace {

void CountInRows(EvalContext& e) {
  for (int j = 1; j <= e.VarCount; ++j) e.Order[j] = std::int8_t(j);
}

}  // namespace

std::uint64_t CheckAssertion(EvalContext& e) {
  const VectorWidth width = WidestSupported();
  if (const std::optional<SplitLine> split = SplitForCheck(e, width))
    if (const std::optional<std::uint64_t> first = SplitFirstFalse(*split, width)) return *first;
  const CompiledLine line = CompileLine(e);
  return FirstFalseAssignment(line, width, CheckThreads(line));
}

LineOutcome WorkLine(EvalContext& e, Counting counting) {
  CollectVariables(e);
  if (!e.Ok) return {Verdict::Error, e.Error};
  LayoutTable(e);
  if (counting == Counting::Rows) CountInRows(e);
  if (e.Ch == ' ') return {Verdict::Table};
  const std::uint64_t first = CheckAssertion(e);
  if (first == NoFalseAssignment) return {Verdict::True};
  return {Verdict::False, {}, first};
}

void SetAssignment(EvalContext& e, std::uint64_t n) {
  for (int j = 0; j < e.VarCount; ++j) ValueOf(e, e.Vars[e.Order[j + 1]]) = (n >> j) & 1;
}
