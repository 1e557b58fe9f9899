// The real talix-window on an Xvfb of each test's own, typed at with
// xdotool. What the window shows is read back through its own selection:
// a drag over the view puts the text on the clipboard.

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "expected_text.h"
#include "report_form.h"
#include "test_files.h"
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace window_test {
namespace {

namespace fs = std::filesystem;

// A key as xdotool names it, or text typed as it stands.
struct Key {
  bool text;
  std::string value;
};
Key Text(std::string text) { return {true, std::move(text)}; }
Key Press(std::string name) { return {false, std::move(name)}; }
const Key Enter = Press("Return");

using Keys = std::vector<Key>;

using testfiles::ReadFile;

std::string ProgramPath() { return fs::canonical(TALIX_WINDOW).string(); }

// The screen text as the selection copies it: 25 lines without their
// trailing blanks, between them a line feed.
std::string ScreenOf(const std::vector<std::string>& lines) {
  std::string text;
  for (int i = 0; i < 25; ++i) {
    if (i > 0) text += '\n';
    if (i < static_cast<int>(lines.size())) text += lines[i];
  }
  return text;
}

// The main menu as the view shows it: without its trailing blanks.
const std::vector<std::string> MainMenu = {
    expected::Title().substr(0, expected::Title().size() - 2),
    std::string(expected::Choice.substr(0, expected::Choice.size() - 1)),
};

// What a listing holds for the line a, and the screen's end after it.
const std::string ListingOfA = "S : a\r\n\r\na|S\r\n-+-\r\n0|0\r\n1|1\r\n\r\n";
const std::string AfterTableOfA = "\nS : a\n\na|S\n-+-\n0|0\n1|1\n\nS :";

class TalixWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.DisplayName().empty()) << "Xvfb did not start";
    char pattern[] = "/tmp/talix-window-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    KillChild(pid_);
    fs::remove_all(dir_);
  }

  std::vector<std::string> Environment() const {
    return {"DISPLAY=" + server_.DisplayName(), "GDK_BACKEND=x11", "GDK_GL=disable",
            "NO_AT_BRIDGE=1", "WAYLAND_DISPLAY"};
  }

  // Starts the program, with `extra` in its environment, and waits for its
  // window.
  void Launch(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> environment = Environment();
    environment.insert(environment.end(), extra.begin(), extra.end());
    pid_ = Spawn({TALIX_WINDOW}, dir_, environment, Errors());
    ASSERT_TRUE(WaitUntil([&] { return !server_.WindowsOf(pid_).empty(); })) << "no window";
    window_ = server_.WindowsOf(pid_).front();
  }

  void Type(const Keys& keys, Window window = None) {
    std::string target = std::to_string(window == None ? window_ : window);
    ASSERT_TRUE(XdoTool(server_, {"windowfocus", "--sync", target}));
    for (const Key& key : keys) {
      if (key.text) {
        ASSERT_TRUE(XdoTool(server_, {"type", "--delay", "15", key.value}));
      } else {
        ASSERT_TRUE(XdoTool(server_, {"key", key.value}));
      }
    }
  }

  // Drags over the whole view and returns what the window puts on the
  // clipboard for it. The clipboard is let go of first, so that an older
  // copy is never taken for this one.
  std::string CopyViewOnce() {
    auto [width, height] = server_.Size(window_);
    std::string id = std::to_string(window_);
    server_.ClearClipboard();
    XdoTool(server_, {"mousemove", "--window", id, "6", "6", "mousedown", "1", "mousemove", "--window", id,
                      std::to_string(width - 30), std::to_string(height - 6), "mouseup", "1"});
    std::optional<std::string> copied;
    WaitUntil([&] { return (copied = server_.Clipboard()).has_value(); }, 3s);
    return copied.value_or("(nothing on the clipboard)");
  }

  // Copies the view again and again until `done` holds for the copy: the
  // window draws what the program wrote a moment later, and a drag in that
  // moment copies the screen half drawn.
  template <typename Condition>
  std::string CopyViewUntil(Condition done) {
    std::string copied;
    WaitUntil([&] { return done(copied = CopyViewOnce()); });
    return copied;
  }

  std::string CopyView(const std::string& expected) {
    return CopyViewUntil([&](const std::string& copied) { return copied == expected; });
  }

  // Copies the view once its last line that is not empty ends `tail`.
  std::string CopyViewEndingWith(const std::string& tail) {
    return CopyViewUntil([&](const std::string& copied) { return EndsWith(copied, tail); });
  }

  static bool EndsWith(const std::string& view, const std::string& tail) {
    return view.substr(0, view.find_last_not_of('\n') + 1).ends_with(tail);
  }

  // The program's second window, the message box, once it stands; None if
  // none comes.
  Window MessageBox() {
    Window box = None;
    WaitUntil([&] {
      for (Window w : server_.WindowsOf(pid_))
        if (w != window_) box = w;
      return box != None;
    });
    return box;
  }

  std::optional<int> ExitCode(std::chrono::milliseconds timeout = 10s) {
    std::optional<int> code = WaitForExit(pid_, timeout);
    if (code) pid_ = -1;
    return code;
  }

  std::string Errors() const { return dir_ + "/stderr"; }
  std::string Listing() const { return ReadFile(dir_ + "/out.lst"); }

  XServer server_;
  std::string dir_;
  pid_t pid_ = -1;
  Window window_ = None;
};

