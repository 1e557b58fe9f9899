#pragma once
// The console: the program's screen and keyboard, and the one seam between
// the program and the platform. Two implementations exist, the terminal
// console (talix) and the window console (talix-window), chosen at link time;
// the tests link a scripted one. Characters are codes 0 to 255 of ISO 8859-1
// carried in a std::string; the console converts at its own edge.

#include <string>
#include <string_view>

namespace console {

// Called first. Binds standard input and output to the console (raw mode on
// a terminal, the window at first use); clears nothing.
void Start();

// Writes the codes at the cursor and shows them before the program next
// waits. 13 returns to the start of the line, 10 moves one line down, text
// wraps at the right edge and scrolls at the bottom, 7 sounds the bell and
// shows nothing. Never fails.
void Write(std::string_view text);

// Waits for one key, without echo, and returns its code 0 to 255. Enter is
// 13 and Ctrl-C the ordinary code 3. A key without a character gives 0 and
// then its second (PC keyboard) code at the next call: Up 72, Down 80,
// Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81, Ins 82, Del 83,
// F1 to F10 59 to 68.
int ReadKey();

// The most codes a line holds, wherever it comes from.
inline constexpr int kLineCapacity = 127;

// Reads one edited line, echoed as typed, and moves to the start of the next
// line when it ends. Returns the text without its line end: at most
// kLineCapacity - 1 codes from the line editor and no control code; a line
// read from a pipe comes as it stands, at most kLineCapacity codes, each
// control code but the blanks 9 to 13 the stand-in (ReplacedByStandIn).
std::string ReadLine();

// Blanks the whole screen and puts the cursor at its top left.
void Clear();

// Ends the console and the process with exit code 0. The terminal keeps its
// text; the window closes at once.
[[noreturn]] void End();

// Shows a run-time error report (a line on the terminal, a message box in
// the window) and ends the process with `code`, cleaning nothing else up.
[[noreturn]] void Fail(std::string_view report, int code);

// Run when the console itself ends the program (a break, a hang-up or
// signal, a closed window, the end of input) before it exits with 255; the
// program closes its listing there. The hook may itself end the process
// through Fail.
using ShutdownHook = void (*)();
void SetShutdownHook(ShutdownHook hook);

enum class WaitOutcome { Ready, TimedOut, CutShort };

// Waits until `fd` is ready for `events` (poll(2) bits; fd -1 waits for
// nothing) or `timeoutMs` passes (-1: no limit). Meanwhile a break, an ending
// signal or a closed window end the program as at a key read; while the
// console is already ending it, the wait is CutShort at a bound of its own.
WaitOutcome WaitForDescriptor(int fd, short events, int timeoutMs);

}  // namespace console
