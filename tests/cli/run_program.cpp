#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace cli {

namespace {

// Guards against a hang only.
constexpr auto kPatience = std::chrono::seconds(120);

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) read = fds[0], write = fds[1];
  }
};

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads both pipes to their end, as the child writes them.
void Drain(int outFd, int errFd, Run& run) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int open = (outFd >= 0) + 1;
  if (outFd < 0) fds[0].fd = -1;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (::poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, std::size_t(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

int WaitFor(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(2000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Run RunProgram(const std::string& binary, const std::vector<std::string>& args, const Setup& setup) {
  Run run;
  Pipe out, err;
  int master = -1, terminal = -1;
  termios before{};
  if (setup.inputIsTerminal) {
    ::openpty(&master, &terminal, nullptr, nullptr, nullptr);
    ::tcgetattr(terminal, &before);
  }
  if (setup.output == Output::ClosedPipe) ::close(out.read), out.read = -1;
  if (setup.output == Output::NonBlockingPipe) {
    ::fcntl(out.write, F_SETPIPE_SZ, 4096);
    ::fcntl(out.write, F_SETFL, ::fcntl(out.write, F_GETFL) | O_NONBLOCK);
  }
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = setup.environment;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int input = setup.inputIsTerminal ? terminal : ::open("/dev/null", O_RDONLY);
    const int output = setup.output == Output::DevFull ? ::open("/dev/full", O_WRONLY) : out.write;
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(err.write, STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(binary.c_str(), Pointers(argv).data(), Pointers(envp).data());
    _exit(127);
  }
  ::close(out.write);
  ::close(err.write);
  Drain(out.read, err.read, run);
  run.status = WaitFor(pid);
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
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) unix += text[i];
  return unix;
}

}  // namespace cli