TEST(TalixWindowWithoutDisplay, SaysSoInOneLineAndFails) {
  char pattern[] = "/tmp/talix-window-no-display-XXXXXX";
  int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  pid_t pid = Spawn({TALIX_WINDOW}, "/", {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND=x11"}, pattern);
  std::optional<int> code = WaitForExit(pid, 10s);
  KillChild(pid);
  std::string errors = ReadFile(pattern);
  fs::remove(pattern);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_NE(*code, 0);
  EXPECT_EQ(errors, "talix-window: cannot open the display\n");
}

TEST_F(TalixWindow, IsTitledWithItsPathAndClosesAtTheExitKey) {
  Launch();
  EXPECT_EQ(server_.Title(window_), ProgramPath());
  EXPECT_EQ(CopyView(ScreenOf(MainMenu)), ScreenOf(MainMenu));
  Type({Text("x")});
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(server_.Exists(window_));
  EXPECT_EQ(ReadFile(Errors()), "");
}

// The top left of the selection's highlight in the window's left half: the
// first cell of a view copied whole. Glyphs are grey, the highlight is
// blue; text drawn over it is still bluer than it is red. (-1, -1) while
// no highlight is drawn: the window paints it a moment after the drag.
std::pair<int, int> HighlightOrigin(::Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {-1, -1};
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return {-1, -1};
  int left = -1, top = -1;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width / 2; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const int red = (pixel >> 16) & 0xFF, blue = pixel & 0xFF;
      if (blue < red + 64) continue;
      left = left < 0 ? x : std::min(left, x);
      if (top < 0) top = y;
    }
  }
  XDestroyImage(image);
  return {left, top};
}

