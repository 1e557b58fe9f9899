#include "console/terminal/posix_device.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/process_signals.h"
#include "console/terminal/terminal_mode.h"

namespace terminal {

namespace {

// A standard stream closed at the start is /dev/null from then on, so that
// no descriptor of ours (the wake pipe, the listing) becomes one of them.
void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) dup2(opened, fd), close(opened);
  }
}

}  // namespace

void PosixDevice::Bind() {
  OpenClosedStandardStreams();
  // A closed screen, or a screen file at its size limit, is a failed write,
  // not a death that leaves the terminal raw.
  console::SetProcessSignals();
  CatchSignals();
}

bool PosixDevice::InputIsTerminal() { return isatty(STDIN_FILENO); }
bool PosixDevice::OutputIsTerminal() { return isatty(STDOUT_FILENO); }

// The terminals that line editors such as linenoise write no escape
// sequence to, and a TERM that is not set at all.
bool PosixDevice::TakesEscapes() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return false;
  for (const char* dumb : {"dumb", "cons25", "emacs"})
    if (strcasecmp(term, dumb) == 0) return false;
  return true;
}

int PosixDevice::ScreenWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

ssize_t PosixDevice::Read(char* buffer, std::size_t size) { return read(STDIN_FILENO, buffer, size); }

// Non-blocking for this one call only: the terminal's open file is shared
// with the shell, which must not find it changed.
ssize_t PosixDevice::Write(std::string_view bytes, bool nonBlocking) {
  const int flags = nonBlocking ? fcntl(STDOUT_FILENO, F_GETFL) : -1;
  const bool toggle = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (toggle) OutputMadeNonBlocking(true), fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
  const int savedErrno = errno;
  if (toggle) fcntl(STDOUT_FILENO, F_SETFL, flags), OutputMadeNonBlocking(false);
  errno = savedErrno;
  return n;
}

void PosixDevice::TellError(std::string_view line) {
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) return;
  }
}

Woken PosixDevice::Wait(const WaitFor& what, int timeoutMs) {
  pollfd fds[5] = {{what.input ? STDIN_FILENO : -1, POLLIN, 0},
                   {what.output ? STDOUT_FILENO : -1, POLLOUT, 0},
                   {what.fd, what.events, 0},
                   {what.signals ? console::EndingSignalFd() : -1, POLLIN, 0},
                   {what.continued ? ContinuedFd() : -1, POLLIN, 0}};
  const int ready = poll(fds, 5, timeoutMs);
  Woken woken;
  if ((ready < 0 && errno == EINTR) || (ready > 0 && fds[4].revents != 0)) {
    woken.interrupted = true;
  } else if (ready < 0) {
    woken = {what.input, what.output, what.fd >= 0, what.signals};
  } else {
    woken = {fds[0].revents != 0, fds[1].revents != 0, fds[2].revents != 0, fds[3].revents != 0};
  }
  return woken;
}

std::chrono::steady_clock::time_point PosixDevice::Now() { return std::chrono::steady_clock::now(); }

bool PosixDevice::EndingSignalArrived() { return console::EndingSignalArrived(); }

bool PosixDevice::TakeContinued() { return terminal::TakeContinued(); }

void PosixDevice::Suspend() { kill(0, SIGTSTP); }

void PosixDevice::EnterRawMode() { terminal::EnterRawMode(); }

void PosixDevice::RestoreMode() { terminal::RestoreMode(); }

void PosixDevice::EndProcess(int code, bool now) {
  if (now) _exit(code);
  std::exit(code);
}

}  // namespace terminal
