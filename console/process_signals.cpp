#include "console/process_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {

namespace {

volatile std::sig_atomic_t endingSignalArrived = 0;
int wakePipe[2] = {-1, -1};

void OnEndingSignal(int) {
  const int savedErrno = errno;
  endingSignalArrived = 1;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

void SetProcessSignals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
  action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &action, nullptr);
}

std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

namespace {

// Installs `action` for `signal` if it is at its default; true if it was.
// Asked first, so that an ignored signal is never caught even for a moment.
bool InstallIfDefault(int signal, const struct sigaction& action) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
  return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

void CatchIfDefault(int signal, const struct sigaction& action) {
  if (!InstallIfDefault(signal, action)) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// One sigaction a signal, where asking first would take two: the signals
// are blocked meanwhile, so that one inherited as ignored is never caught,
// and a put-back SIG_IGN drops any that came pending.
void CatchEndingSignals(bool restart) {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;  // waits then end at their next look instead
  }
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart ? SA_RESTART : 0;
  const std::vector<int> signals = EndingSignals();
  sigset_t all, inherited;
  sigemptyset(&all);
  for (int signal : signals) sigaddset(&all, signal);
  sigprocmask(SIG_BLOCK, &all, &inherited);
  for (int signal : signals) {
    struct sigaction before {};
    if (sigaction(signal, &action, &before) != 0) continue;
    if (before.sa_handler == SIG_DFL && !(before.sa_flags & SA_SIGINFO)) {
      sigdelset(&inherited, signal);  // caught, so unblocked
    } else {
      sigaction(signal, &before, nullptr);
    }
  }
  sigprocmask(SIG_SETMASK, &inherited, nullptr);
}

bool EndingSignalArrived() { return endingSignalArrived != 0; }

int EndingSignalFd() { return wakePipe[0]; }

}  // namespace console
