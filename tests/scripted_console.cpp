/*
 * Implements the console functions over a string of scripted keys and a string of recorded output.
 * Both namespaces share this state: SetKeys resets it, the read functions move through the keys,
 * and the write functions add to the screen. Every way out is a ScriptEnded exception, which
 * RunProgram turns into the exit code.
 */
#include "scripted_console.h"

#include <poll.h>

#include "app/main_menu.h"
#include "console/console.h"
#include "console/process_signals.h"

namespace {

std::string keys;
std::size_t next = 0;
std::string screen;
std::string failReport;
console::ShutdownHook shutdownHook = nullptr;

[[noreturn]] void EndOfInput() {
  // The hook is forgotten before it runs, so a hook that itself reads a key finds none set and
  // leaves by the throw instead of calling itself again.
  if (auto hook = shutdownHook) {
    shutdownHook = nullptr;
    hook();
  }
  throw script::ScriptEnded{255};
}

}  // namespace

namespace script {

void SetKeys(std::string k) {
  keys = std::move(k);
  next = 0;
  screen.clear();
  failReport.clear();
}

const std::string& Screen() { return screen; }
const std::string& FailReport() { return failReport; }

int RunProgram(std::string k) {
  SetKeys(std::move(k));
  try {
    RunTalix();
  } catch (const ScriptEnded& end) {
    return end.code;
  }
}

}  // namespace script

namespace console {

void Start() { SetProcessSignals(); }

void Write(std::string_view text) { screen += text; }

int ReadKey() {
  if (next >= keys.size()) EndOfInput();
  return static_cast<unsigned char>(keys[next++]);
}

std::string ReadLine() {
  if (next >= keys.size()) EndOfInput();
  // With keys "ab\rc" from 0, the end is 2, the line "ab" and the next position 3. Without a "\r"
  // the rest is the line.
  const std::size_t end = keys.find('\r', next);
  std::string line = keys.substr(next, end == std::string::npos ? std::string::npos : end - next);
  next = end == std::string::npos ? keys.size() : end + 1;
  screen += line;
  screen += "\r\n";
  return line;
}

void Clear() { screen += script::ClearMark; }

void End() { throw script::ScriptEnded{0}; }

void Fail(std::string_view report, int code) {
  failReport = report;
  screen += report;
  screen += "\r\n";
  throw script::ScriptEnded{code};
}

void SetShutdownHook(ShutdownHook hook) { shutdownHook = hook; }

// No keys and no signals to watch: the descriptor alone.
WaitOutcome WaitForDescriptor(int fd, short events, int timeoutMs) {
  pollfd wanted{fd, events, 0};
  return poll(&wanted, 1, timeoutMs) > 0 ? WaitOutcome::Ready : WaitOutcome::TimedOut;
}

}  // namespace console
