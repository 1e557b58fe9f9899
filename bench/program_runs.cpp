/*
 * Starts a program with its input prepared in a pipe, then collects its output and exit status.
 * SpawnWithKeys returns once the keys are written or handed to a forked feeder; WaitExit later
 * reaps both processes. RunCaptured joins the two, draining the output in between.
 */
#include "program_runs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_process.h"

namespace bench {

namespace {

std::string FromEnvironment(const char* name, const char* built) {
  const char* chosen = std::getenv(name);
  // A variable set to the empty string counts as unset.
  return chosen && *chosen ? chosen : built;
}

// Writes all of `bytes`; a pipe larger than its capacity needs a reader, so
// a writer process feeds it.
void Feed(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(std::size_t(n));
  }
}

}  // namespace

// The programs built beside the benchmarks, else the ones on PATH.
#ifndef TALIX_PROGRAM
#define TALIX_PROGRAM "talix"
#endif
#ifndef TALIX_WINDOW_PROGRAM
#define TALIX_WINDOW_PROGRAM "talix-window"
#endif

std::string TalixBinary() { return FromEnvironment("TALIX_BINARY", TALIX_PROGRAM); }

std::string TalixWindowBinary() { return FromEnvironment("TALIX_WINDOW_BINARY", TALIX_WINDOW_PROGRAM); }

pid_t SpawnWithKeys(const std::vector<std::string>& argv, std::string_view keys, int outFd) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  child_process::Plan plan;
  plan.argv = argv;
  plan.input = in[0];
  plan.output = plan.errors = outFd;
  const pid_t started = child_process::Start(plan);
  // Closed before the fork, so a feeder's write fails once the program is gone instead of
  // blocking.
  close(in[0]);
  // Fewer than 60000 bytes fit Linux's default 65536-byte pipe without a reader; 65536 keys would
  // go to the feeder.
  if (keys.size() < 60000) {
    Feed(in[1], keys);
  } else if (fork() == 0) {
    Feed(in[1], keys);
    _exit(0);
  }
  close(in[1]);
  return started;
}

int WaitExit(pid_t pid) {
  const int code = child_process::WaitForExit(pid).value_or(-1);
  // Reaps any finished child, so no other child's status may still be wanted.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {  // a key feeder
  }
  return code;
}

std::string RunCaptured(const std::vector<std::string>& argv, std::string_view keys) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  const pid_t started = SpawnWithKeys(argv, keys, out[1]);
  // While this copy stays open, the read below never meets end of file.
  close(out[1]);
  std::string screen;
  // Read before waiting: a full pipe would block the program.
  child_process::ReadToEnd({{out[0], &screen}});
  return WaitExit(started) == 0 ? screen : "";
}

long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = -1;
  while (io >> name >> value)
    if (name == "syscw:") return value;
  return -1;
}

}  // namespace bench