// The window asks to be sized in whole character cells, 80 x 25 at least,
// and starts at that size; made larger, it shows the screen centred, with a
// black margin around the text either way.
TEST_F(TalixWindow, SizesInWholeCellsAndCentresTheScreen) {
  Launch();
  ASSERT_EQ(CopyView(ScreenOf(MainMenu)), ScreenOf(MainMenu));
  ::Display* display = server_.Connection();
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display, window_, &hints, &supplied));
  ASSERT_EQ(hints.flags & (PMinSize | PBaseSize | PResizeInc), PMinSize | PBaseSize | PResizeInc);
  ASSERT_GT(hints.width_inc, 1);
  ASSERT_GT(hints.height_inc, 1);
  EXPECT_EQ(hints.min_width, hints.base_width + 80 * hints.width_inc);
  EXPECT_EQ(hints.min_height, hints.base_height + 25 * hints.height_inc);
  EXPECT_EQ(server_.Size(window_), std::make_pair(hints.min_width, hints.min_height));

  std::pair<int, int> origin;
  ASSERT_TRUE(WaitUntil([&] { return (origin = HighlightOrigin(display, window_)).first >= 0; }))
      << "the copied view is not highlighted";
  EXPECT_GT(origin.first, 0);
  EXPECT_GT(origin.second, 0);
  XResizeWindow(display, window_, hints.min_width + 10 * hints.width_inc, hints.min_height + 6 * hints.height_inc);
  XSync(display, False);
  const std::pair<int, int> centred = {origin.first + 5 * hints.width_inc, origin.second + 3 * hints.height_inc};
  std::vector<std::pair<int, int>> seen;
  EXPECT_TRUE(WaitUntil([&] {
    const std::pair<int, int> now = HighlightOrigin(display, window_);
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    return now == centred;
  })) << "first cell seen at " << testing::PrintToString(seen) << " where "
      << testing::PrintToString(centred) << " was wanted; at 80 x 25 cells it was at "
      << testing::PrintToString(origin) << "; the window is "
      << testing::PrintToString(server_.Size(window_)) << " for cells of " << hints.width_inc << " x "
      << hints.height_inc;
  EXPECT_EQ(CopyView(ScreenOf(MainMenu)), ScreenOf(MainMenu));
  Type({Text("x")});
  EXPECT_EQ(ExitCode(), 0);
}

