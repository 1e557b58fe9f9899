#pragma once
// A device for the terminal console in-process: scripted input, a screen
// and standard error in memory, a clock that moves only when a wait times
// out, and faults on demand. The end of the process is an exception.

#include <cerrno>
#include <chrono>
#include <deque>
#include <string>

#include "console/terminal/device.h"

namespace terminal_test {

// What the console ended the process with.
struct Exited {
  int code;
  bool now;  // without the exit handlers: a run-time error
};

class MemoryDevice final : public terminal::Device {
 public:
  // The setting, changed by the test before or during the run.
  bool keyboard = true;  // standard input is a terminal
  bool screen = true;    // standard output is a terminal
  bool escapes = true;
  std::deque<std::string> input;  // one piece a read
  int inputAtStep = 0;  // the pieces come at this call of the device (0: at the start)
  bool inputEnds = false;  // after the pieces: the end, or nothing ever again
  int failingFrom = 0;     // from this write to the screen on (1 is the first), each fails...
  int failingErrno = EPIPE;  // ...with this error
  int zeroWritesFrom = 0;  // from this write on, every one returns 0
  bool screenStuck = false;  // the screen takes nothing, and never will
  bool rawModeRefused = false;
  // An ending signal comes at this call of the device (1 is the first); a
  // write that waits for a stuck screen ends by a signal whenever this is
  // not 0 (-1: at no step but there).
  int signalAtStep = 0;

  // What became of the run.
  std::string shown;
  std::string errors;
  bool raw = false;
  int writes = 0;

  void Bind() override {}
  bool InputIsTerminal() override { return keyboard; }
  bool OutputIsTerminal() override { return screen; }
  bool TakesEscapes() override { return escapes; }
  int ScreenWidth() override { return 80; }
  ssize_t Read(char* buffer, std::size_t size) override;
  ssize_t Write(std::string_view bytes, bool nonBlocking) override;
  void TellError(std::string_view line) override { errors += line; }
  terminal::Woken Wait(const terminal::WaitFor& what, int timeoutMs) override;
  std::chrono::steady_clock::time_point Now() override { return now_; }
  bool EndingSignalArrived() override { return signal_; }
  bool TakeContinued() override;
  void Suspend() override { continued_ = true; }  // stopped, and at once continued
  void EnterRawMode() override { raw = !rawModeRefused; }
  void RestoreMode() override { raw = false; }

  // The time the run has waited so far.
  std::chrono::milliseconds Waited() const;

 protected:
  void EndProcess(int code, bool now) override { throw Exited{code, now}; }

 private:
  void Step();
  bool InputCame() const { return steps_ >= inputAtStep; }

  int steps_ = 0;
  bool signal_ = false;
  bool continued_ = false;
  const std::chrono::steady_clock::time_point start_{std::chrono::hours(1)};
  std::chrono::steady_clock::time_point now_ = start_;
};

}  // namespace terminal_test
