// Exact minimisation over generated lines of up to 127 characters with 8,
// 12 and 16 variables: both minimal forms of each line, written and
// checked, as --minimal gives them. Counters: the slowest line, and the
// share of forms the heuristic gave (not proven minimal).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench_lines.h"
#include "forms/line_forms.h"
#include "forms/line_function.h"
#include "minimal_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

void ExactMinimisation(benchmark::State& state) {
  const int variables = int(state.range(0));
  const std::vector<std::string> texts = bench::GeneratedLines(variables, 200, 1621);
  std::vector<forms::TruthFunction> functions;
  for (const std::string& text : texts) {
    bench::PreparedLine prepared(text);
    functions.push_back(forms::FunctionOfLine(prepared.e));
  }
  double slowest = 0;
  int forms = 0, fallbacks = 0, tooLarge = 0;
  for (auto _ : state)
    for (const forms::TruthFunction& f : functions) {
      const auto start = Clock::now();
      const forms::LineForms written = forms::FormsOf(f, 1);
      slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
      for (const forms::WrittenForm* w : {&written.Sum, &written.Product}) {
        ++forms;
        fallbacks += !w->Form.Proven;
        tooLarge += w->State != forms::FormState::Written;
      }
    }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(functions.size()));
  state.counters["slowest_line_s"] = slowest;
  state.counters["fallback_share"] = double(fallbacks) / forms;
  state.counters["not_written_share"] = double(tooLarge) / forms;
}

BENCHMARK(ExactMinimisation)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
