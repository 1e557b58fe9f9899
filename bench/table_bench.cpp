// Tables as the user waits for them, whole process:
// - a page of a 16-variable table on a pseudo-terminal: the time from Enter
//   to the next " Press CR:" and the write system calls it took;
// - the 20-variable table with piped Enters into /dev/null, a file and a
//   pipe, beside `cat` of the same output into the same sink (x_cat: how
//   many times cat's time).
// - the same table's PrintTable in this process over the scripted console,
//   whose writes cost an append: what the table path itself costs.
// TALIX_BINARY chooses the program.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "bench_lines.h"
#include "program_runs.h"
#include "scripted_console.h"
#include "table/truth_table.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string Line16 = "a@b@c@d@e@f@g@h+ij'k(l@m)n+o'p";
const std::string Line20 = "a@b@c@d@e@f@g@h@i@j+kl'm(n@o)p+q'r(s+t')";
constexpr std::string_view Pause = " Press CR:";

// --- A page on a pseudo-terminal ---------------------------------------------

class TerminalRun {
 public:
  explicit TerminalRun(const std::string& binary) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Send(std::string_view keys) { (void)!write(master_, keys.data(), keys.size()); }

  // Reads until `text` comes after what earlier calls matched.
  bool ReadUntil(std::string_view text) {
    char buffer[65536];
    for (;;) {
      const std::size_t at = seen_.find(text, from_);
      if (at != std::string::npos) {
        from_ = at + text.size();
        if (seen_.size() > (1 << 20)) seen_.erase(0, from_), from_ = 0;
        return true;
      }
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 10000) <= 0) return false;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, std::size_t(n));
    }
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
  std::size_t from_ = 0;
};

void PageOnTerminal(benchmark::State& state) {
  TerminalRun run(bench::TalixBinary());
  if (!run.Started() || !run.ReadUntil(": ")) {
    state.SkipWithError("talix did not start");
    return;
  }
  run.Send("e");
  run.ReadUntil("S : ");
  run.Send(Line16 + "\r");
  if (!run.ReadUntil(Pause)) {
    state.SkipWithError("no first page");
    return;
  }
  long writes = 0;
  for (auto _ : state) {
    const long before = bench::WriteCalls(run.Pid());
    const auto start = Clock::now();
    run.Send("\r");
    if (!run.ReadUntil(Pause)) {
      state.SkipWithError("no next page");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    writes += bench::WriteCalls(run.Pid()) - before;
  }
  state.counters["writes_per_page"] = double(writes) / double(state.iterations());
}

// 1,024 pages: a run of 500 stays within one table.
BENCHMARK(PageOnTerminal)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

// --- The 20-variable table into a sink -----------------------------------------

enum class Sink { DevNull, File, Pipe };

// The keys for the whole table: the line, an Enter at every pause, back to
// the menu, exit.
std::string TableKeys(const std::string& line, int pauses) {
  return "e" + line + "\n" + std::string(std::size_t(pauses), '\n') + "\nx";
}

int OpenSink(Sink sink, const std::string& file) {
  switch (sink) {
    case Sink::DevNull: return open("/dev/null", O_WRONLY | O_CLOEXEC);
    case Sink::File: return open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    case Sink::Pipe: return -1;
  }
  return -1;
}

// Runs argv with its output into the sink; false when it failed.
bool RunInto(Sink sink, const std::string& file, const std::vector<std::string>& argv, std::string_view keys) {
  if (sink == Sink::Pipe) return !bench::RunCaptured(argv, keys).empty();
  const int fd = OpenSink(sink, file);
  const pid_t child = bench::SpawnWithKeys(argv, keys, fd);
  close(fd);
  return bench::WaitExit(child) == 0;
}

struct Table20 {
  Table20() {
    // The pauses, from the table as it is printed: a first run with
    // Enters to spare.
    const std::string once = bench::RunCaptured({bench::TalixBinary()}, TableKeys(Line20, 1 << 16));
    std::size_t pauses = 0;
    for (std::size_t at = once.find(Pause); at != std::string::npos; at = once.find(Pause, at + 1)) ++pauses;
    keys = TableKeys(Line20, int(pauses));
    output = (dir.Path() / "table.out").string();
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t child = bench::SpawnWithKeys({bench::TalixBinary()}, keys, fd);
    close(fd);
    ok = !once.empty() && bench::WaitExit(child) == 0;
  }
  bench::TempDir dir;
  std::string keys, output;
  bool ok = false;
};

const Table20& TheTable() {
  static const Table20 table;
  return table;
}

std::map<Sink, double> catSeconds;

void CatOfOutput(benchmark::State& state, Sink sink) {
  const Table20& t = TheTable();
  const std::string file = (t.dir.Path() / "cat.sink").string();
  double spent = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!RunInto(sink, file, {"/bin/cat", t.output}, "")) state.SkipWithError("cat failed");
    spent += std::chrono::duration<double>(Clock::now() - start).count();
  }
  catSeconds[sink] = spent / double(state.iterations());
  std::error_code ignored;
  state.counters["bytes"] = double(std::filesystem::file_size(t.output, ignored));
}

void TableInto(benchmark::State& state, Sink sink) {
  const Table20& t = TheTable();
  if (!t.ok) {
    state.SkipWithError("talix did not print the table");
    return;
  }
  const std::string file = (t.dir.Path() / "talix.sink").string();
  double spent = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!RunInto(sink, file, {bench::TalixBinary()}, t.keys)) state.SkipWithError("talix failed");
    spent += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double seconds = spent / double(state.iterations());
  if (auto cat = catSeconds.find(sink); cat != catSeconds.end()) state.counters["x_cat"] = seconds / cat->second;
}

BENCHMARK_CAPTURE(CatOfOutput, devNull, Sink::DevNull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TableInto, devNull, Sink::DevNull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CatOfOutput, file, Sink::File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TableInto, file, Sink::File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CatOfOutput, pipe, Sink::Pipe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TableInto, pipe, Sink::Pipe)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The table path alone ---------------------------------------------------------

void PrintTableInProcess(benchmark::State& state) {
  bench::PreparedLine p(Line20);
  const std::string enters(std::size_t(1) << 16, '\r');
  std::size_t bytes = 0;
  for (auto _ : state) {
    p.Restart();
    script::SetKeys(enters);
    PrintTable(p.e);
    bytes = script::Screen().size();
  }
  state.counters["bytes"] = double(bytes);
}

BENCHMARK(PrintTableInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
