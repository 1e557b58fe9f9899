#pragma once
// Runs a real program with arguments and a chosen environment, its standard
// input from /dev/null or a pseudo-terminal, its standard output and error
// caught apart (or standard output sent to a file or a closed pipe).

#include <termios.h>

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
};

struct Run {
  std::string out;
  std::string err;
  int status = -1;        // the exit status, 128 + signal, or -1 on a hang
  bool modeKept = true;   // the terminal's mode was the same after the run
};

Run RunProgram(const std::string& binary, const std::vector<std::string>& args, const Setup& setup);

// LANG=C.UTF-8, TERM=xterm, PATH, no DISPLAY, and the sanitizers' options.
std::vector<std::string> PlainEnvironment();

// CR LF -> LF.
std::string UnixText(const std::string& text);

}  // namespace cli
