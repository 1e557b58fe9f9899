// The console over a window of its own: a ScreenModel drawn by the window
// view. The program stays single-threaded: the GTK loop runs inside the
// blocking reads, and now and then during long output.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/process_signals.h"
#include "console/screen_model.h"
#include "console/way_out.h"
#include "console/window/window_view.h"

namespace console {
namespace {

// How long output may run before the window gets its events in between.
constexpr auto PumpInterval = std::chrono::milliseconds(100);
// A wait for a descriptor lets the window have its events this often.
constexpr int WaitStepMs = 20;

using Clock = WayOutClock;

ScreenModel screen;
Inbox inbox;
bool windowMade = false;
ShutdownHook shutdownHook = nullptr;
WayOut way;  // running, or leaving once the hook runs
bool displayLost = false;  // the X server or the window is gone: no box can stand
bool closing = false;      // the program closes its window and ends
GtkWidget* reportBox = nullptr;  // the run-time error's box, while it stands
std::string boxedReport;         // its report and number
int boxedCode = 0;
::Window windowId = None;        // the window on the X server, once made
Display* probe = nullptr;        // a connection of its own, to ask whether the window is there
XErrorHandler toolkitErrors = nullptr;  // GDK's: its error traps, and an exit with 1 for the rest
std::chrono::steady_clock::time_point lastPump;

// The program file's full path, as the window's title.
std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "talix-window";
  path[length] = '\0';
  gchar* shown = g_filename_display_name(path);
  std::string title = shown;
  g_free(shown);
  return title;
}

void MakeWindowOnce() {
  if (windowMade) return;
  windowMade = true;
  OpenWindow(screen, inbox, ProgramPath());
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(TopWindow()));
  if (shown != nullptr && GDK_IS_X11_WINDOW(shown)) windowId = GDK_WINDOW_XID(shown);
}

// Lets the window handle what is pending (drawing, keys, closing) without
// waiting, so that it stays alive while output runs long.
void PumpNow() {
  PrepareForWait();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  lastPump = std::chrono::steady_clock::now();
}

void PumpWhenDue() {
  if (std::chrono::steady_clock::now() - lastPump >= PumpInterval) PumpNow();
}

void RunShutdownHookOnce() {
  if (way.Leave(Clock::now()) && shutdownHook != nullptr) shutdownHook();
}

bool EndRequested() { return inbox.closeRequested || inbox.destroyed || EndingSignalArrived(); }

// X errors from here on are of the window going away: they end nothing.
[[noreturn]] void CloseAndExit(int code) {
  closing = true;
  CloseWindow();
  std::exit(code);
}

// After a break the window stays, inactive, until the user closes it.
[[noreturn]] void StayInactiveUntilClosed() {
  MakeInactive();
  while (!EndRequested()) {
    PrepareForWait();
    gtk_main_iteration_do(TRUE);
  }
  CloseAndExit(255);
}

// Ends the program when the user broke it off or closed the window, or a
// signal asked it to end.
void EndIfAsked() {
  if (EndRequested()) {
    RunShutdownHookOnce();
    CloseAndExit(255);
  }
  if (inbox.breakRequested) {
    RunShutdownHookOnce();
    StayInactiveUntilClosed();
  }
}

void WriteToScreen(std::string_view codes) { Write(codes); }

void MoveCursorLeft(int columns) {
  screen.CursorLeft(columns);
  ScreenChanged();
}

const EditorScreen windowScreen{WriteToScreen, MoveCursorLeft};

// The report with the stop icon beside it.
GtkWidget* MakeReportBox(std::string_view report) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons("Runtime error", TopWindow(), GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK, nullptr);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG), FALSE, FALSE, 0);
  std::string text = ShownText(report);
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new(text.c_str()), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_widget_show_all(dialog);
  return dialog;
}

gboolean OnWaitOver(gpointer over) {
  *static_cast<bool*>(over) = true;
  return G_SOURCE_REMOVE;
}

gboolean OnDescriptorReady(gint, GIOCondition, gpointer over) { return OnWaitOver(over); }

// One blocking iteration of the loop, as a key read waits, that also ends
// when `fd` is ready for `events` or `stepMs` has passed.
void WaitForEvents(int fd, short events, int stepMs) {
  bool timeOver = false, fdReady = false;
  const guint timer = g_timeout_add(static_cast<guint>(stepMs), OnWaitOver, &timeOver);
  const guint watch = fd >= 0 ? g_unix_fd_add(fd, static_cast<GIOCondition>(events), OnDescriptorReady, &fdReady) : 0;
  PrepareForWait();
  gtk_main_iteration_do(TRUE);
  lastPump = std::chrono::steady_clock::now();
  if (!timeOver) g_source_remove(timer);
  if (watch != 0 && !fdReady) g_source_remove(watch);
}

// A signal while the run-time error's box stands closes the box: the
// program ends at once, with the error's number.
gboolean OnEndSignalWoken(gint fd, GIOCondition, gpointer) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  if (reportBox != nullptr) gtk_dialog_response(GTK_DIALOG(reportBox), GTK_RESPONSE_CANCEL);
  return G_SOURCE_CONTINUE;
}

