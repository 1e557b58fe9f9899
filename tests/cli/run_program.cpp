/*
 * Starts a program with its output and error on two pipes, reads both to their end, then waits for
 * its exit, all within one deadline. Plan carries arguments, environment, descriptors and a hook
 * to child_process, and the results gather in one Run. The parent must drop its own write ends
 * before reading, since a pipe ends only when its last writer has closed.
 */
#include "run_program.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "child_process.h"

namespace cli {

namespace {

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) read = fds[0], write = fds[1];
  }
};

}  // namespace

Run RunProgram(const std::string& binary, const std::vector<std::string>& args, const Setup& setup) {
  Run run;
  Pipe out, err;
  int master = -1, terminal = -1;
  termios before{};
  if (setup.inputIsTerminal) {
    ::openpty(&master, &terminal, nullptr, nullptr, nullptr);
    ::tcgetattr(terminal, &before);
    if (setup.inputAtItsEnd) ::write(master, &before.c_cc[VEOF], 1);
  }
  if (setup.output == Output::ClosedPipe) ::close(out.read), out.read = -1;
  // The flag sits on the write end's open file description, which the child shares; a full pipe
  // then gives it EAGAIN instead of blocking.
  if (setup.output == Output::NonBlockingPipe) {
    ::fcntl(out.write, F_SETPIPE_SZ, 4096);
    ::fcntl(out.write, F_SETFL, ::fcntl(out.write, F_GETFL) | O_NONBLOCK);
  }
  const int full = setup.output == Output::DevFull ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
  child_process::Plan plan;
  plan.argv = {binary};
  plan.argv.insert(plan.argv.end(), args.begin(), args.end());
  plan.environment = setup.environment;
  plan.input = terminal;
  plan.output = full >= 0 ? full : out.write;
  plan.errors = err.write;
  plan.beforeExec = [] {
    // An ignored signal stays ignored across exec, so SIGPIPE would otherwise show up as a failed
    // write, not as 128 + SIGPIPE.
    for (const int s : {SIGPIPE, SIGINT, SIGHUP, SIGTERM}) ::signal(s, SIG_DFL);  // whatever the test runner left
  };
  const pid_t pid = child_process::Start(plan);
  ::close(out.write);
  ::close(err.write);
  if (full >= 0) ::close(full);
  int signal = setup.signalAtOutput;
  const auto deadline = std::chrono::steady_clock::now() + setup.deadline;
  child_process::ReadToEnd({{out.read, &run.out}, {err.read, &run.err}}, setup.deadline, [&] {
    // Zeroing the local copy keeps later output from sending the signal again.
    if (signal != 0 && !run.out.empty()) ::kill(pid, signal), signal = 0;
  });
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Reading uses up the same deadline: after 119 s of 120, one second is left; a negative rest
  // becomes 0.
  const std::optional<int> status = child_process::WaitForExit(pid, std::max(left, std::chrono::milliseconds(0)));
  run.killed = !status;
  if (run.killed) child_process::Kill(pid);
  run.status = status.value_or(-1);
  if (setup.inputIsTerminal) {
    termios after{};
    ::tcgetattr(terminal, &after);
    run.modeKept = std::memcmp(&before, &after, sizeof before) == 0;
    ::close(terminal);
    ::close(master);
  }
  return run;
}

std::vector<std::string> PlainEnvironment() {
  std::vector<std::string> environment{"LANG=C.UTF-8", "TERM=xterm", "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  return environment;
}

std::string UnixText(const std::string& text) {
  std::string unix;
  // A CR goes only when LF follows: "a\r\r\n" becomes "a\r\n", and a CR at the end stays.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) unix += text[i];
  return unix;
}

}  // namespace cli
