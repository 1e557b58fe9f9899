/*
 * Starts a program on a pseudo-terminal or with file input and piped output, and gathers its bytes
 * and exit code for tests. PtySession holds both ends of the terminal: Send writes to the master,
 * and ReadSome appends what comes back to output_, which ReadUntil searches from matchEnd_ onward.
 * An exitCode_ of -1 means no end has been seen yet; PollExit replaces it, and the waiting loops
 * go by it rather than by an end of file. RunPiped shares only the child setup from PlanFor and
 * reads its pipe to the end. The remaining functions build environments and scripts for special
 * runs, or compare and print terminal modes and bytes.
 */
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "child_process.h"

namespace pty {

namespace {

using Clock = std::chrono::steady_clock;

// The message comes from errno, so the checked call must be the last one before this that can
// change it.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The program with `environment`, in `workingDirectory`, inheriting what
// `setup` asks for; `before` runs first in the child.
child_process::Plan PlanFor(const std::string& binary, const std::vector<std::string>& environment,
                            const std::string& workingDirectory, const ChildSetup& setup,
                            std::function<void()> before = {}) {
  child_process::Plan plan;
  plan.argv = {binary};
  plan.environment = environment;
  plan.directory = workingDirectory;
  // `setup` is captured by copy because the plan is returned and its hook runs after this function
  // has ended.
  plan.beforeExec = [setup, before = std::move(before)] {
    if (before) before();
    for (const int number : setup.ignoredSignals) std::signal(number, SIG_IGN);  // kept across execve
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int number : setup.blockedSignals) sigaddset(&blocked, number);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);  // so is the mask
    const rlimit fileSize{setup.fileSizeLimit, setup.fileSizeLimit};
    // RLIM_INFINITY leaves the inherited limit alone. _exit ends the child without running the
    // exit handlers or flushing the stdio buffers it copied from the test process.
    if (setup.fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(126);
  };
  return plan;
}

// Clamped at 0 because poll takes a negative timeout as waiting without end.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::vector<std::string> DefaultEnvironment() {
  std::vector<std::string> environment{"TERM=xterm", "LANG=C.UTF-8"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

PtySession::PtySession(const std::string& binary, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, const ChildSetup& setup) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Require(openpty(&master_, &slave_, nullptr, nullptr, &size) == 0, "openpty");
  // A master descriptor left open in the program would keep the terminal alive after HangUp closes
  // this one.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the start, so that nothing the program does can already show in it.
  Require(tcgetattr(slave_, &modeBefore_) == 0, "tcgetattr");
  // The order matters: only a session leader without a controlling terminal can take one, and
  // setsid makes the child that.
  child_process::Plan plan = PlanFor(binary, environment, workingDirectory, setup, [slave = slave_] {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
  });
  plan.input = plan.output = plan.errors = slave_;
  pid_ = child_process::Start(plan);
  Require(pid_ >= 0, "fork");
}

PtySession::~PtySession() {
  // Once an exit code is known the process has been reaped, and its pid may belong to another one.
  if (exitCode_ < 0) child_process::Kill(pid_);
  close(master_);
  close(slave_);
}

// A write may take only part of the bytes, so the loop drops what was taken and sends the rest.
void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    Require(n > 0, "write to the pseudo-terminal");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A timeout, an error and a hangup all count as nothing read; the callers tell them apart by
// exitCode_ and their deadlines.
bool PtySession::ReadSome(milliseconds wait) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtySession::ReadUntil(std::string_view text, milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    // Searching before reading finds text that arrived along with an earlier match. An empty
    // `text` matches at once and reads nothing.
    if (const auto at = output_.find(text, matchEnd_); at != std::string::npos) {
      matchEnd_ = at + text.size();
      return true;
    }
    if (exitCode_ >= 0) {
      if (!ReadSome(milliseconds(0))) return false;  // ended, and all is read
    } else if (Clock::now() >= deadline) {
      return false;
    } else if (!ReadSome(milliseconds(std::min(MillisecondsLeft(deadline), 50)))) {
      PollExit();
    }
  }
}

int PtySession::WaitForExit(milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (exitCode_ < 0) {
    if (Clock::now() >= deadline) return -1;
    if (!ReadSome(milliseconds(20))) PollExit();
  }
  // The program has ended; what it wrote is all in the terminal by now.
  while (ReadSome(milliseconds(0))) {
  }
  return exitCode_;
}

