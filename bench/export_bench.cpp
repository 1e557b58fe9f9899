// One-shot exports of 20 variables (a million rows) through a pipe, whole
// process, beside cat writing the same bytes from a file into the same kind
// of pipe; x_cat is how many times cat's time talix takes. Each format
// exports one line's table, the same line with a column for each of its
// steps, and three lines side by side (two of them equivalent).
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
const std::string Line20 = "a@b@c@d@e@f@g@h@i@j+kl'm(n@o)p+q'r(s+t')";
const char* const Formats[] = {"text", "csv", "markdown", "latex", "json"};

struct Export {
  std::string name;
  std::vector<std::string> args;
};

const Export Exports[] = {
    {"table", {"--all-rows", "-e", Table}},
    {"steps", {"--steps", "-e", Line20}},
    {"several",
     {"-e", Line20, "-e", "(a@b@c@d@e@f@g@h@i@j)'+k+l+m'+n+o+p'+q+r+s+t", "-e",
      "(a@b@c@d@e@f@g@h@i@j)'+k+l+m'+n+o+p'+q+r+t+s"}},
};

std::vector<std::string> ExportArgs(const std::string& format, const Export& what) {
  std::vector<std::string> argv = {bench::TalixBinary(), "--format=" + format};
  argv.insert(argv.end(), what.args.begin(), what.args.end());
  return argv;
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

void CatOfExport(benchmark::State& state, const std::string& format, const Export& what) {
  const std::string name = format + "." + what.name;
  const std::string file = (outputs.Path() / name).string();
  std::ofstream(file, std::ios::binary) << bench::RunCaptured(ExportArgs(format, what), "");
  Measure(state, {"/bin/cat", file}, catSeconds[name]);
}

void ExportThroughPipe(benchmark::State& state, const std::string& format, const Export& what) {
  double average = 0;
  Measure(state, ExportArgs(format, what), average);
  if (const double cat = catSeconds[format + "." + what.name]; cat > 0 && average > 0)
    state.counters["x_cat"] = average / cat;
}

int Register() {
  for (const Export& what : Exports)
    for (const std::string format : Formats) {
      const std::string name = format + "/" + what.name;
      benchmark::RegisterBenchmark(("CatOfExport/" + name).c_str(), CatOfExport, format, what)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Export/" + name).c_str(), ExportThroughPipe, format, what)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  return 0;
}

const int registered = Register();

}  // namespace
