// talix on the benchmark PLAs of tests/pla beside Espresso 2.3, whole
// processes: the PLA read and written back as its table (--format=pla),
// and each output's minimal sum merged into one cover (--minimal
// --format=pla) beside espresso's own cover. Counters: seconds a run, and
// the products of each cover; Espresso's runs add x_talix, how many times
// talix's cover time they take. TALIX_BINARY chooses the program, ESPRESSO
// the minimiser (else the one scripts/build_espresso.sh left in the build
// tree).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "program_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Inputs from 7 to 26, outputs from 1 to 46.
const std::vector<std::string> Plas = {"inc", "dc2", "sqn", "alu1", "b9", "ex7", "in1", "t1", "ts10", "bca"};

std::string PlaPath(std::int64_t k) { return std::string(TALIX_PLA_DIR) + "/" + Plas[std::size_t(k)] + ".pla"; }

std::string Espresso() {
  const char* chosen = std::getenv("ESPRESSO");
  return chosen ? chosen : ESPRESSO_BUILT;
}

// The .p of a PLA written, -1 where there is none.
int Products(const std::string& pla) {
  const std::size_t at = pla.find("\n.p ");
  return at == std::string::npos ? -1 : std::atoi(pla.c_str() + at + 4);
}

std::map<std::int64_t, double> talixSeconds;

// Runs argv `state`'s iterations; seconds a run, and the products of the last answer.
void Runs(benchmark::State& state, const std::vector<std::string>& argv, double& seconds) {
  std::string out;
  const auto start = Clock::now();
  for (auto _ : state) {
    out = bench::RunCaptured(argv, "");
    if (out.empty()) state.SkipWithError((argv[0] + " failed").c_str());
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["s_per_run"] = seconds;
  state.counters["products"] = Products(out);
  state.SetLabel(Plas[std::size_t(state.range(0))]);
}

void TalixTable(benchmark::State& state) {
  double seconds = 0;
  Runs(state, {bench::TalixBinary(), "--format=pla", "--pla=" + PlaPath(state.range(0))}, seconds);
}

void TalixCover(benchmark::State& state) {
  Runs(state, {bench::TalixBinary(), "--minimal", "--format=pla", "--pla=" + PlaPath(state.range(0))},
       talixSeconds[state.range(0)]);
}

void EspressoCover(benchmark::State& state) {
  double seconds = 0;
  Runs(state, {Espresso(), PlaPath(state.range(0))}, seconds);
  if (talixSeconds.count(state.range(0))) state.counters["x_talix"] = seconds / talixSeconds[state.range(0)];
}

// The tables of the largest (26 inputs) are 2^26 rows: left out.
BENCHMARK(TalixTable)->DenseRange(0, 8)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TalixCover)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EspressoCover)->DenseRange(0, 9)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
