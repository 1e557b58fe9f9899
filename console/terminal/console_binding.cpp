// console.h in talix: the terminal console over standard input and output.

#include "console/console.h"
#include "console/terminal/posix_device.h"
#include "console/terminal/terminal_console.h"

namespace console {

namespace {

// Built at the first call, not at program start, and returned again by each later one, so that the
// functions below all act on the same console and its state.
terminal::TerminalConsole& TheConsole() {
  // Stands before the console, which is built over it; statics are destroyed in reverse order, so
  // the device outlives the console.
  static terminal::PosixDevice device;
  static terminal::TerminalConsole console(device);
  return console;
}

}  // namespace

void Start() { TheConsole().Start(); }
void Write(std::string_view text) { TheConsole().Write(text); }
int ReadKey() { return TheConsole().ReadKey(); }
std::string ReadLine() { return TheConsole().ReadLine(); }
void Clear() { TheConsole().Clear(); }
void End() { TheConsole().End(); }
void Fail(std::string_view report, int code) { TheConsole().Fail(report, code); }
void SetShutdownHook(ShutdownHook hook) { TheConsole().SetShutdownHook(hook); }
WaitOutcome WaitForDescriptor(int fd, short events, int timeoutMs) {
  return TheConsole().WaitForDescriptor(fd, events, timeoutMs);
}

}  // namespace console