int PtySession::WaitForExitUnread(milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  // Output is left in the terminal until the exit is seen; the final call then skips its waiting
  // loop and only drains.
  for (PollExit(); exitCode_ < 0; PollExit()) {
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return WaitForExit(milliseconds(0));
}

void PtySession::PollExit() {
  if (const std::optional<int> code = child_process::WaitForExit(pid_, milliseconds(0))) exitCode_ = *code;
}

void PtySession::Signal(int signal) { kill(pid_, signal); }

// A negative pid addresses the group, whose number equals the program's pid since setsid.
void PtySession::SignalGroup(int signal) { kill(-pid_, signal); }  // it leads its own session

void PtySession::HangUp() {
  close(master_);
  // It also keeps the destructor from closing another file that has since been given the old
  // number.
  master_ = -1;  // poll passes over it: waiting goes by the exit alone
}

void PtySession::Resize(unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  Require(ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

void PtySession::SendAhead(std::string_view bytes) {
  kill(pid_, SIGSTOP);
  int status = 0;
  // SIGSTOP takes effect on its own time; without this wait the program could still read the first
  // bytes alone.
  Require(waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status), "stopping the program");
  Send(bytes);
  kill(pid_, SIGCONT);
}

termios PtySession::ModeNow() const {
  termios mode{};
  Require(tcgetattr(slave_, &mode) == 0, "tcgetattr");
  return mode;
}

PipedRun RunPiped(const std::string& binary, const std::vector<std::string>& environment,
                  std::string_view input, const std::string& workingDirectory,
                  const ChildSetup& setup, milliseconds patience) {
  FILE* file = std::tmpfile();
  Require(file != nullptr, "tmpfile");
  std::fwrite(input.data(), 1, input.size(), file);
  // The child reads through the descriptor, not this stream: the bytes must leave the buffer, and
  // the shared offset must return to 0, before the start.
  std::fflush(file);
  std::rewind(file);
  int out[2];
  Require(pipe2(out, O_CLOEXEC) == 0, "pipe");
  child_process::Plan plan = PlanFor(binary, environment, workingDirectory, setup);
  plan.input = fileno(file);
  plan.output = plan.errors = out[1];
  const pid_t pid = child_process::Start(plan);
  Require(pid >= 0, "fork");
  // While this copy of the write end is open, the pipe would never report its end, even after the
  // program has gone.
  close(out[1]);
  std::fclose(file);
  PipedRun run;
  // Silent, or writing without end: killed.
  const bool hung = !child_process::ReadToEnd({{out[0], &run.output}}, patience);
  if (hung) child_process::Kill(pid);
  run.exitCode = hung ? -1 : child_process::WaitForExit(pid).value_or(-1);
  return run;
}

std::vector<std::string> WithPrinter(const std::filesystem::path& bin, const char* script) {
  std::vector<std::string> environment = DefaultEnvironment();
  std::filesystem::create_directories(bin);
  if (script) {
    WriteFile(bin / "lp", "#!/bin/sh\n" + std::string(script) + "\n");
    std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
    // `bin` comes first so that its lp wins; the system directories follow for the commands the
    // script itself uses.
    environment.push_back("PATH=" + bin.string() + ":/usr/bin:/bin");
  } else {
    environment.push_back("PATH=" + bin.string());
  }
  return environment;
}

std::vector<std::string> WithWriteShim(std::vector<std::string> environment, std::size_t screenBytes,
                                       bool rawModeFails) {
  bool asanOptions = false;
  for (std::string& variable : environment) {
    // The sanitizers' runtime would insist on being loaded first.
    if (variable.starts_with("ASAN_OPTIONS=")) variable += ":verify_asan_link_order=0", asanOptions = true;
  }
  if (!asanOptions) environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  environment.push_back(std::string("LD_PRELOAD=") + TALIX_WRITE_SHIM);
  if (screenBytes > 0) environment.push_back("TALIX_SHIM_SCREEN_BYTES=" + std::to_string(screenBytes));
  if (rawModeFails) environment.push_back("TALIX_SHIM_RAW_MODE_FAILS=1");
  return environment;
}

std::string RedirectedProgram(const std::filesystem::path& dir, const std::string& binary,
                              const std::string& redirections) {
  const std::filesystem::path script = dir / "redirected";
  // exec keeps the process, so the pid written just before it is the program's own. The file name
  // is relative: the script has to be started in `dir` for it to land there. `redirections` stays
  // unquoted for the shell to interpret.
  WriteFile(script, "#!/bin/bash\necho $$ > pid\nexec '" + binary + "' " + redirections + "\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script.string();
}

bool BecomesRaw(const PtySession& session) {
  const auto inRawMode = [&session] { return (session.ModeNow().c_lflag & ICANON) == 0; };
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (!inRawMode() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asks once more, so that a change during the last sleep still counts.
  return inRawMode();
}

bool SameMode(const termios& a, const termios& b) {
  // Compared field by field, as padding or the line speeds would otherwise take part.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string DescribeMode(const termios& mode) {
  // Four 32-bit flags of up to 11 octal digits and 27 characters of labels make 71 at most.
  char text[96];
  std::snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o", unsigned(mode.c_iflag),
                unsigned(mode.c_oflag), unsigned(mode.c_cflag), unsigned(mode.c_lflag));
  std::string described = text;
  for (unsigned char c : mode.c_cc) (described += " ") += std::to_string(c);
  return described;
}

std::string Visible(std::string_view bytes) {
  std::string shown;
  // As unsigned char, byte 0xe9 prints as \xe9; a negative char would be widened to ffffffe9.
  for (unsigned char c : bytes) {
    if (c == '\\') {
      shown += "\\\\";
    } else if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
      // The real line break follows the escape, so "a\r\n" shows as a\x0d\x0a and the next line
      // starts on its own row.
      if (c == '\n') shown += '\n';
    }
  }
  return shown;
}

}  // namespace pty
