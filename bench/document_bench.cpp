// One-shot documents of 20 variables through a pipe, whole process: each
// format with the steps of one line, and with several lines side by side,
// beside `cat` of the same bytes through the same pipe (x_cat: how many
// times cat's time). TALIX_BINARY chooses the program.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_runs.h"
#include "test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string Line20 = "a@b@c@d@e@f@g@h@i@j+kl'm(n@o)p+q'r(s+t')";

// Three lines over the same 20 letters; the last two agree on every row.
const std::vector<std::string> Several = {Line20, "(a@b@c@d@e@f@g@h@i@j)'+k+l+m'+n+o+p'+q+r+s+t",
                                          "(a@b@c@d@e@f@g@h@i@j)'+k+l+m'+n+o+p'+q+r+t+s"};

const std::vector<std::string> Formats = {"text", "csv", "markdown", "latex", "json"};

std::vector<std::string> Arguments(const std::string& format, bool steps) {
  std::vector<std::string> args = {bench::TalixBinary(), "--format=" + format};
  if (steps) {
    args.insert(args.end(), {"--steps", "-e", Line20});
  } else {
    for (const std::string& line : Several) args.insert(args.end(), {"-e", line});
  }
  return args;
}

// A run's bytes in a file, for cat.
struct Output {
  bench::TempDir dir;
  std::string file;
  std::size_t bytes = 0;
};

const Output& OutputOf(const std::string& format, bool steps) {
  static std::map<std::pair<std::string, bool>, Output> outputs;
  Output& o = outputs[{format, steps}];
  if (o.file.empty()) {
    o.file = (o.dir.Path() / "out").string();
    const std::string bytes = bench::RunCaptured(Arguments(format, steps), "");
    testfiles::WriteFile(o.file, bytes);
    o.bytes = bytes.size();
  }
  return o;
}

double SecondsOf(benchmark::State& state, const std::vector<std::string>& argv) {
  double spent = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (bench::RunCaptured(argv, "").empty()) state.SkipWithError("no output");
    spent += std::chrono::duration<double>(Clock::now() - start).count();
  }
  return spent / double(state.iterations());
}

std::map<std::pair<std::string, bool>, double> catSeconds;

void CatOfDocument(benchmark::State& state, const std::string& format, bool steps) {
  const Output& o = OutputOf(format, steps);
  catSeconds[{format, steps}] = SecondsOf(state, {"/bin/cat", o.file});
  state.counters["bytes"] = double(o.bytes);
}

void Document(benchmark::State& state, const std::string& format, bool steps) {
  const double seconds = SecondsOf(state, Arguments(format, steps));
  if (auto cat = catSeconds.find({format, steps}); cat != catSeconds.end())
    state.counters["x_cat"] = seconds / cat->second;
}

// Each talix run right after cat of its bytes, for x_cat.
[[maybe_unused]] const bool registered = [] {
  for (const bool steps : {true, false})
    for (const std::string& format : Formats) {
      const std::string name = format + (steps ? "/steps" : "/several");
      benchmark::RegisterBenchmark(("CatOfDocument/" + name).c_str(), CatOfDocument, format, steps)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Document/" + name).c_str(), Document, format, steps)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  return true;
}();

}  // namespace
