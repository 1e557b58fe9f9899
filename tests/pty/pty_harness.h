#pragma once
// Runs the real program on a pseudo-terminal, as a user's terminal would,
// or with its input from a file: for tests of what the user sees, byte for
// byte, and of how the program leaves the terminal.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "test_files.h"

namespace pty {

using std::chrono::milliseconds;

// Guards against a hang only; no test depends on how long anything takes.
constexpr milliseconds kPatience{15000};

// TERM=xterm and LANG=C.UTF-8, plus the sanitizers' options if the tests
// were given any.
std::vector<std::string> DefaultEnvironment();

// What the child is given before it starts the program, beyond what the
// tests themselves have: a limit on the size of the files it writes,
// signals it starts ignoring (SIGXFSZ, so that such a write fails instead
// of killing it, or SIGHUP as nohup does) and signals it starts blocked.
struct ChildSetup {
  rlim_t fileSizeLimit = RLIM_INFINITY;
  std::vector<int> ignoredSignals;
  std::vector<int> blockedSignals;
};

// The program on a new 80 x 25 pseudo-terminal, which is its controlling
// terminal and its standard input, output and error.
class PtySession {
 public:
  PtySession(const std::string& binary, const std::vector<std::string>& environment,
             const std::string& workingDirectory = "", const ChildSetup& setup = {});
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes at the keyboard.
  void Send(std::string_view bytes);

  // Reads until `text` appears in the output after the end of the previous
  // match; false when the program ends or kPatience passes first.
  bool ReadUntil(std::string_view text, milliseconds patience = kPatience);

  // Everything the program has written so far.
  const std::string& Output() const { return output_; }

  // Reads everything until the program ends; its exit code, 128 plus the
  // signal that killed it, or -1 if it has not ended within `patience`.
  int WaitForExit(milliseconds patience = kPatience);
  // The same without reading the terminal meanwhile, as a terminal that
  // stopped taking output; what was written is read once it has ended.
  int WaitForExitUnread(milliseconds patience = kPatience);

  pid_t Pid() const { return pid_; }
  // Whether the program has ended by now, without waiting.
  bool HasEnded();

  void Signal(int signal);
  // To the program's whole process group, as a shell signals its job.
  void SignalGroup(int signal);

  // Takes the terminal away, as closing its window does: the program gets
  // SIGHUP and its reads and writes fail. Output after that is not read.
  void HangUp();

  // Gives the terminal a new size; the kernel sends the program SIGWINCH.
  void Resize(unsigned short rows, unsigned short columns);

  // Types bytes while the program is stopped, so that it finds them all
  // waiting when it next reads: keys typed ahead, deterministically.
  void SendAhead(std::string_view bytes);

  // Stops the terminal's output as XOFF (Ctrl-S) does: from now on every
  // write of the program's to it waits.
  void StopOutput();
  // Whether the program has read everything typed so far.
  bool InputTaken() const;

  // The terminal's mode before the program started, and now (also after it
  // has ended: the harness keeps the terminal open).
  const termios& ModeBefore() const { return modeBefore_; }
  termios ModeNow() const;

 private:
  bool ReadSome(milliseconds wait);  // false when nothing came
  void PollExit();

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int exitCode_ = -1;
  termios modeBefore_{};
  std::string output_;
  std::size_t matchEnd_ = 0;
};

// Runs the program with standard input from a file holding `input` and
// standard output and error into a pipe, as `talix < file > out` does. A
// program still running after `patience` is killed and gets exit code -1.
struct PipedRun {
  std::string output;
  int exitCode = -1;
};
PipedRun RunPiped(const std::string& binary, const std::vector<std::string>& environment,
                  std::string_view input, const std::string& workingDirectory = "",
                  const ChildSetup& setup = {}, milliseconds patience = kPatience);

using testfiles::ReadFile;
using testfiles::ScratchDirectory;
using testfiles::WriteFile;

// The default environment with PATH leading to a stand-in lp in `bin` that
// runs the shell commands `script`, or, for nullptr, to no lp at all.
std::vector<std::string> WithPrinter(const std::filesystem::path& bin, const char* script);

// A bash script in `dir` that leaves its pid in dir/pid and then runs
// `binary` with `redirections` (a standard stream closed or sent
// elsewhere), as they would be typed at a shell; its path.
std::string RedirectedProgram(const std::filesystem::path& dir, const std::string& binary,
                              const std::string& redirections);

// Polls `condition`, which the program makes true on its own time: true
// once it holds, false if it still does not after kPatience.
bool Eventually(const std::function<bool()>& condition);

// Polls the terminal's mode: true once it is raw (no canonical input).
bool BecomesRaw(const PtySession& session);

// Whether two modes agree in every flag and control character.
bool SameMode(const termios& a, const termios& b);
std::string DescribeMode(const termios& mode);

// A string with control codes and escapes shown, for failure messages.
std::string Visible(std::string_view bytes);

}  // namespace pty
