#pragma once
// The narrow seam under the terminal console: the bytes it reads and
// writes, its waits, its clock and the signals that end a run. The program
// runs over the POSIX device (standard input and output); the tests run the
// console in-process over a device of their own.

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <sys/types.h>

namespace terminal {

// What a wait watches; an ending signal ends it too while `signals`.
struct WaitFor {
  bool input = false;   // standard input readable, or at its end
  bool output = false;  // standard output takes bytes
  int fd = -1;          // and another descriptor, for `events` (poll(2) bits)
  short events = 0;
  bool signals = true;
  bool continued = false;  // a continue after a stop ends it, as interrupted
};

// What ended a wait. A failed wait wakes everything it watched, so that
// the read or write that follows tells what went wrong.
struct Woken {
  bool input = false;
  bool output = false;
  bool fd = false;
  bool signal = false;
  bool interrupted = false;  // by a signal's handler: look again
  bool TimedOut() const { return !input && !output && !fd && !signal && !interrupted; }
};

class Device {
 public:
  virtual ~Device() = default;

  // Readies the standard streams and the signals; called first.
  virtual void Bind() = 0;

  virtual bool InputIsTerminal() = 0;
  virtual bool OutputIsTerminal() = 0;
  // The terminal takes escape sequences (by TERM).
  virtual bool TakesEscapes() = 0;
  virtual int ScreenWidth() = 0;

  // As read(2) on standard input and write(2) on standard output: a count,
  // 0, or -1 with errno. `nonBlocking`: the write returns EAGAIN instead of
  // waiting for room.
  virtual ssize_t Read(char* buffer, std::size_t size) = 0;
  virtual ssize_t Write(std::string_view bytes, bool nonBlocking) = 0;
  // One line for standard error, sent whole if it can be.
  virtual void TellError(std::string_view line) = 0;

  // Waits at most `timeoutMs` (-1: no limit).
  virtual Woken Wait(const WaitFor& what, int timeoutMs) = 0;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual bool EndingSignalArrived() = 0;
  // Whether the program was stopped and continued since the last call.
  virtual bool TakeContinued() = 0;
  // Stops the job, as Ctrl-Z does outside raw mode.
  virtual void Suspend() = 0;

  virtual void EnterRawMode() = 0;
  virtual void RestoreMode() = 0;
  // Ends the process: after the exit handlers, or at once.
  [[noreturn]] void Exit(int code) { EndProcess(code, false), std::abort(); }
  [[noreturn]] void ExitNow(int code) { EndProcess(code, true), std::abort(); }

 protected:
  // Never returns (a test's device throws instead).
  virtual void EndProcess(int code, bool now) = 0;
};

}  // namespace terminal