// The window carries the program's icon.
TEST_F(TalixWindow, HasAnIcon) {
  Launch();
  ::Display* display = server_.Connection();
  Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  EXPECT_TRUE(WaitUntil([&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool sized = false;
    if (XGetWindowProperty(display, window_, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data != nullptr) {
      const long* size = reinterpret_cast<const long*>(data);
      sized = type == XA_CARDINAL && count == 2 && size[0] >= 16 && size[1] >= 16;
    }
    if (data != nullptr) XFree(data);
    return sized;
  })) << "no icon of at least 16 x 16";
  Type({Text("x")});
  EXPECT_EQ(ExitCode(), 0);
}

// A key outside the menu rings the bell and shows nothing.
TEST_F(TalixWindow, RingsTheBellAndShowsNothingForIt) {
  Launch();
  ASSERT_EQ(server_.BellsRung(), 0);
  Type({Text("q1"), Press("Escape")});
  EXPECT_TRUE(WaitUntil([&] { return server_.BellsRung() == 3; }, 5s)) << server_.BellsRung();
  EXPECT_EQ(CopyView(ScreenOf(MainMenu)), ScreenOf(MainMenu));
  EXPECT_EQ(server_.BellsRung(), 3);
  Type({Text("x")});
  EXPECT_EQ(ExitCode(), 0);
}

// Ctrl-C is an ordinary key: at the help screen's pause it brings back the
// main menu, on a cleared screen.
TEST_F(TalixWindow, ShowsTheHelpScreenAndCtrlCReturnsToTheMenu) {
  Launch();
  Type({Text("h")});
  std::vector<std::string> help = {MainMenu[0], MainMenu[1] + " H"};
  help.insert(help.end(), expected::HelpLines.begin(), expected::HelpLines.end());
  help.push_back(expected::Pause);
  EXPECT_EQ(CopyView(ScreenOf(help)), ScreenOf(help));
  Type({Press("ctrl+c")});
  EXPECT_EQ(CopyView(ScreenOf(MainMenu)), ScreenOf(MainMenu));
  Type({Text("x")});
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(ReadFile(Errors()), "");
}

// Backspace walks back across the wrap at column 80 and blanks what it
// takes back; the line that reaches the program is the one shown.
TEST_F(TalixWindow, EditsALineAcrossTheWrap) {
  Launch();
  std::string pairs;
  for (int i = 0; i < 45; ++i) pairs += "a+";
  Type({Text("e"), Text(pairs)});
  for (int i = 0; i < 21; ++i) Type({Press("BackSpace")});
  Type({Text("+b"), Enter});
  std::vector<std::string> screen = {
      MainMenu[0], MainMenu[1] + " E", "S : " + pairs.substr(0, 69) + "+b", "",
      "ab|S", "--+-", "00|0", "01|1", "10|1", "11|1", "", "S :"};
  EXPECT_EQ(CopyView(ScreenOf(screen)), ScreenOf(screen));
}

// A dead key and the key after it give one character: the grave accent,
// the language's other not, on keyboards where it is a dead key.
TEST_F(TalixWindow, ComposesADeadKeyWithTheNextKey) {
  Launch();
  Type({Text("e"), Text("a"), Press("dead_grave"), Press("space"), Enter});
  std::vector<std::string> screen = {
      MainMenu[0], MainMenu[1] + " E", "S : a`", "", "a|S", "-+-", "0|1", "1|0", "", "S :"};
  EXPECT_EQ(CopyView(ScreenOf(screen)), ScreenOf(screen));
}

// A character beyond Latin-1 reaches the program as the stand-in, shown
// where it was typed and reported there; a Latin-1 letter stays itself.
TEST_F(TalixWindow, CharactersBeyondLatin1AreTheStandIn) {
  server_.MapKeysyms({0x20ac /* EuroSign */, 0x1002228 /* U+2228, logical or */, 0xe9 /* eacute */});
  Launch();
  Type({Text("e"), Text("a\u20ACb"), Enter, Text("a\u2228b"), Enter, Text("a\u00E9b"), Enter});
  const std::vector<std::string> report = {"     ^", "invalid character"};
  std::vector<std::string> screen = {MainMenu[0], MainMenu[1] + " E"};
  for (const char* shown : {"S : a\u00A4b", "S : a\u00A4b", "S : a\u00E9b"}) {
    screen.push_back(shown);
    screen.insert(screen.end(), report.begin(), report.end());
  }
  screen.push_back("S :");
  EXPECT_EQ(CopyView(ScreenOf(screen)), ScreenOf(screen));
  Type({Enter, Text("x")});
  EXPECT_EQ(ExitCode(), 0);
}

// The cursor and page keys, Home and End move the view over the history
// and reach the program not at all (Up would be the H of help).
TEST_F(TalixWindow, ScrollKeysMoveTheViewAndNeverReachTheProgram) {
  Launch();
  Type({Text("e")});
  for (const char* line : {"a", "b", "c", "d", "e", "f"}) Type({Text(line), Enter});
  std::string last = "\nf|S\n-+-\n0|0\n1|1\n\nS :";
  std::string bottom = CopyViewEndingWith(last);
  ASSERT_TRUE(bottom.ends_with(last)) << bottom;
  Type({Press("Home")});
  std::string top = CopyViewUntil([&](const std::string& copied) { return copied != bottom; });
  EXPECT_EQ(top.substr(0, top.find("\n\n")), MainMenu[0] + "\n" + MainMenu[1] + " E\nS : a") << top;
  Type({Press("Page_Down"), Press("Up"), Press("Down"), Press("Left"), Press("F1"), Press("Delete")});
  Type({Press("End")});
  EXPECT_EQ(CopyView(bottom), bottom);
  Type({Enter, Press("Up"), Press("Home"), Press("Page_Up"), Press("Down"), Text("x")});
  EXPECT_EQ(ExitCode(), 0);
}

// Ctrl-Break: the listing is closed at once, the window stays inactive and
// takes no keys, and closing it ends the program with 255.
class CtrlBreak : public TalixWindow, public testing::WithParamInterface<const char*> {};

// Ctrl-Pause, and Ctrl-\ for keyboards without Pause or Break.
TEST_P(CtrlBreak, LeavesAnInactiveWindowUntilItIsClosed) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  Type({Press(GetParam())});
  std::string inactive = "(Inactive " + ProgramPath() + ")";
  EXPECT_TRUE(WaitUntil([&] { return server_.Title(window_) == inactive; })) << server_.Title(window_);
  EXPECT_EQ(Listing(), ListingOfA);
  Type({Text("x"), Enter});
  // The view answers a copy after the keys: they are handled, and ended nothing.
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  EXPECT_EQ(ExitCode(0ms), std::nullopt) << "ended before its window was closed";
  EXPECT_EQ(server_.Title(window_), inactive);
  server_.RequestClose(window_);
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_FALSE(server_.Exists(window_));
}

