#pragma once
// Runs a real program with arguments and a chosen environment, its standard
// input from /dev/null or a pseudo-terminal, its standard output and error
// caught apart (or standard output sent to a file or a closed pipe).

#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

namespace cli {

enum class Output {
  Pipe,        // caught in Run::out
  ClosedPipe,  // a pipe whose reader is gone before the program starts
  DevFull,     // /dev/full
  NonBlockingPipe,  // caught in Run::out, through a pipe of one page made non-blocking by its opener
};

struct Setup {
  std::vector<std::string> environment;  // the whole environment
  Output output = Output::Pipe;
  bool inputIsTerminal = false;  // a pseudo-terminal in cooked mode, not /dev/null
  int signalAtOutput = 0;        // sent to the program once its first output has come
  // The terminal at its end: its end-of-file key is typed before the program
  // starts, so that a read in the terminal's own mode gets the end at once.
  bool inputAtItsEnd = false;
  // A program still running then is killed, and Run::killed says so.
  std::chrono::milliseconds deadline = std::chrono::minutes(2);
};

struct Run {
  std::string out;
  std::string err;
  int status = -1;        // the exit status, 128 + signal, or -1 on a hang
  bool modeKept = true;   // the terminal's mode was the same after the run
  bool killed = false;    // still running at the deadline
};

Run RunProgram(const std::string& binary, const std::vector<std::string>& args, const Setup& setup);

// LANG=C.UTF-8, TERM=xterm, PATH, no DISPLAY, and the sanitizers' options.
std::vector<std::string> PlainEnvironment();

// CR LF -> LF.
std::string UnixText(const std::string& text);

}  // namespace cli
