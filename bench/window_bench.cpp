// talix-window under an Xvfb of its own: the time from Enter at a pause to
// the last drawing of the next page of a 16-variable table, and how many
// damaged rectangles the X server reports for it (draws per page).
// TALIX_WINDOW_BINARY chooses the program.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "program_runs.h"
#include "window/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string Line16 = "a@b@c@d@e@f@g@h+ij'k(l@m)n+o'p";
// Drawing that stops for this long has ended.
constexpr auto Quiet = 150ms;

class WindowRun {
 public:
  WindowRun() {
    if (server_.DisplayName().empty()) return;
    display_ = server_.Connection();
    pid_ = window_test::Spawn({bench::TalixWindowBinary()}, dir_.Path(),
                              {"DISPLAY=" + server_.DisplayName(), "GDK_BACKEND=x11", "GDK_GL=disable",
                               "NO_AT_BRIDGE=1", "WAYLAND_DISPLAY"},
                              (dir_.Path() / "stderr").string());
    if (!window_test::WaitUntil([&] { return !server_.WindowsOf(pid_).empty(); })) return;
    window_ = server_.WindowsOf(pid_).front();
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) return;
    damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
    XSync(display_, False);
    const std::string id = std::to_string(window_);
    ready_ = window_test::XdoTool(server_, {"windowfocus", "--sync", id}) &&
             window_test::XdoTool(server_, {"type", "--delay", "5", "e" + Line16}) &&
             window_test::XdoTool(server_, {"key", "Return"});
    Settle(5s);
  }
  // The damage goes with the window.
  ~WindowRun() { window_test::KillChild(pid_); }

  bool Ready() const { return ready_; }

  // Presses Enter and waits until the drawing stops; the time to the last
  // damage and the rectangles damaged.
  std::pair<double, int> NextPage() {
    const KeyCode enter = XKeysymToKeycode(display_, XK_Return);
    const auto start = Clock::now();
    XTestFakeKeyEvent(display_, enter, True, 0);
    XTestFakeKeyEvent(display_, enter, False, 0);
    XFlush(display_);
    const auto [last, rectangles] = Settle(Quiet);
    return {std::chrono::duration<double>(last - start).count(), rectangles};
  }

 private:
  // Reads damage until none comes for `quiet`; when the last came, and how
  // many rectangles.
  std::pair<Clock::time_point, int> Settle(Clock::duration quiet) {
    Clock::time_point last = Clock::now();
    int rectangles = 0;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == damageEvent_ + XDamageNotify) ++rectangles, last = Clock::now();
      }
      const auto left = last + quiet - Clock::now();
      if (left <= 0s) return {last, rectangles};
      poll(&fd, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
    }
  }

  window_test::XServer server_;
  bench::TempDir dir_;
  ::Display* display_ = nullptr;
  pid_t pid_ = -1;
  Window window_ = None;
  int damageEvent_ = 0;
  Damage damage_ = 0;
  bool ready_ = false;
};

void PageInWindow(benchmark::State& state) {
  WindowRun run;
  if (!run.Ready()) {
    state.SkipWithError("no window, Xvfb, xdotool or DAMAGE");
    return;
  }
  long rectangles = 0;
  for (auto _ : state) {
    const auto [seconds, damaged] = run.NextPage();
    state.SetIterationTime(seconds);
    rectangles += damaged;
  }
  state.counters["damage_per_page"] = double(rectangles) / double(state.iterations());
}

// 1,024 pages: a run stays within one table.
BENCHMARK(PageInWindow)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