INSTANTIATE_TEST_SUITE_P(TalixWindow, CtrlBreak, testing::Values("ctrl+Pause", "ctrl+backslash"),
                         [](const auto& info) { return info.index == 0 ? "CtrlPause" : "CtrlBackslash"; });

// Every way the program is ended from outside while it waits for a line:
// the listing is closed first, complete, and the exit code is 255.
struct WayOutCase {
  std::string name;
  void (*leave)(XServer& server, pid_t pid, Window window);
};

void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

class WayOut : public TalixWindow, public testing::WithParamInterface<WayOutCase> {};

TEST_P(WayOut, ClosesTheListingAndEndsWith255) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  GetParam().leave(server_, pid_, window_);
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_EQ(Listing(), ListingOfA);
}

// The signals: SIGTERM, and every other whose default would end the process.
INSTANTIATE_TEST_SUITE_P(
    TalixWindow, WayOut,
    testing::Values(WayOutCase{"CloseRequest", [](XServer& x, pid_t, Window w) { x.RequestClose(w); }},
                    WayOutCase{"DestroyedFromOutside", [](XServer& x, pid_t, Window w) { x.Destroy(w); }},
                    WayOutCase{"LostDisplay", [](XServer& x, pid_t, Window) { x.Stop(); }},
                    WayOutCase{"SIGTERM", [](XServer&, pid_t pid, Window) { kill(pid, SIGTERM); }},
                    WayOutCase{"SIGQUIT", [](XServer&, pid_t pid, Window) { kill(pid, SIGQUIT); }},
                    WayOutCase{"SIGUSR1", [](XServer&, pid_t pid, Window) { kill(pid, SIGUSR1); }},
                    WayOutCase{"SIGALRM", [](XServer&, pid_t pid, Window) { kill(pid, SIGALRM); }},
                    WayOutCase{"SIGRTMIN", [](XServer&, pid_t pid, Window) { kill(pid, SIGRTMIN); }}),
    [](const auto& info) { return info.param.name; });

// Whether the process sleeps: it waits, for a key or for the X server.
bool Asleep(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'S';
}

// The server grabbed while it lives.
class ServerGrab {
 public:
  explicit ServerGrab(const XServer& server) : server_(server) { server_.Grab(); }
  ~ServerGrab() { server_.Ungrab(); }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  const XServer& server_;
};

// The window destroyed from outside while a table is drawn: the program's
// drawing requests on it come after it is gone, and their errors end the
// run as the loss of the window does, the listing closed first. The server
// is grabbed while the program pages on to the table's third page and draws
// it: its requests wait there until the window is gone.
TEST_F(TalixWindow, DestroyedWhileATableIsDrawnClosesTheListingAndEndsWith255) {
  server_.AnnounceWindowManager();
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text(expected::ParityLine), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(expected::Pause), expected::Pause));
  const std::string listed = "S : " + expected::ParityLine + "\r\n";
  const std::string twoPages = listed + expected::ParityPage(0) + expected::ParityPage(1);
  {
    const ServerGrab grab(server_);
    server_.TypeKey(XK_Return);
    server_.TypeKey(XK_Return);
    // Past the second page the program writes the third, draws it and sleeps.
    ASSERT_TRUE(WaitUntil([&] { return Listing().starts_with(twoPages) && Asleep(pid_); }))
        << "not at the third page: listed " << Listing().size() << " bytes";
    server_.Destroy(window_);
  }
  EXPECT_EQ(ExitCode(), 255) << ReadFile(Errors());
  EXPECT_EQ(Listing(), twoPages + expected::ParityPage(2));
}

