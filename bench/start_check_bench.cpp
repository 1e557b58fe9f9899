// Whole processes, start to exit:
// - talix with "x" piped, beside a statically linked program that does
//   nothing (the floor of a start) and /bin/true;
// - the four 26-variable assertions in talix, typed at the prompt and given
//   with -e, beside picosat on the Tseitin CNF of each line's negation,
//   written before the run; x_picosat is how many times picosat's time talix
//   takes, x_prompt how many times the prompt's time -e takes.
// TALIX_BINARY chooses the program; PICOSAT the solver (default picosat on
// PATH).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "bench_lines.h"
#include "negated_cnf.h"
#include "program_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs argv on keys with its output into /dev/null; its exit code.
int RunQuietly(const std::vector<std::string>& argv, std::string_view keys) {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = bench::SpawnWithKeys(argv, keys, null);
  close(null);
  return bench::WaitExit(child);
}

void Timed(benchmark::State& state, const std::vector<std::string>& argv, std::string_view keys, int code) {
  for (auto _ : state)
    if (RunQuietly(argv, keys) != code) {
      state.SkipWithError(("unexpected exit code from " + argv[0]).c_str());
      return;
    }
}

// --- Start to exit ----------------------------------------------------------------

void StartAndExit(benchmark::State& state) { Timed(state, {bench::TalixBinary()}, "x", 0); }
void StaticNothing(benchmark::State& state) { Timed(state, {STATIC_NOTHING}, "", 0); }
void BinTrue(benchmark::State& state) { Timed(state, {"/bin/true"}, "", 0); }

BENCHMARK(StaticNothing)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BinTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(StartAndExit)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- The assertions against picosat ------------------------------------------------

std::string Picosat() {
  const char* chosen = std::getenv("PICOSAT");
  return chosen && *chosen ? chosen : "/usr/bin/picosat";
}

const std::pair<const char*, std::string_view> Lines[] = {
    {"tautology61", bench::Tautology61},
    {"tautology123", bench::Tautology123},
    {"tautology127", bench::Tautology127},
    {"falseAtLast", bench::FalseAtLast},
};

bool Holds(std::string_view line) { return line != bench::FalseAtLast; }

// The keys of one assertion: for "false" a Ctrl-C at the table's first
// pause.
std::string AssertionKeys(std::string_view line) {
  std::string keys = "e";
  keys.append(line).append("\n");
  if (!Holds(line)) keys += '\x03';
  return keys.append("\nx");
}

std::map<std::string_view, double> picosatSeconds;
bench::TempDir cnfDir;

void PicosatOnCnf(benchmark::State& state, std::string_view line) {
  const std::string file = (cnfDir.Path() / "line.cnf").string();
  std::ofstream(file) << bench::NegatedCnf(line);
  const std::vector<std::string> argv = {Picosat(), file};
  // 20: unsatisfiable, no assignment makes the line false.
  const int code = Holds(line) ? 20 : 10;
  double spent = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (RunQuietly(argv, "") != code) {
      state.SkipWithError("picosat missing or wrong");
      return;
    }
    spent += std::chrono::duration<double>(Clock::now() - start).count();
  }
  picosatSeconds[line] = spent / double(state.iterations());
}

std::map<std::string_view, double> promptSeconds;

// Seconds a run of argv takes on `keys`, on average over the state's runs;
// a negative figure when it did not end with `code`.
double TimeRuns(benchmark::State& state, const std::vector<std::string>& argv, std::string_view keys, int code) {
  double spent = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (RunQuietly(argv, keys) != code) {
      state.SkipWithError("talix failed");
      return -1;
    }
    spent += std::chrono::duration<double>(Clock::now() - start).count();
  }
  return spent / double(state.iterations());
}

void CompareWith(benchmark::State& state, const char* name, const std::map<std::string_view, double>& seconds,
                 std::string_view line, double spent) {
  if (auto p = seconds.find(line); p != seconds.end() && spent > 0) state.counters[name] = spent / p->second;
}

void TalixAssertion(benchmark::State& state, std::string_view line) {
  const std::string keys = AssertionKeys(line);
  const std::string answer = Holds(line) ? "\r\ntrue\r\n" : "\r\nfalse\r\n";
  if (bench::RunCaptured({bench::TalixBinary()}, keys).find(answer) == std::string::npos) {
    state.SkipWithError("talix gave the wrong answer");
    return;
  }
  const double spent = TimeRuns(state, {bench::TalixBinary()}, keys, 0);
  promptSeconds[line] = spent;
  CompareWith(state, "x_picosat", picosatSeconds, line, spent);
}

// The same line as a script gives it: talix -e LINE, its answer in the
// exit status.
void TalixOneShot(benchmark::State& state, std::string_view line) {
  const std::vector<std::string> argv = {bench::TalixBinary(), "-e", std::string(line)};
  const double spent = TimeRuns(state, argv, "", Holds(line) ? 0 : 1);
  CompareWith(state, "x_picosat", picosatSeconds, line, spent);
  CompareWith(state, "x_prompt", promptSeconds, line, spent);
}

int Register() {
  for (const auto& [name, text] : Lines) {
    benchmark::RegisterBenchmark((std::string("PicosatOnCnf/") + name).c_str(), PicosatOnCnf, text)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("TalixAssertion/") + name).c_str(), TalixAssertion, text)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("TalixOneShot/") + name).c_str(), TalixOneShot, text)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}

const int registered = Register();

}  // namespace
