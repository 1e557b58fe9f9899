/*
 * Starts child programs and a private Xvfb for the window tests, then drives and inspects that
 * server over one Xlib connection. The constructor forks Xvfb, learns its display number through a
 * pipe and connects; the query and request methods use that connection, so they need a constructor
 * that succeeded and no earlier Stop. Queries on windows owned by other programs run under an
 * error trap, because such a window can vanish between two requests. Requests that the tests rely
 * on at once end with XSync, which returns only when the server has processed them.
 */
#include "x_session.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "child_process.h"

namespace window_test {
namespace {

// Our environment with `changes` made: "NAME=value" sets, "NAME" removes.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& change : changes) {
    // An entry without '=' is its own name, so "TERM" and "TERM=xterm" compare equal. Removing
    // before adding keeps one entry per changed name and lets the last change win: "A=1" followed
    // by "A" leaves no A.
    std::erase_if(environment, [&](const std::string& entry) { return name(entry) == name(change); });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  return environment;
}

[[noreturn]] void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Returns only on failure. _exit then ends the forked child without running the exit handlers or
  // flushing the stdio buffers it inherited from the test program.
  execvp(args[0], args.data());
  _exit(127);
}

// Errors of requests on windows that may be gone already are expected;
// Xlib's default handler would end the test program.
int lastXError = 0;
int RecordXError(::Display*, XErrorEvent* event) {
  lastXError = event->error_code;
  return 0;
}

// Xlib reports errors late, whenever replies are read. The first XSync therefore hands errors of
// earlier requests to the previous handler, and the last one collects this scope's errors before
// that handler returns. Traps must not overlap: they share lastXError, and opening a second one
// would clear what the first had recorded.
class XErrorTrap {
 public:
  explicit XErrorTrap(::Display* display) : display_(display) {
    XSync(display_, False);
    lastXError = 0;
    previous_ = XSetErrorHandler(RecordXError);
  }
  ~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  bool Failed() {
    XSync(display_, False);
    return lastXError != 0;
  }

 private:
  ::Display* display_;
  int (*previous_)(::Display*, XErrorEvent*);
};

// Reads the display number that Xvfb writes once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (number.empty() || number.back() != '\n') {
    // Recomputed for each byte, so the 20 seconds cover the whole line and not each read.
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now()).count());
    pollfd ready{fd, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, left) <= 0) return "";
    char c;
    // A read of 0 bytes means that the write end is closed, so a server that died early ends the
    // wait at once.
    if (read(fd, &c, 1) != 1) return "";
    number += c;
  }
  number.pop_back();
  return number;
}

Atom Intern(::Display* display, const char* name) { return XInternAtom(display, name, False); }

// The property as bytes, or nothing if the window lacks it.
std::optional<std::string> Property(::Display* display, Window window, Atom property, Atom type) {
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  XErrorTrap trap(display);
  // The length counts 32-bit units, so up to 4 MiB are read. A missing property still returns
  // Success, but with null data.
  int status = XGetWindowProperty(display, window, property, 0, 1 << 20, False, type, &actualType,
                                  &format, &count, &after, &data);
  if (trap.Failed() || status != Success || data == nullptr) return std::nullopt;
  std::string bytes;
  if (format == 8) bytes.assign(reinterpret_cast<char*>(data), count);
  // Xlib hands out format 32 items as C longs, whatever their size on the wire: where long has 8
  // bytes, one CARDINAL gives 8 bytes here. Callers must read them back as long.
  if (format == 32) bytes.assign(reinterpret_cast<char*>(data), count * sizeof(long));
  XFree(data);
  return bytes;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir,
            const std::vector<std::string>& environment, const std::string& outputFile) {
  const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) return -1;
  child_process::Plan plan;
  plan.argv = argv;
  plan.environment = ChangedEnvironment(environment);
  plan.directory = dir;
  // Both streams share one open file and thus one offset; opening the file twice would let them
  // overwrite each other.
  plan.output = plan.errors = output;
  const pid_t pid = child_process::Start(plan);
  close(output);
  return pid;
}

