#pragma once
// What the window tests need around the real talix-window: an Xvfb of
// their own, child processes, and the few X requests that xdotool does not
// make the way a window manager would (the close request, reading titles
// and the clipboard).

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

namespace window_test {

using namespace std::chrono_literals;

// Starts `argv` in `dir` with `environment` added ("NAME=value", or "NAME"
// alone to remove it), standard output and error to `outputFile`.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir,
            const std::vector<std::string>& environment, const std::string& outputFile);

// Starts `argv` in `dir` on a new 80 x 25 pseudo-terminal; `master` is its
// other end.
pid_t SpawnOnTerminal(const std::vector<std::string>& argv, const std::string& dir, int& master);

// The exit code, or nothing if the process still runs after `timeout`.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);

// Kills a child that is still running and reaps it.
void KillChild(pid_t pid);

// Polls `done` every few milliseconds until it holds or `timeout` passed.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds timeout = 10s);

// An X server for one test, on a display no one else uses.
class XServer {
 public:
  // Starts Xvfb; Display() is empty if that failed.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Ends the server, as when the display goes away under its clients.
  void Stop();

  const std::string& DisplayName() const { return name_; }
  ::Display* Connection() const { return display_; }

  // The top-level windows of `pid` that are shown.
  std::vector<Window> WindowsOf(pid_t pid) const;
  std::string Title(Window window) const;
  // The window's width and height, 0 x 0 once it is gone.
  std::pair<int, int> Size(Window window) const;
  // The window that `window` is a transient (a dialog) for, or None.
  Window TransientFor(Window window) const;
  bool Exists(Window window) const;
  // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
  void RequestClose(Window window) const;
  // Destroys the window, as a client other than its own may.
  void Destroy(Window window) const;
  // Announces a window manager that supports no hints, as its check window
  // on the root. Without one, GTK asks again whether one runs at a key, at
  // most once a second, and waits for the answer, which a grab holds up.
  void AnnounceWindowManager() const;
  // Holds back every other client's requests until Ungrab: they wait at the
  // server, unanswered, while this connection's go on.
  void Grab() const;
  void Ungrab() const;
  // Types `keysym` into the window that has the focus; unlike xdotool's
  // keys, during a grab too.
  void TypeKey(KeySym keysym) const;
  // Bells rung on the server since the first call, by any client.
  int BellsRung();
  // The text on the clipboard, as UTF-8; nothing if no one holds it.
  std::optional<std::string> Clipboard() const;
  // Leaves the clipboard with no owner, as if nothing had been copied.
  void ClearClipboard() const;
  // Gives each keysym a keycode of its own, one that had none, so that
  // xdotool types it without remapping the keyboard for the moment of the
  // key: under load the program may read such a key after the map is back.
  void MapKeysyms(const std::vector<KeySym>& keysyms) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
  ::Display* display_ = nullptr;
  int xkbEvent_ = -1;  // the event code of XKB, once bells are counted
  int bells_ = 0;
};

// Runs xdotool with `arguments` on the server and waits for it.
bool XdoTool(const XServer& server, const std::vector<std::string>& arguments);

template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace window_test