// A listing on /dev/full fails when it is closed at the end of the run:
// the report comes in a modal box over the window, and the exit code is
// the error number once the box is dismissed.
TEST_F(TalixWindow, AFailedListingShowsTheReportInAMessageBox) {
  Launch();
  Type({Text("lf"), Text("/dev/full"), Enter, Text("e"), Text("a"), Enter, Enter, Text("x")});
  const Window box = MessageBox();
  ASSERT_NE(box, Window(None)) << "no message box";
  EXPECT_EQ(server_.Title(box), "Runtime error");
  EXPECT_EQ(server_.TransientFor(box), window_);
  EXPECT_EQ(ExitCode(0ms), std::nullopt) << "ended before the box was dismissed";
  Type({Enter}, box);
  EXPECT_EQ(ExitCode(), 101);
}

class SignalAtTheMessageBox : public TalixWindow, public testing::WithParamInterface<int> {};

// A signal while the box waits for the user ends the program at once, with
// the error's number; the report goes to standard error instead.
TEST_P(SignalAtTheMessageBox, EndsTheProgramWithTheErrorsNumber) {
  Launch();
  Type({Text("lf"), Text("/dev/full"), Enter, Text("e"), Text("a"), Enter, Enter, Text("x")});
  ASSERT_NE(MessageBox(), Window(None)) << "no message box";
  kill(pid_, GetParam());
  EXPECT_EQ(ExitCode(), 101);
  const std::string errors = ReadFile(Errors());
  EXPECT_EQ(errors.size(), report::Length + 1) << errors;
  EXPECT_EQ(report::Number(errors.substr(0, report::Length)), 101) << errors;
}

