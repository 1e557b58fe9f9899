#include "io/spooler.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "console/console.h"

extern char** environ;

namespace {

// How long an lp that cannot print (no default queue) is given to say so.
constexpr auto RefusalTime = std::chrono::milliseconds(200);
// How often a wait for lp's end looks again: while lp may still refuse, and
// when its input has ended.
constexpr int RefusalCheckMs = 5;
constexpr int ReapCheckMs = 10;
// A wait for lp's end that lasts longer than this says why the program
// sits, and how to leave it, once.
constexpr auto NoticeTime = std::chrono::seconds(1);
constexpr std::string_view WaitNotice = "TALIX waits for the print spooler; Ctrl-\\ leaves.\r\n";

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 255;
}

// True when `pid` has ended within `time`; it is reaped then. The wait, as
// every wait on lp, lets a break or a signal end the program meanwhile.
bool EndsWithin(pid_t pid, std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    console::WaitForDescriptor(-1, 0, RefusalCheckMs);
  }
}

// lp gets a pipe as input, /dev/null as output and errors, no other fd.
void PlanFiles(posix_spawn_file_actions_t& files, int input) {
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
}

// Signals we ignore or block are default and open for lp. Its own process
// group keeps the terminal's hang-up and keyboard signals away from it, so
// that closing the listing on a hang-up still prints what it holds.
void PlanProcess(posix_spawnattr_t& attributes) {
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s : {SIGPIPE, SIGXFSZ, SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

bool Spawn(pid_t& pid, int input) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  PlanFiles(files, input);
  PlanProcess(attributes);
  char name[] = "lp";
  char* argv[] = {name, nullptr};
  const int failed = ::posix_spawnp(&pid, name, &files, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return failed == 0;
}

}  // namespace

bool StartSpooler(Spooler& spooler) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  pid_t pid = -1;
  const bool started = Spawn(pid, pipeEnds[0]);
  ::close(pipeEnds[0]);
  if (!started || EndsWithin(pid, RefusalTime)) {
    ::close(pipeEnds[1]);
    return false;
  }
  // Our end only: a full pipe then makes a write wait where the console
  // still sees a break or a signal.
  ::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
  spooler = {pipeEnds[1], pid};
  return true;
}

int WaitForSpooler(pid_t pid) {
  const auto noticeAt = std::chrono::steady_clock::now() + NoticeTime;
  bool noticed = false;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (done == pid) return WIFSTOPPED(status) ? SpoolerStoppedStatus : StatusOf(status);
    if (done < 0 && errno != EINTR) return 255;  // already reaped elsewhere: its status is unknown
    if (!noticed && std::chrono::steady_clock::now() >= noticeAt) {
      console::Write(WaitNotice);
      noticed = true;
    }
    if (console::WaitForDescriptor(-1, 0, ReapCheckMs) == console::WaitOutcome::CutShort) return SpoolerLeftRunning;
  }
}

bool SpoolerStopped(pid_t pid) {
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, WNOHANG | WUNTRACED) == pid && WIFSTOPPED(status);
}
