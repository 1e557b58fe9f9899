// The long session as a whole program: generated expression lines piped
// through talix with a file listing on. Reports the child's peak resident
// memory beside the wall time; a session's memory should not depend on how
// many lines it has.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "random_session.h"

namespace fs = std::filesystem;

namespace {

// The keys of a session of `count` lines: a file listing, the lines, back
// to the menu, exit.
std::string SessionKeys(int count) {
  session::LineGenerator generator(20261223);
  std::string keys = "lfsession.lst\ne";
  for (int i = 0; i < count; ++i) keys += generator.Next().text + "\n";
  return keys + "\nx";
}

struct SessionRun {
  bool ok = false;   // talix ended with exit code 0
  long peakKiB = 0;  // its peak resident set
};

// Runs talix in `dir` with standard input from `keysFile` and its screen
// drained from a pipe.
SessionRun RunSession(const fs::path& dir, const fs::path& keysFile) {
  const int in = open(keysFile.c_str(), O_RDONLY | O_CLOEXEC);
  int out[2];
  if (in < 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  child_process::Plan plan;
  plan.argv = {TALIX_PROGRAM};
  plan.directory = dir.string();
  plan.input = in;
  plan.output = plan.errors = out[1];
  const pid_t talix = child_process::Start(plan);
  close(in);
  close(out[1]);
  child_process::ReadToEnd({{out[0], nullptr}});
  rusage usage{};
  return {child_process::WaitForExit(talix, child_process::kNoBound, &usage) == 0, usage.ru_maxrss};
}

void LongSession(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "session-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path dir = pattern, keysFile = dir / "keys";
  std::ofstream(keysFile, std::ios::binary) << SessionKeys(int(state.range(0)));
  long peakKiB = 0;
  for (auto _ : state) {
    const SessionRun run = RunSession(dir, keysFile);
    if (!run.ok) {
      state.SkipWithError("talix did not end with exit code 0");
      break;
    }
    peakKiB = std::max(peakKiB, run.peakKiB);
  }
  state.counters["peak_KiB"] = double(peakKiB);
  std::error_code error;
  state.counters["listing_bytes"] = double(fs::file_size(dir / "session.lst", error));
  fs::remove_all(dir);
}

// 0 lines: the start, the listing menu and the exit alone, for the floor.
BENCHMARK(LongSession)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
