/*
 * Runs a program as a child process, collects what it writes and reaps it, with time limits on the
 * reading and the waiting. Start gives the pid that WaitForExit or Kill later reaps. If the output
 * goes through a pipe, ReadToEnd belongs before WaitForExit, since a child blocked on a full pipe
 * cannot exit.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace child_process {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

Clock::time_point DeadlineAfter(milliseconds patience) {
  // A negative patience means no limit.
  return patience < milliseconds(0) ? Clock::time_point::max() : Clock::now() + patience;
}

// What poll may wait until `deadline`: -1 without one.
int PollTimeout(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Whether the child has ended (and waits to be reaped) within `patience`:
// its pidfd becomes readable then. Where there are no pidfds, a look every
// few milliseconds.
bool EndsWithin(pid_t pid, milliseconds patience) {
  const auto deadline = DeadlineAfter(patience);
  // By its number: glibc's header for it lacks C linkage in C++.
  if (const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); fd >= 0) {
    pollfd ended{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&ended, 1, PollTimeout(deadline))) < 0 && errno == EINTR) {
    }
    close(fd);
    return ready > 0;
  }
  for (;;) {
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped, so that wait4 can still collect its status.
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
}

}  // namespace

pid_t Start(const Plan& plan) {
  // The copies give exec the writable strings it takes, and are built before the fork so that the
  // child needn't allocate for them.
  std::vector<std::string> argv = plan.argv, environment = plan.environment.value_or(std::vector<std::string>{});
  const std::vector<char*> args = Pointers(argv), envp = Pointers(environment);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!plan.directory.empty() && chdir(plan.directory.c_str()) != 0) _exit(126);
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);  // dup2 keeps it open in the program
  const int streams[3] = {plan.input, plan.output, plan.errors};
  // The copies dup2 makes lack close-on-exec, so the program keeps these three.
  for (int fd = 0; fd < 3; ++fd) dup2(streams[fd] >= 0 ? streams[fd] : nothing, fd);
  if (plan.beforeExec) plan.beforeExec();
  if (plan.environment) execvpe(args[0], args.data(), envp.data());
  else execvp(args[0], args.data());
  // Reached only if exec failed; _exit skips the exit handlers and stream buffers inherited from
  // the parent.
  _exit(127);
}

bool ReadToEnd(std::vector<Stream> streams, milliseconds patience, const std::function<void()>& afterRead) {
  const auto deadline = DeadlineAfter(patience);
  std::vector<pollfd> fds;
  std::size_t open = 0;
  // Poll skips negative descriptors, so those entries don't count as open.
  for (const Stream& s : streams) fds.push_back({s.fd, POLLIN, 0}), open += s.fd >= 0;
  bool inTime = true;
  while (open > 0) {
    const int ready = poll(fds.data(), fds.size(), PollTimeout(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      inTime = ready < 0;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        if (streams[i].into != nullptr) streams[i].into->append(buffer, std::size_t(n));
        if (afterRead) afterRead();
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // Keeps the entry, so fds and streams still share indices.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // After a timeout some streams are still open; they are closed here too, so the caller must not
  // close them again.
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  return inTime;
}

std::optional<int> WaitForExit(pid_t pid, milliseconds patience, rusage* usage) {
  if (pid <= 0) return -1;
  // On a timeout the child stays running and unreaped, so the pid remains valid for another wait
  // or Kill.
  if (patience >= milliseconds(0) && !EndsWithin(pid, patience)) return std::nullopt;
  int status = 0;
  pid_t done;
  while ((done = wait4(pid, &status, 0, usage)) < 0 && errno == EINTR) {
  }
  if (done != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A death by signal follows the shell's convention: SIGKILL, 9, gives 137.
  return 128 + WTERMSIG(status);
}

void Kill(pid_t pid) {
  // Zero means still running. A child that has ended is reaped by this call, and its pid, which
  // may be reused, gets no signal.
  if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0) return;
  kill(pid, SIGKILL);
  // Reaps the killed child, which would otherwise stay a zombie.
  waitpid(pid, nullptr, 0);
}

}  // namespace child_process
