// The real talix-window on an Xvfb of each test's own, typed at with
// xdotool. What the window shows is read back through its own selection:
// a drag over the view puts the text on the clipboard.

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "expected_text.h"
#include "x_session.h"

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

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

const std::vector<std::string> MainMenu = {
    "TALIX v4.2  Listing : off",
    "<H>elp  <E>xpression  <L>ist  E<x>it :",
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

  // Drags over the whole view and reads the clipboard until `done` holds
  // for it (the window takes the clipboard a moment after the drag).
  template <typename Condition>
  std::string CopyViewUntil(Condition done) {
    auto [width, height] = server_.Size(window_);
    std::string id = std::to_string(window_);
    std::string copied;
    XdoTool(server_, {"mousemove", "--window", id, "6", "6", "mousedown", "1", "mousemove", "--window", id,
                      std::to_string(width - 30), std::to_string(height - 6), "mouseup", "1"});
    WaitUntil([&] {
      copied = server_.Clipboard().value_or("(nothing on the clipboard)");
      return done(copied);
    }, 3s);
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
  std::vector<std::string> help = {"TALIX v4.2  Listing : off", "<H>elp  <E>xpression  <L>ist  E<x>it : H"};
  help.insert(help.end(), expected::HelpLines.begin(), expected::HelpLines.end());
  help.push_back(" Press CR:");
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
TEST_F(TalixWindow, CtrlBreakLeavesAnInactiveWindowUntilItIsClosed) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  Type({Press("ctrl+Pause")});
  std::string inactive = "(Inactive " + ProgramPath() + ")";
  EXPECT_TRUE(WaitUntil([&] { return server_.Title(window_) == inactive; })) << server_.Title(window_);
  EXPECT_EQ(Listing(), ListingOfA);
  Type({Text("x"), Enter, Press("Page_Up")});
  EXPECT_EQ(ExitCode(500ms), std::nullopt) << "ended before its window was closed";
  EXPECT_EQ(server_.Title(window_), inactive);
  server_.RequestClose(window_);
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_FALSE(server_.Exists(window_));
}

TEST_F(TalixWindow, ClosingTheWindowWhileItWaitsEndsWith255) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  server_.RequestClose(window_);
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_EQ(Listing(), ListingOfA);
  EXPECT_FALSE(server_.Exists(window_));
}

TEST_F(TalixWindow, AWindowDestroyedFromOutsideEndsTheProgram) {
  Launch();
  Type({Text("e")});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(" E\nS :"), " E\nS :"));
  server_.Destroy(window_);
  EXPECT_EQ(ExitCode(), 255);
}

// A signal to end, or the display going away, ends the program like a
// closed window: the listing is closed first, and the exit code is 255.
TEST_F(TalixWindow, ATerminationSignalEndsWith255) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  kill(pid_, SIGTERM);
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_EQ(Listing(), ListingOfA);
}

class TalixWindowSignalled : public TalixWindow, public testing::WithParamInterface<int> {};

// Every other signal that would end the process ends it the same way.
TEST_P(TalixWindowSignalled, EndsWith255AndTheListingClosed) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  kill(pid_, GetParam());
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_EQ(Listing(), ListingOfA);
}

INSTANTIATE_TEST_SUITE_P(Signals, TalixWindowSignalled, testing::Values(SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN),
                         [](const auto& info) { return "Signal" + std::to_string(info.param); });

TEST_F(TalixWindow, LosingTheDisplayEndsWith255) {
  Launch();
  Type({Text("lf"), Text("out.lst"), Enter, Text("e"), Text("a"), Enter});
  ASSERT_TRUE(EndsWith(CopyViewEndingWith(AfterTableOfA), AfterTableOfA));
  server_.Stop();
  EXPECT_EQ(ExitCode(), 255);
  EXPECT_EQ(Listing(), ListingOfA);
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
  EXPECT_EQ(ExitCode(500ms), std::nullopt) << "ended before the box was dismissed";
  Type({Enter}, box);
  EXPECT_EQ(ExitCode(), 101);
}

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

enum class WayOut { CloseRequest, Sigterm, Break };

class TalixWindowWaitingForPrinter : public TalixWindow, public testing::WithParamInterface<WayOut> {
 protected:
  // A stand-in lp first on PATH that never ends; the test ends it.
  std::vector<std::string> NeverEndingPrinter() {
    fs::create_directories(dir_ + "/bin");
    std::ofstream(dir_ + "/bin/lp") << "#!/bin/sh\necho $$ > " << dir_ << "/lppid\nexec sleep 60\n";
    fs::permissions(dir_ + "/bin/lp", fs::perms::owner_all);
    return {"PATH=" + dir_ + "/bin:/usr/bin:/bin"};
  }

  void TearDown() override {
    const std::string lp = ReadFile(dir_ + "/lppid");
    if (!lp.empty()) kill(std::stoi(lp), SIGKILL);
    TalixWindow::TearDown();
  }
};

// At the exit key the program waits for lp to end, and lp never does: the
// window still takes its events, so that a close request or SIGTERM ends
// the program at once with 255 and the window goes; a break leaves it
// inactive until it is closed.
TEST_P(TalixWindowWaitingForPrinter, StaysAliveAndEndsAtACloseOrSignal) {
  Launch(NeverEndingPrinter());
  Type({Text("l"), Text("p"), Text("e"), Text("a"), Enter, Enter, Text("x")});
  EXPECT_EQ(ExitCode(300ms), std::nullopt) << "ended without waiting for lp";
  switch (GetParam()) {
    case WayOut::CloseRequest: server_.RequestClose(window_); break;
    case WayOut::Sigterm: kill(pid_, SIGTERM); break;
    case WayOut::Break:
      Type({Press("ctrl+Pause")});
      EXPECT_TRUE(WaitUntil([&] { return server_.Title(window_) == "(Inactive " + ProgramPath() + ")"; }, 5s));
      server_.RequestClose(window_);
      break;
  }
  EXPECT_EQ(ExitCode(5s), 255);
  EXPECT_FALSE(server_.Exists(window_));
}

INSTANTIATE_TEST_SUITE_P(Ways, TalixWindowWaitingForPrinter,
                         testing::Values(WayOut::CloseRequest, WayOut::Sigterm, WayOut::Break),
                         [](const auto& info) -> std::string {
                           switch (info.param) {
                             case WayOut::CloseRequest: return "CloseRequest";
                             case WayOut::Sigterm: return "Sigterm";
                             case WayOut::Break: return "Break";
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
