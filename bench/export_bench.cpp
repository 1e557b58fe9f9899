// One-shot exports of a 20-variable table (a million rows) through a pipe,
// whole process, beside cat writing the same bytes from a file into the
// same kind of pipe; x_cat is how many times cat's time talix takes.
// TALIX_BINARY chooses the program.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "program_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string Table = "abcdefghijklmnopqrst";
const char* const Formats[] = {"text", "csv", "markdown", "latex"};

std::vector<std::string> ExportArgs(const std::string& format) {
  return {bench::TalixBinary(), "--all-rows", "--format=" + format, "-e", Table};
}

// Seconds from the start of argv until its output is read to the end.
double RunThroughPipe(const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const auto start = Clock::now();
  const pid_t child = bench::SpawnWithKeys(argv, "", pipeFds[1]);
  ::close(pipeFds[1]);
  static char buffer[1 << 16];
  while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
  }
  ::close(pipeFds[0]);
  const int code = bench::WaitExit(child);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return code == 0 ? seconds : -1;
}

bench::TempDir outputs;
std::map<std::string, double> catSeconds;

void Measure(benchmark::State& state, const std::vector<std::string>& argv, double& average) {
  double spent = 0;
  for (auto _ : state) {
    const double seconds = RunThroughPipe(argv);
    if (seconds < 0) {
      state.SkipWithError(("failed: " + argv[0]).c_str());
      return;
    }
    spent += seconds;
  }
  average = spent / double(state.iterations());
}

void CatOfExport(benchmark::State& state, const std::string& format) {
  const std::string file = (outputs.Path() / format).string();
  std::ofstream(file, std::ios::binary) << bench::RunCaptured(ExportArgs(format), "");
  Measure(state, {"/bin/cat", file}, catSeconds[format]);
}

void Export(benchmark::State& state, const std::string& format) {
  double average = 0;
  Measure(state, ExportArgs(format), average);
  if (const double cat = catSeconds[format]; cat > 0 && average > 0) state.counters["x_cat"] = average / cat;
}

int Register() {
  for (const std::string format : Formats) {
    benchmark::RegisterBenchmark(("CatOfExport/" + format).c_str(), CatOfExport, format)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Export/" + format).c_str(), Export, format)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}

const int registered = Register();

}  // namespace