INSTANTIATE_TEST_SUITE_P(TalixWindow, SignalAtTheMessageBox, testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The break closes the listing first; when that close fails, its report
// comes in the box and its number is the exit code, not 255.
TEST_F(TalixWindow, AFailedCloseAtABreakShowsTheReportInstead) {
  Launch();
  Type({Text("lf"), Text("/dev/full"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  Type({Press("ctrl+Pause")});
  const Window box = MessageBox();
  ASSERT_NE(box, Window(None)) << "no message box";
  EXPECT_EQ(server_.Title(box), "Runtime error");
  server_.RequestClose(box);
  EXPECT_EQ(ExitCode(), 101);
}

enum class PrinterWayOut { CloseRequest, Sigterm, Break };

class TalixWindowWaitingForPrinter : public TalixWindow, public testing::WithParamInterface<PrinterWayOut> {
 protected:
  // A stand-in lp first on PATH that never ends; the test ends it.
  std::vector<std::string> NeverEndingPrinter() {
    fs::create_directories(dir_ + "/bin");
    testfiles::WriteFile(dir_ + "/bin/lp", "#!/bin/sh\necho $$ > " + dir_ + "/lppid\nexec sleep 60\n");
    fs::permissions(dir_ + "/bin/lp", fs::perms::owner_all);
    return {"PATH=" + dir_ + "/bin:/usr/bin:/bin"};
  }

  void TearDown() override {
    const std::string lp = ReadFile(dir_ + "/lppid");
    if (!lp.empty()) kill(std::stoi(lp), SIGKILL);
    TalixWindow::TearDown();
  }
};

// At the exit key the program waits for lp to end, and lp never does: it
// says so under the menu, and the window still takes its events, so that a
// close request or SIGTERM ends the program at once with 255 and the window
// goes; a break leaves it inactive until it is closed.
TEST_P(TalixWindowWaitingForPrinter, StaysAliveAndEndsAtACloseOrSignal) {
  Launch(NeverEndingPrinter());
  Type({Text("l"), Text("p"), Text("e"), Text("a"), Enter, Enter, Text("x")});
  const std::string waiting = MainMenu[1] + " X\nTALIX waits for the print spooler; Ctrl-\\ leaves.";
  EXPECT_EQ(CopyViewEndingWith(waiting), ScreenOf({"TALIX v" TALIX_VERSION "  Listing : printer", MainMenu[1] + " X",
                                                   "TALIX waits for the print spooler; Ctrl-\\ leaves."}));
  EXPECT_EQ(ExitCode(0ms), std::nullopt) << "ended without waiting for lp";
  switch (GetParam()) {
    case PrinterWayOut::CloseRequest: server_.RequestClose(window_); break;
    case PrinterWayOut::Sigterm: kill(pid_, SIGTERM); break;
    case PrinterWayOut::Break:
      Type({Press("ctrl+Pause")});
      EXPECT_TRUE(WaitUntil([&] { return server_.Title(window_) == "(Inactive " + ProgramPath() + ")"; }, 5s));
      server_.RequestClose(window_);
      break;
  }
  EXPECT_EQ(ExitCode(5s), 255);
  EXPECT_FALSE(server_.Exists(window_));
}

INSTANTIATE_TEST_SUITE_P(Ways, TalixWindowWaitingForPrinter,
                         testing::Values(PrinterWayOut::CloseRequest, PrinterWayOut::Sigterm, PrinterWayOut::Break),
                         [](const auto& info) -> std::string {
                           switch (info.param) {
                             case PrinterWayOut::CloseRequest: return "CloseRequest";
                             case PrinterWayOut::Sigterm: return "Sigterm";
                             case PrinterWayOut::Break: return "Break";
                           }
                           return "";
                         });

#ifdef TALIX_TERMINAL

// Runs the terminal build on a pseudo-terminal with `keys` typed once its
// main menu stands, and gives its exit code.
std::optional<int> RunTerminalTalix(const std::string& dir, const Keys& keys) {
  int master = -1;
  pid_t pid = SpawnOnTerminal({TALIX_TERMINAL}, dir, master);
  std::string shown, typed;
  for (const Key& key : keys) {
    if (key.text) typed += key.value;
    else if (key.value == "Return") typed += '\r';
    else if (key.value == "BackSpace") typed += '\x7f';
    else if (key.value == "ctrl+c") typed += '\x03';
  }
  bool sent = false;
  std::optional<int> code;
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!(code = WaitForExit(pid, 0ms)) && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    char buffer[4096];
    ssize_t got = 0;
    if (poll(&ready, 1, 20) > 0 && (got = read(master, buffer, sizeof buffer)) > 0) shown.append(buffer, got);
    if (!sent && shown.find("E<x>it : ") != std::string::npos) {
      sent = write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
    }
  }
  KillChild(pid);
  close(master);
  return code;
}

// The same keys give the same listing in both builds, byte for byte.
TEST_F(TalixWindow, ListsASessionAsTheTerminalBuildDoes) {
  Keys session = {Text("l"), Text("f"), Text("out.lst"), Enter, Text("e"), Text("a+c"), Press("BackSpace"), Text("b"),
                  Enter, Text("a*b?"), Enter, Text("a+a'?"), Enter, Text("(a"), Enter, Text("abcdefgh"), Enter,
                  Enter, Press("ctrl+c"), Text("x?"), Enter, Enter, Text("x")};
  std::string terminalDir = dir_ + "/terminal";
  fs::create_directory(terminalDir);
  ASSERT_EQ(RunTerminalTalix(terminalDir, session), 0);
  std::string expected = ReadFile(terminalDir + "/out.lst");
  ASSERT_EQ(expected.substr(0, 9), "S : a+b\r\n");

  Launch();
  Type(session);
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Listing(), expected);
}

#endif

}  // namespace
}  // namespace window_test