// Where no box can stand, or none may wait for the user: the report goes
// to standard error, and the program ends with its number.
[[noreturn]] void FailOnStandardError(std::string_view report, int code) {
  std::string line = std::string(report) + "\n";
  std::fputs(line.c_str(), stderr);
  std::_Exit(code);
}

// The server or the window went away, as an Xlib handler sees it: nothing
// may touch the display from here. The listing is closed first, as for a
// closed window; a report in its box goes to standard error instead.
[[noreturn]] void EndWithoutTheDisplay() {
  displayLost = true;
  if (reportBox != nullptr) FailOnStandardError(boxedReport, boxedCode);
  RunShutdownHookOnce();
  std::_Exit(255);
}

// Xlib ends the process when the server goes away.
int OnDisplayLost(Display*) { EndWithoutTheDisplay(); }

bool probeFailed = false;

// Whether the window is still on the server. An error handler may make no
// request on the connection whose error it handles: the probe asks.
bool WindowStands() {
  if (probe == nullptr || windowId == None) return true;
  probeFailed = false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(probe, windowId, &attributes) != 0 && !probeFailed;
}

// A request on the window destroyed from outside, made before its end was
// seen, fails: that is the loss of the window, not the toolkit's error.
int OnXError(Display* display, XErrorEvent* error) {
  if (display == probe) {
    probeFailed = true;
    return 0;
  }
  if (closing) return 0;
  if (WindowStands()) return toolkitErrors(display, error);
  EndWithoutTheDisplay();
}

// Every ending signal becomes an event of the GTK loop, so that it ends the
// program at its next key read or wait, like a closed window. SA_RESTART:
// GTK's own calls carry on; our waits poll and see the flag.
void CatchEndSignals() {
  CatchEndingSignals(true);
  if (EndingSignalFd() >= 0) g_unix_fd_add(EndingSignalFd(), G_IO_IN, OnEndSignalWoken, nullptr);
}

// The X server's errors and its loss as ways out of the program, after
// GDK has set its own handler.
void CatchXErrors() {
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) return;
  XSetIOErrorHandler(OnDisplayLost);
  probe = XOpenDisplay(DisplayString(GDK_DISPLAY_XDISPLAY(display)));
  toolkitErrors = XSetErrorHandler(OnXError);
}

}  // namespace

void Start() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("talix-window: cannot open the display\n", stderr);
    std::exit(1);
  }
  SetProcessSignals();
  CatchEndSignals();
  CatchXErrors();
  lastPump = std::chrono::steady_clock::now();
}

void Write(std::string_view text) {
  MakeWindowOnce();
  for (int bells = screen.Write(text); bells > 0; --bells) SoundBell();
  ScreenChanged();
  PumpWhenDue();
}

int ReadKey() {
  MakeWindowOnce();
  for (;;) {
    EndIfAsked();
    if (!inbox.keys.empty()) {
      int code = inbox.keys.front();
      inbox.keys.pop_front();
      return code;
    }
    PrepareForWait();
    gtk_main_iteration_do(TRUE);
    lastPump = std::chrono::steady_clock::now();
  }
}

// The cursor keys scroll the window, so the editor gets no history.
std::string ReadLine() { return EditLine(ReadKey, windowScreen, nullptr); }

void Clear() {
  MakeWindowOnce();
  screen.Clear();
  ScreenChanged();
}

void End() { CloseAndExit(0); }

void Fail(std::string_view report, int code) {
  if (displayLost || EndingSignalArrived()) FailOnStandardError(report, code);
  if (windowMade) PrepareForWait();
  GtkWidget* dialog = MakeReportBox(report);
  boxedReport = report, boxedCode = code;
  reportBox = dialog;
  gtk_dialog_run(GTK_DIALOG(dialog));
  reportBox = nullptr;
  if (EndingSignalArrived()) FailOnStandardError(report, code);
  gtk_widget_destroy(dialog);
  gdk_display_sync(gdk_display_get_default());
  std::_Exit(code);
}

void SetShutdownHook(ShutdownHook hook) { shutdownHook = hook; }

// The window keeps its events while the program waits, through the same
// blocking loop iteration as a key read, woken by the descriptor or a step
// of time; on the way out (the hook runs) it is left alone, as the display
// may be gone.
WaitOutcome WaitForDescriptor(int fd, short events, int timeoutMs) {
  const WaitDeadline deadline(way, Clock::now(), timeoutMs);
  for (;;) {
    if (way.Running()) EndIfAsked();
    pollfd wanted{fd, events, 0};
    if (poll(&wanted, 1, 0) > 0) return WaitOutcome::Ready;
    if (deadline.Passed(Clock::now())) return deadline.Outcome();
    const int left = deadline.MillisecondsLeft(Clock::now());
    const int step = left < 0 ? WaitStepMs : std::min(left, WaitStepMs);
    if (way.Leaving()) {
      poll(&wanted, 1, step);
    } else {
      WaitForEvents(fd, events, step);
    }
  }
}

}  // namespace console
