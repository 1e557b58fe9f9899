// The whole talix process answering a 26-variable assertion from piped
// keys: start, the menu, the line, "true", the exit.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bench_lines.h"

namespace {

// Runs talix on `keys` and returns everything it wrote, or "" on failure.
std::string RunTalix(const std::string& keys) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return "";
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    execl(TALIX_PROGRAM, TALIX_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // The keys are far below a pipe's capacity: written before talix reads.
  const bool sent = write(in[1], keys.data(), keys.size()) == ssize_t(keys.size());
  close(in[1]);
  std::string screen;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) screen.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? screen : "";
}

void WholeProgram(benchmark::State& state, std::string_view line) {
  const std::string keys = std::string("e").append(line) + "\r\n\r\nx";
  for (auto _ : state) {
    const std::string screen = RunTalix(keys);
    if (!line.empty() && screen.find("\r\ntrue\r\n") == std::string::npos) state.SkipWithError("no \"true\"");
  }
}

BENCHMARK_CAPTURE(WholeProgram, startAndExitOnly, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgram, tautology61, bench::Tautology61)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgram, tautology123, bench::Tautology123)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgram, tautology127, bench::Tautology127)->Unit(benchmark::kMillisecond);

}  // namespace
