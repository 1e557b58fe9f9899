#include "console/terminal/terminal_mode.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "console/process_signals.h"
#include "console/terminal/screen_buffer.h"

namespace terminal {

namespace {

termios savedMode;
termios rawMode;
volatile std::sig_atomic_t rawModeOn = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t outputMadeNonBlocking = 0;
int continuedPipe[2] = {-1, -1};  // readable once continued, so that a wait wakes
bool restoreRegistered = false;


// Takes our O_NONBLOCK off standard output's open file, if a write of ours
// had put it there; the flags to put back, or -1.
int TakeNonBlockingOff() {
  const int flags = outputMadeNonBlocking ? fcntl(STDOUT_FILENO, F_GETFL) : -1;
  if (flags < 0 || (flags & O_NONBLOCK) == 0) return -1;
  fcntl(STDOUT_FILENO, F_SETFL, flags & ~O_NONBLOCK);
  return flags;
}

// A stop from outside (kill -TSTP; Ctrl-Z is an ordinary key in raw mode)
// hands the terminal back in its own mode while we are stopped, and takes
// raw mode again when continued. Only async-signal-safe calls.
void OnStop(int signal) {
  const int savedErrno = errno;
  const bool wasRaw = rawModeOn != 0;
  FlushScreenFromHandler();
  const int outputFlags = TakeNonBlockingOff();
  if (wasRaw) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  struct sigaction stop {}, ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal, &stop, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);  // stops here until SIGCONT
  sigaction(signal, &ours, nullptr);
  if (wasRaw) tcsetattr(STDIN_FILENO, TCSANOW, &rawMode);
  if (outputFlags >= 0) fcntl(STDOUT_FILENO, F_SETFL, outputFlags);
  continued = 1;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = write(continuedPipe[1], &byte, 1);
  errno = savedErrno;
}

// A crash still gives the terminal back; the signal then takes its default
// course (a core dump) from the same place.
void OnCrash(int signal) {
  FlushScreenFromHandler();
  TakeNonBlockingOff();
  if (rawModeOn) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  raise(signal);  // the handler is gone by now: this ends the program
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGSYS, SIGTRAP};

void CatchStopsAndCrashes() {
  if (continuedPipe[0] < 0 && pipe2(continuedPipe, O_CLOEXEC | O_NONBLOCK) != 0) continuedPipe[0] = continuedPipe[1] = -1;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;
  console::CatchIfDefault(SIGTSTP, action);
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal : kCrashSignals) console::CatchIfDefault(signal, action);
}

}  // namespace

void EnterRawMode() {
  if (rawModeOn || tcgetattr(STDIN_FILENO, &savedMode) != 0) return;
  termios& raw = rawMode;
  raw = savedMode;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  // ISIG off: Ctrl-C is an ordinary key and Ctrl-\ our break key.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (!restoreRegistered) restoreRegistered = std::atexit(RestoreMode) == 0;
  // TCSANOW: keys typed before the start stay readable.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    rawModeOn = 1;
  } else {
    std::fprintf(stderr, "talix: cannot switch the terminal to raw mode: %s\n", std::strerror(errno));
  }
}

void RestoreMode() {
  if (!rawModeOn) return;
  rawModeOn = 0;
  // TCSANOW: never wait for output to drain to a terminal that may be gone.
  tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

void CatchSignals() {
  console::CatchEndingSignals(false);  // a write blocked on the screen returns
  CatchStopsAndCrashes();
}

void OutputMadeNonBlocking(bool on) { outputMadeNonBlocking = on; }

bool TakeContinued() {
  const bool was = continued != 0;
  continued = 0;
  char bytes[16];
  while (read(continuedPipe[0], bytes, sizeof bytes) > 0) {
  }
  return was;
}

int ContinuedFd() { return continuedPipe[0]; }

}  // namespace terminal
