// A shell's job control in miniature, for tests of a program stopped and
// continued from outside: runs $JOB_COMMAND as a foreground job on this
// terminal. SIGUSR1 asks it to stop the job with SIGTSTP; once stopped it
// takes the terminal, writes "[stopped]", waits for a line, hands the
// terminal back and continues the job. Ends with the job's exit code.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

volatile sig_atomic_t stopWanted = 0;

void OnUsr1(int) { stopWanted = 1; }

void Say(const char* text, std::size_t size) { [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, text, size); }

// A stopped job leaves the terminal to us until a line is typed.
void HoldWhileStopped(pid_t job) {
  tcsetpgrp(STDIN_FILENO, getpgrp());
  Say("[stopped]\n", 10);  // the terminal's own mode ends the line
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
  tcsetpgrp(STDIN_FILENO, job);
  kill(-job, SIGCONT);
}

}  // namespace

int main() {
  const char* command = std::getenv("JOB_COMMAND");
  if (command == nullptr) return 2;
  signal(SIGTTOU, SIG_IGN);  // tcsetpgrp from the background
  struct sigaction action {};
  action.sa_handler = OnUsr1;  // no SA_RESTART: the wait below returns
  sigaction(SIGUSR1, &action, nullptr);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    char* argv[] = {const_cast<char*>(command), nullptr};
    execv(command, argv);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      if (errno != EINTR) return 2;
      if (stopWanted) kill(job, SIGTSTP);
      stopWanted = 0;
    } else if (WIFSTOPPED(status)) {
      HoldWhileStopped(job);
    } else {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
}