pid_t SpawnOnTerminal(const std::vector<std::string>& argv, const std::string& dir, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  // Returns in the parent, with the child's pid or with -1 if the fork failed. Only the child,
  // already attached to the terminal, goes on.
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(127);
  setenv("TERM", "xterm", 1);
  Exec(argv);
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  return child_process::WaitForExit(pid, timeout);
}

void KillChild(pid_t pid) { child_process::Kill(pid); }

XServer::XServer() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The read end may itself be descriptor 3. Closing it after the dup2 would then close the
    // descriptor that Xvfb is to write to.
    close(pipeEnds[0]);
    dup2(pipeEnds[1], 3);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    // With -displayfd the server picks a free display itself and writes its number to descriptor
    // 3. -noreset keeps its state when the last client disconnects.
    Exec({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  }
  // While the parent held a write end, the pipe would never report its end, and a failed start
  // would cost the full timeout.
  close(pipeEnds[1]);
  std::string number = ReadDisplayNumber(pipeEnds[0]);
  close(pipeEnds[0]);
  if (number.empty()) return;
  display_ = XOpenDisplay((":" + number).c_str());
  // Set only once connected, so a non-empty name implies a usable connection. On failure pid_
  // stays set, and Stop still ends the server.
  if (display_ != nullptr) name_ = ":" + number;
}

XServer::~XServer() { Stop(); }

