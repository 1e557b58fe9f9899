#include "console/terminal/terminal_mode.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace terminal {

namespace {

termios savedMode;
volatile std::sig_atomic_t rawModeOn = 0;
bool restoreRegistered = false;

volatile std::sig_atomic_t signalArrived = 0;
int wakePipe[2] = {-1, -1};

void OnSignal(int) {
  const int savedErrno = errno;
  signalArrived = 1;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

void EnterRawMode() {
  if (rawModeOn || tcgetattr(STDIN_FILENO, &savedMode) != 0) return;
  termios raw = savedMode;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  // ISIG off: Ctrl-C is an ordinary key and Ctrl-\ our break key.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (!restoreRegistered) restoreRegistered = std::atexit(RestoreMode) == 0;
  // TCSANOW: keys typed before the start stay readable.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) rawModeOn = 1;
}

void RestoreMode() {
  if (!rawModeOn) return;
  rawModeOn = 0;
  // TCSANOW: never wait for output to drain to a terminal that may be gone.
  tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

void CatchSignals() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;  // waits then end at the next key instead
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // other code's reads and writes carry on
  for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool SignalArrived() { return signalArrived != 0; }

int WakeFd() { return wakePipe[0]; }

}  // namespace terminal
