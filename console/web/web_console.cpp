// The console in a web page: a ScreenModel that the page's script draws,
// and keys that the page hands over. The program keeps its one thread: a
// key read suspends it (Asyncify) until the page has a key, and the page
// draws the screen then. Output never waits: every long output of the
// program (a table) pauses for a key at each screen.

#include <emscripten.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/screen_model.h"

namespace console {
namespace {

// What the page hands over instead of a key when the user broke off.
constexpr int BreakKey = -1;

ScreenModel screen;
LineHistory history;
ShutdownHook shutdownHook = nullptr;
bool shuttingDown = false;

// The screen's lines numbered from the start of the run: the top line's
// number is the lines scrolled off, and a clear starts a screen of new
// lines, so that the page can tell a new line from one it has seen.
long clearedLines = 0;

// The page's side, in console/web/page/talix_page.js.
EM_JS(void, PaintPage, (const char* cells, int length, int cursorRow, int cursorColumn, double topLine), {
  Module.talixPage.paint(HEAPU8.subarray(cells, cells + length), cursorRow, cursorColumn, topLine);
});
// The history of the runs before this one in the page, oldest first.
EM_JS(int, HistoryLineFromPage, (int index, char* line, int room), {
  const codes = Module.talixPage.historyLine(index);
  if (codes === null) return -1;
  const length = Math.min(codes.length, room);
  HEAPU8.set(codes.subarray(0, length), line);
  return length;
});
EM_JS(void, RememberInPage, (const char* line, int length), {
  Module.talixPage.remember(HEAPU8.slice(line, line + length));
});
EM_ASYNC_JS(int, NextKeyFromPage, (), { return await Module.talixPage.nextKey(); });
EM_JS(void, RingBell, (), { Module.talixPage.bell(); });
EM_JS(void, ReportToPage, (const char* report, int length), {
  Module.talixPage.report(HEAPU8.subarray(report, report + length));
});

// The 25 lines of the screen, 80 codes each, one after the other.
void Paint() {
  std::string cells;
  cells.reserve(ScreenModel::Columns * ScreenModel::ScreenLines);
  for (int i = screen.FirstScreenLine(); i < screen.LineCount(); ++i) cells += screen.Line(i);
  PaintPage(cells.data(), static_cast<int>(cells.size()), screen.CursorLine() - screen.FirstScreenLine(),
            screen.CursorColumn(), double(screen.Scrolled() + clearedLines));
}

void RunShutdownHookOnce() {
  if (shuttingDown) return;
  shuttingDown = true;
  if (shutdownHook != nullptr) shutdownHook();
}

// A break ends the program with 255, after the listing is closed.
[[noreturn]] void EndOnBreak() {
  RunShutdownHookOnce();
  Paint();
  std::exit(255);
}

void WriteToScreen(std::string_view codes) { Write(codes); }

// The lines typed in the page's earlier runs, so that starting again keeps
// the history.
void LoadHistory() {
  char line[kLineCapacity];
  for (int i = 0, length; (length = HistoryLineFromPage(i, line, kLineCapacity)) >= 0; ++i)
    history.Add(std::string(line, std::size_t(length)));
}

void MoveCursorLeft(int columns) { screen.CursorLeft(columns); }

const EditorScreen pageScreen{WriteToScreen, MoveCursorLeft};

}  // namespace

void Start() { LoadHistory(); }

void Write(std::string_view text) {
  for (int bells = screen.Write(text); bells > 0; --bells) RingBell();
}

int ReadKey() {
  Paint();
  const int code = NextKeyFromPage();
  if (code == BreakKey) EndOnBreak();
  return code;
}

// The page has no view to scroll, so the cursor keys edit and recall lines.
std::string ReadLine() {
  std::string line = EditLine(ReadKey, pageScreen, &history);
  RememberInPage(line.data(), static_cast<int>(line.size()));
  return line;
}

// The page sees the screen before it is cleared, so that the live region
// says its last line too.
void Clear() {
  Paint();
  screen.Clear();
  clearedLines += ScreenModel::ScreenLines;
}

void End() {
  Paint();
  std::exit(0);
}

void Fail(std::string_view report, int code) {
  Paint();
  ReportToPage(report.data(), static_cast<int>(report.size()));
  std::exit(code);
}

void SetShutdownHook(ShutdownHook hook) { shutdownHook = hook; }

// The page's files are in memory and always ready, and the page starts no
// process to wait for: nothing here waits (and so suspends), but a wait for
// time alone, which the page's program never asks for, ends at once.
WaitOutcome WaitForDescriptor(int fd, short events, int) {
  pollfd wanted{fd, events, 0};
  if (fd >= 0 && poll(&wanted, 1, 0) > 0) return WaitOutcome::Ready;
  return shuttingDown ? WaitOutcome::CutShort : WaitOutcome::TimedOut;
}

}  // namespace console