void XServer::Stop() {
  // Disconnect before the signal: Xlib ends the whole program when it finds its connection broken.
  // Clearing both members makes a second call, such as the destructor's, do nothing.
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

// Looks only at direct children of the root, which the server lists from bottom to top. A window
// that disappears during the loop is skipped, and a failed query gives an empty list.
std::vector<Window> XServer::WindowsOf(pid_t pid) const {
  std::vector<Window> windows;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return windows;
  Atom pidAtom = Intern(display_, "_NET_WM_PID");
  for (unsigned i = 0; i < count; ++i) {
    std::optional<std::string> owner = Property(display_, children[i], pidAtom, XA_CARDINAL);
    if (!owner || owner->size() < sizeof(long) || *reinterpret_cast<const long*>(owner->data()) != pid) continue;
    XWindowAttributes attributes;
    XErrorTrap trap(display_);
    if (XGetWindowAttributes(display_, children[i], &attributes) && !trap.Failed() &&
        attributes.map_state == IsViewable) {
      windows.push_back(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return windows;
}

std::string XServer::Title(Window window) const {
  return Property(display_, window, Intern(display_, "_NET_WM_NAME"), Intern(display_, "UTF8_STRING"))
      .value_or("");
}

std::pair<int, int> XServer::Size(Window window) const {
  XWindowAttributes attributes;
  XErrorTrap trap(display_);
  if (!XGetWindowAttributes(display_, window, &attributes) || trap.Failed()) return {0, 0};
  return {attributes.width, attributes.height};
}

Window XServer::TransientFor(Window window) const {
  Window owner = None;
  XErrorTrap trap(display_);
  if (!XGetTransientForHint(display_, window, &owner) || trap.Failed()) return None;
  return owner;
}

bool XServer::Exists(Window window) const {
  XWindowAttributes attributes;
  XErrorTrap trap(display_);
  XGetWindowAttributes(display_, window, &attributes);
  // Judges by the error alone, so a window that is unmapped but not destroyed still exists.
  return !trap.Failed();
}

void XServer::RequestClose(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(display_, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(Intern(display_, "WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // Nothing waits for the window to close; the caller has to poll for that.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void XServer::Destroy(Window window) const {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void XServer::AnnounceWindowManager() const {
  const Window root = DefaultRootWindow(display_);
  // Never mapped and not destroyed here: it has to outlive this call and goes away with the
  // connection. It names itself in the same property as the root, which lets clients tell a live
  // window from a stale id.
  Window check = XCreateSimpleWindow(display_, root, -1, -1, 1, 1, 0, 0, 0);
  const Atom checkAtom = Intern(display_, "_NET_SUPPORTING_WM_CHECK");
  for (const Window holder : {check, root})
    XChangeProperty(display_, holder, checkAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
  XChangeProperty(display_, root, Intern(display_, "_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace, nullptr, 0);
  XSync(display_, False);
}

void XServer::Grab() const {
  XGrabServer(display_);
  // Makes sure the grab is in force on return. Until Ungrab, anything that needs an answer to
  // another client, such as XdoTool, stalls.
  XSync(display_, False);
}

void XServer::Ungrab() const {
  XUngrabServer(display_);
  XSync(display_, False);
}

// Sends just the key, without modifiers: a keysym found on the shifted level of a key, such as
// XK_A, types the unshifted one.
void XServer::TypeKey(KeySym keysym) const {
  const KeyCode key = XKeysymToKeycode(display_, keysym);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  XSync(display_, False);
}

std::optional<std::string> XServer::Clipboard() const {
  Window requestor = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  Atom target = Intern(display_, "UTF8_STRING"), into = Intern(display_, "TALIX_TEST_CLIPBOARD");
  XConvertSelection(display_, Intern(display_, "CLIPBOARD"), target, into, requestor, CurrentTime);
  XFlush(display_);
  XEvent event;
  bool answered = WaitUntil([&] { return XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event); }, 5s);
  std::optional<std::string> text;
  // The owner stores the text in the requestor's property before it sends the notification. A
  // property of None means that there is no owner or that it refused the conversion.
  if (answered && event.xselection.property != None) text = Property(display_, requestor, into, AnyPropertyType);
  XDestroyWindow(display_, requestor);
  XSync(display_, False);
  return text;
}

void XServer::ClearClipboard() const {
  XSetSelectionOwner(display_, Intern(display_, "CLIPBOARD"), None, CurrentTime);
  XSync(display_, False);
}

// The first call subscribes, so make it before the action under test. The count is cumulative:
// with two bells after the first call, the next returns 2, and so does the one after it if no more
// ring.
int XServer::BellsRung() {
  if (xkbEvent_ < 0) {
    int major = XkbMajorVersion, minor = XkbMinorVersion, opcode, error;
    if (!XkbQueryExtension(display_, &opcode, &xkbEvent_, &error, &major, &minor)) return -1;
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(display_, False);
  }
  XSync(display_, False);
  XEvent event;
  // Takes only XKB events off the queue and leaves others in place. XKB uses one event code for
  // all its kinds, hence the second check of xkb_type.
  while (XCheckIfEvent(display_, &event, [](::Display*, XEvent* e, XPointer code) {
           return e->type == *reinterpret_cast<int*>(code) ? True : False;
         }, reinterpret_cast<XPointer>(&xkbEvent_))) {
    if (reinterpret_cast<XkbEvent&>(event).any.xkb_type == XkbBellNotify) ++bells_;
  }
  return bells_;
}

bool XdoTool(const XServer& server, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_t pid = Spawn(argv, "/", {"DISPLAY=" + server.DisplayName()}, "/dev/null");
  std::optional<int> code = WaitForExit(pid, 20s);
  if (!code) KillChild(pid);
  // An empty optional never equals 0, so a timeout counts as failure.
  return code == 0;
}

void XServer::MapKeysyms(const std::vector<KeySym>& keysyms) const {
  int first = 0, last = 0, perCode = 0;
  XDisplayKeycodes(display_, &first, &last);
  KeySym* map = XGetKeyboardMapping(display_, KeyCode(first), last - first + 1, &perCode);
  std::size_t next = 0;
  // Walks down from the highest keycode and takes those without any symbol. If they run out, the
  // remaining keysyms stay unmapped.
  for (int code = last; code >= first && next < keysyms.size(); --code) {
    // The table holds perCode entries per keycode: with first 8 and perCode 7, code 10 starts at
    // entry 14.
    const KeySym* syms = map + (code - first) * perCode;
    if (std::any_of(syms, syms + perCode, [](KeySym s) { return s != NoSymbol; })) continue;
    KeySym sym = keysyms[next++];
    XChangeKeyboardMapping(display_, code, 1, &sym, 1);
  }
  XFree(map);
  XSync(display_, False);
}

}  // namespace window_test
