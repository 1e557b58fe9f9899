// The whole talix process answering a 26-variable assertion from piped
// keys: start, the menu, the line, "true", the exit.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_lines.h"
#include "program_runs.h"

namespace {

void WholeProgram(benchmark::State& state, std::string_view line) {
  const std::string keys = std::string("e").append(line) + "\r\n\r\nx";
  for (auto _ : state) {
    const std::string screen = bench::RunCaptured({TALIX_PROGRAM}, keys);
    if (!line.empty() && screen.find("\r\ntrue\r\n") == std::string::npos) state.SkipWithError("no \"true\"");
  }
}

BENCHMARK_CAPTURE(WholeProgram, startAndExitOnly, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgram, tautology61, bench::Tautology61)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgram, tautology123, bench::Tautology123)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgram, tautology127, bench::Tautology127)->Unit(benchmark::kMillisecond);

}  // namespace
