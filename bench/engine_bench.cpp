// The reference evaluator: Evaluate per assignment and the per-assignment
// assertion check over 20 variables.

#include <benchmark/benchmark.h>

#include "bench_lines.h"
#include "expr/parser.h"
#include "table/truth_table.h"
#include "table/variables.h"

namespace {

void EvaluatePerAssignment(benchmark::State& state) {
  bench::PreparedLine p(bench::Tautology20);
  for (auto _ : state) {
    NextAssignment(p.e);
    Evaluate(p.e, p.e.Result);
    benchmark::DoNotOptimize(p.e.Result);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("evaluations");
}
BENCHMARK(EvaluatePerAssignment);

// Everything CheckAssertion did before it was compiled: 2^20 evaluations
// after the first.
void ReferenceCheck20(benchmark::State& state) {
  bench::PreparedLine p(bench::Tautology20);
  for (auto _ : state) {
    p.Restart();
    if (!EveryAssignmentTrue(p.e)) state.SkipWithError("the tautology came out false");
  }
  state.SetItemsProcessed(state.iterations() * ((std::int64_t{1} << 20) + 1));
  state.SetLabel("evaluations");
}
BENCHMARK(ReferenceCheck20)->Unit(benchmark::kMillisecond);

}  // namespace
