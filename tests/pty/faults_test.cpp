// Faults on the real talix: every way out of a run and the terminal mode it
// leaves, crashes and a stop from outside, the listing on disk after each,
// refused and full disks, failing and hanging printers (a stand-in lp first
// on PATH), screens and listings that stop taking output, inherited signal
// dispositions and closed standard streams, a huge paste, random piped
// input and a terminal resized during a table.

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "expected_text.h"
#include "pty_harness.h"
#include "report_form.h"

namespace fs = std::filesystem;

namespace {

using expected::Bits;
using expected::Lines;
using expected::ParityLine;
using expected::ParityPage;
using pty::PtySession;

const std::string& kClear = expected::ClearScreen;
const std::string kChoice(expected::Choice);
const std::string& kPause = expected::Pause;
const std::string kBreak = "\x1c";  // Ctrl-\ on the keyboard
const std::string kLeft = "\x1b[D";
const std::string kListingMenu = "L\r\n" + expected::ListingMenu();

// The main menu with `listing` in its title line; piped, nothing clears.
std::string Menu(const std::string& listing, bool cleared = true) {
  return (cleared ? kClear : "") + expected::Menu(listing);
}

const std::string kMenu = Menu("off");

// From the first menu to the menu that shows the listing in file `name`.
std::string ListTo(const std::string& name, bool cleared = true) {
  return Menu("off", cleared) + kListingMenu + "F\r\nListing file : " + name + "\r\n" + Menu(name, cleared);
}

std::string ListToPrinter() { return kMenu + kListingMenu + "P\r\n" + Menu("printer"); }

const std::string& kTableOfAPlusB = expected::TableOfAPlusB;
const std::string kListedAPlusB = "S : a+b\r\n" + kTableOfAPlusB;
const std::string kTableOfA = Lines({"", "a|S", "-+-", "0|0", "1|1", ""});
// A table of 65,536 rows, far more than any pipe holds.
const std::string kLongLine = "abcdefghijklmnop";

// However the program is kept waiting, a way out ends it within this.
constexpr std::chrono::seconds kEndBound{5};

// The one-page table of a conjunction of `letters`, `blocks` blocks a line:
// block c of line r shows the assignment c * rows + r.
std::string ConjunctionTable(const std::string& letters, unsigned blocks) {
  const int n = int(letters.size());
  const unsigned all = (1u << n) - 1, rows = (all + 1) / blocks;
  std::string header, separator, text;
  for (unsigned c = 0; c < blocks; ++c) {
    header += (c ? " " : "") + letters + "|S";
    separator += (c ? " " : "") + std::string(n, '-') + "+-";
  }
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < blocks; ++c) {
      const unsigned assignment = c * rows + r;
      text += (c ? " " : "") + Bits(assignment, n) + "|" + (assignment == all ? "1" : "0");
    }
    text += "\r\n";
  }
  return Lines({"", header, separator}) + text + "\r\n";
}

// The output `before`, then the run-time error report of `number` (at any
// place) and a line end, and nothing else.
::testing::AssertionResult IsOutputWithReport(const std::string& output, const std::string& before,
                                              int number) {
  if (output.size() == before.size() + report::Length + 2 && output.starts_with(before) &&
      report::EndsWith(output, before, number))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got\n"
                                       << pty::Visible(output) << "\nexpected\n"
                                       << pty::Visible(before) << "Runtime error " << number
                                       << " at XXXX:YYYY.\\x0d\\x0a";
}

// Whether the process `pid` has ended (a zombie until it is reaped).
bool HasEnded(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string field;
  for (int i = 0; i < 3 && stat >> field; ++i) {
  }
  return !stat || field == "Z";
}

using testfiles::DescriptorTarget;
using testfiles::HoldsDescriptorTo;

// One talix on a fresh 80 x 25 terminal, working in a scratch directory.
class Faults : public testing::Test {
 protected:
  void Start(const std::vector<std::string>& environment = pty::DefaultEnvironment(),
             const pty::ChildSetup& setup = {}) {
    session_.emplace(TALIX_BINARY, environment, Dir().string(), setup);
    Type("", kChoice);  // in raw mode from here on: nothing typed is echoed twice
  }

  // talix on the terminal, started by bash with `redirection` applied to
  // it (a standard stream closed or sent elsewhere), leaving its pid in "pid".
  void StartRedirected(const std::string& redirection,
                       const std::vector<std::string>& environment = pty::DefaultEnvironment(),
                       const pty::ChildSetup& setup = {}) {
    session_.emplace(pty::RedirectedProgram(Dir(), TALIX_BINARY, redirection), environment, Dir().string(), setup);
  }

  void Type(const std::string& keys, const std::string& answer) {
    session_->Send(keys);
    ASSERT_TRUE(session_->ReadUntil(answer))
        << "no " << pty::Visible(answer) << " in\n" << pty::Visible(session_->Output());
  }

  // Types `keys`, then sends `signal` unless it is 0.
  void Leave(const std::string& keys, int signal) {
    session_->Send(keys);
    if (signal) session_->Signal(signal);
  }

  void ExpectModeRestored() {
    EXPECT_TRUE(pty::SameMode(session_->ModeNow(), session_->ModeBefore()))
        << "now    " << pty::DescribeMode(session_->ModeNow()) << "\nbefore "
        << pty::DescribeMode(session_->ModeBefore());
  }

  // The run ends with `code`, having shown exactly `output` (then the report
  // of `code` when it is not 0 or 255), and the terminal has its mode back.
  void ExpectEnd(int code, const std::string& output) {
    const int exitCode = session_->WaitForExit();
    ExpectModeRestored();
    ASSERT_EQ(exitCode, code) << pty::Visible(session_->Output());
    if (code == 0 || code == 255)
      EXPECT_EQ(session_->Output(), output) << pty::Visible(session_->Output());
    else
      EXPECT_TRUE(IsOutputWithReport(session_->Output(), output, code));
  }

  const fs::path& Dir() const { return dir_.Path(); }
  std::string File(const char* name) const { return pty::ReadFile(Dir() / name); }

  pty::ScratchDirectory dir_;
  std::optional<PtySession> session_;
};

// --- Every way out, and the mode it leaves -----------------------------------

struct WayOutCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> steps;  // keys, then the answer
  std::string keys;                                        // then typed,
  int signal;                                              // or sent
  int code;
  std::string output;  // before the report, for a code other than 0 and 255
};

void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

std::vector<WayOutCase> WayOutCases() {
  const std::string help = expected::HelpScreen();
  const std::string atAPause = "E\r\nS : " + ParityLine + "\r\n" + ParityPage(0) + kPause;
  std::vector<WayOutCase> cases = {
      // The last menu with its echoed X stays: nothing is cleared after it.
      {"UpperX", {}, "X", 0, 0, kMenu + "X\r\n"},
      {"LowerX", {}, "x", 0, 0, kMenu + "X\r\n"},
      {"BreakAtTheMenu", {}, kBreak, 0, 255, kMenu + "^C\r\n"},
      {"BreakInALine", {{"e", "S : "}, {"a+b", "a+b"}}, kBreak, 0, 255, kMenu + "E\r\nS : a+b^C\r\n"},
      {"BreakAtTheHelpPause", {{"h", kPause}}, kBreak, 0, 255, kMenu + "H\r\n" + help + "^C\r\n"},
      {"BreakAtATablePause", {{"e", "S : "}, {ParityLine + "\r", kPause}}, kBreak, 0, 255,
       kMenu + atAPause + "^C\r\n"},
      // The 128th byte of the listing is the last digit of the line 1100|0.
      {"FullDiskAtAWrite", {{"lf/dev/full\r", Menu("/dev/full")}}, "eabcd\r", 0, 101,
       ListTo("/dev/full") + "E\r\nS : abcd\r\n" + ConjunctionTable("abcd", 1).substr(0, 128 - 10)},
      {"FullDiskAtTheClose", {{"lf/dev/full\r", Menu("/dev/full")}}, "ea\r\rx", 0, 101,
       ListTo("/dev/full") + "E\r\nS : a\r\n" + kTableOfA + "S : \r\n" + Menu("/dev/full") + "X\r\n"},
      // A console end closes the listing first; that close can fail too. The
      // break waits for the prompt after the table, not the one before it.
      {"FullDiskAtTheCloseOfABreak", {{"lf/dev/full\r", Menu("/dev/full")}, {"ea\r", kTableOfA + "S : "}}, kBreak,
       0, 101, ListTo("/dev/full") + "E\r\nS : a\r\n" + kTableOfA + "S : ^C\r\n"},
  };
  for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    const std::string name = sigabbrev_np(signal);
    cases.push_back({name + "AtTheMenu", {}, "", signal, 255, kMenu + "^C\r\n"});
    cases.push_back({name + "InALine", {{"e", "S : "}, {"a+" + kLeft, "\r\x1b[5C"}}, "", signal, 255,
                     kMenu + "E\r\nS : a+\r\x1b[5C^C\r\n"});
    cases.push_back({name + "AtATablePause", {{"e", "S : "}, {ParityLine + "\r", kPause}}, "", signal, 255,
                     kMenu + atAPause + "^C\r\n"});
  }
  return cases;
}

class WayOut : public Faults, public testing::WithParamInterface<WayOutCase> {};

TEST_P(WayOut, EndsWithItsCodeAndRestoresTheMode) {
  const WayOutCase& c = GetParam();
  Start();
  for (const auto& [keys, answer] : c.steps) Type(keys, answer);
  Leave(c.keys, c.signal);
  ExpectEnd(c.code, c.output);
}

INSTANTIATE_TEST_SUITE_P(Faults, WayOut, testing::ValuesIn(WayOutCases()),
                         [](const auto& info) { return info.param.name; });

// Ctrl-Break does not wait its turn behind keys typed before it: the
// program ends at its next screen write, here the menu's echo.
TEST_F(Faults, BreakTypedAheadEndsAtTheNextWrite) {
  Start();
  session_->SendAhead("ea+b\r" + kBreak);
  ExpectEnd(255, kMenu + "^C\r\n");
}

// --- Crashes, and a stop from outside ----------------------------------------

class Crash : public Faults, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    rlimit noCore{};
    getrlimit(RLIMIT_CORE, &noCore);
    noCore.rlim_cur = 0;  // the program inherits it: no core files from the test
    setrlimit(RLIMIT_CORE, &noCore);
  }
};

// SIGABRT and SIGILL (the sanitizers leave these two to the program), and
// XCPU (a CPU time limit), SYS (a seccomp sandbox) and TRAP.
TEST_P(Crash, RestoresTheModeAndEndsByTheSignal) {
  Start();
  session_->Signal(GetParam());
  EXPECT_EQ(session_->WaitForExit(), 128 + GetParam());
  EXPECT_EQ(session_->Output(), kMenu);
  ExpectModeRestored();
}

INSTANTIATE_TEST_SUITE_P(Faults, Crash, testing::Values(SIGABRT, SIGILL, SIGXCPU, SIGSYS, SIGTRAP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

using pty::BecomesRaw;

// Under a job shell, as `kill -TSTP` and `fg` in a user's shell: while
// stopped the terminal is back in its own mode, and raw again once continued.
TEST_F(Faults, StopFromOutsideHandsTheTerminalBackUntilContinued) {
  auto environment = pty::DefaultEnvironment();
  environment.push_back(std::string("JOB_COMMAND=") + TALIX_BINARY);
  session_.emplace(TALIX_JOB_SHELL, environment, Dir().string());
  ASSERT_TRUE(session_->ReadUntil(kMenu));
  ASSERT_TRUE(BecomesRaw(*session_));
  session_->Signal(SIGUSR1);  // the shell stops talix
  ASSERT_TRUE(session_->ReadUntil("[stopped]\r\n"));
  ExpectModeRestored();
  session_->Send("\r");  // the shell's "fg"; echoed in the terminal's own mode
  ASSERT_TRUE(BecomesRaw(*session_));
  session_->Send("x");
  ExpectEnd(0, kMenu + "[stopped]\r\n\r\n\r" + kChoice + "X\r\n");
}

struct LostScreenCase {
  const char* name;
  std::string redirection;  // of talix's standard output, in bash
  rlim_t fileSizeLimit;
  std::size_t screenSize;  // what reaches the screen file
};

void PrintTo(const LostScreenCase& c, std::ostream* os) { *os << c.name; }

class LostScreen : public Faults, public testing::WithParamInterface<LostScreenCase> {};

// The keyboard is the terminal, the screen a file that reaches its size
// limit or a pipe whose reader has gone: the failed screen write ends the
// run like a hang-up, with 255, the listing closed complete and the
// terminal's mode given back, not killed by SIGXFSZ or SIGPIPE. (A write
// that returns 0 is the in-process tests' case.)
TEST_P(LostScreen, EndsTheRunWithTheListingClosedAndTheModeBack) {
  const LostScreenCase& c = GetParam();
  StartRedirected(c.redirection, pty::DefaultEnvironment(), pty::ChildSetup{c.fileSizeLimit, {}, {}});
  // Nothing to read on the terminal: keys wait for raw mode, or the
  // terminal would take them as lines.
  ASSERT_TRUE(BecomesRaw(*session_));
  const auto deadline = std::chrono::steady_clock::now() + pty::kPatience;
  session_->Send("lfout.lst\rea+b\r\r");
  // Help screens until a write fails: a pipe's reader goes at its own pace.
  // Keys typed once the mode is back, in the moment before the process is
  // gone, are echoed by the terminal itself: they are no output of talix.
  while (session_->WaitForExit(std::chrono::milliseconds(5)) < 0 && std::chrono::steady_clock::now() < deadline)
    if ((session_->ModeNow().c_lflag & ICANON) == 0) session_->Send("h\r");
  ASSERT_EQ(session_->WaitForExit(), 255);
  ExpectModeRestored();
  std::string shown = session_->Output();
  while (shown.starts_with("h\r\n")) shown.erase(0, 3);
  EXPECT_EQ(shown, "") << pty::Visible(session_->Output());
  std::string screen = ListTo("out.lst", false) + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : \r\n" + Menu("out.lst", false);
  while (screen.size() < c.screenSize) screen += "H\r\n" + expected::HelpScreen() + "\r\n" + Menu("out.lst", false);
  EXPECT_EQ(File("screen"), screen.substr(0, c.screenSize));
  EXPECT_EQ(File("out.lst"), kListedAPlusB);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LostScreen,
    testing::Values(LostScreenCase{"FileAtItsSizeLimit", "> screen", 4096, 4096},
                    LostScreenCase{"PipeWithoutAReader", "> >(exec head -c 1000 > screen)", RLIM_INFINITY, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The listing on disk after every way out that closes it ------------------

struct ListingEndCase {
  std::string name;
  std::string line;  // typed at "S : " with the listing in out.lst
  std::string keys;  // then typed,
  int signal;        // or sent
  int code;          // -1: the run goes on, and X ends it later
  std::string screen;  // after the line's output
};

void PrintTo(const ListingEndCase& c, std::ostream* os) { *os << c.name; }

// The signals besides the four above whose default action ends a process,
// with a name for each that a test name can hold.
std::vector<std::pair<int, std::string>> OtherEndingSignals() {
  std::vector<std::pair<int, std::string>> signals;
  for (const int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    signals.push_back({signal, sigabbrev_np(signal)});
  signals.push_back({SIGRTMIN, "RTMIN"});
  signals.push_back({SIGRTMIN + 1, "RTMINPlus1"});
  signals.push_back({SIGRTMAX, "RTMAX"});
  return signals;
}

// The screen and the listing of `line`, up to where the test acts.
std::string ShownFor(const std::string& line) {
  return line == "a+b" ? kTableOfAPlusB + "S : " : ParityPage(0) + kPause;
}
std::string ListedFor(const std::string& line) {
  return "S : " + line + "\r\n" + (line == "a+b" ? kTableOfAPlusB : ParityPage(0));
}

std::vector<ListingEndCase> ListingEndCases() {
  const std::string atPrompt = "\r\n" + Menu("out.lst");
  std::vector<ListingEndCase> cases = {
      {"X", "a+b", "\rx", 0, 0, atPrompt + "X\r\n"},
      {"OffAtTheListingMenu", "a+b", "\rlo", 0, -1, atPrompt + kListingMenu + "O\r\n" + Menu("off")},
      {"ReplacedByAnotherFile", "a+b", "\rlfother.lst\r", 0, -1,
       atPrompt + kListingMenu + "F\r\nListing file : other.lst\r\n" + Menu("other.lst")},
      {"BreakAtThePrompt", "a+b", kBreak, 0, 255, "^C\r\n"},
      {"BreakAtAPause", ParityLine, kBreak, 0, 255, "^C\r\n"},
  };
  for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    const std::string name = sigabbrev_np(signal);
    cases.push_back({name + "AtThePrompt", "a+b", "", signal, 255, "^C\r\n"});
    cases.push_back({name + "AtAPause", ParityLine, "", signal, 255, "^C\r\n"});
  }
  // Every other signal that would end the program ends it the same way.
  for (const auto& [signal, name] : OtherEndingSignals())
    cases.push_back({name + "AtThePrompt", "a+b", "", signal, 255, "^C\r\n"});
  return cases;
}

class ListingEnd : public Faults, public testing::WithParamInterface<ListingEndCase> {};

// What was listed is all in the file once it is closed; a close that lets
// the run go on is checked before the run ends, and the file stays so.
TEST_P(ListingEnd, LeavesTheFileComplete) {
  const ListingEndCase& c = GetParam();
  Start();
  Type("lfout.lst\r", Menu("out.lst"));
  Type("e" + c.line + "\r", ShownFor(c.line));
  std::string screen = ListTo("out.lst") + "E\r\nS : " + c.line + "\r\n" + ShownFor(c.line) + c.screen;
  if (c.code < 0) {
    Type(c.keys, c.screen);
    EXPECT_EQ(File("out.lst"), ListedFor(c.line));
    Leave("x", 0);
    ExpectEnd(0, screen + "X\r\n");
  } else {
    Leave(c.keys, c.signal);
    ExpectEnd(c.code, screen);
  }
  EXPECT_EQ(File("out.lst"), ListedFor(c.line));
  if (c.name == "ReplacedByAnotherFile") {
    EXPECT_EQ(File("other.lst"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ListingEnd, testing::ValuesIn(ListingEndCases()),
                         [](const auto& info) { return info.param.name; });

class ListingAtAHangUp : public Faults, public testing::WithParamInterface<std::string> {};

// The terminal itself goes away, not just a SIGHUP sent: the run ends with
// 255 all the same, the listing closed complete.
TEST_P(ListingAtAHangUp, LeavesTheFileComplete) {
  Start();
  Type("lfout.lst\r", Menu("out.lst"));
  Type("e" + GetParam() + "\r", ShownFor(GetParam()));
  session_->HangUp();
  EXPECT_EQ(session_->WaitForExit(), 255);
  EXPECT_EQ(File("out.lst"), ListedFor(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Faults, ListingAtAHangUp, testing::Values("a+b", ParityLine),
                         [](const auto& info) { return info.index == 0 ? "AtThePrompt" : "AtAPause"; });

struct PipedEndCase {
  const char* name;
  std::string line;
};

void PrintTo(const PipedEndCase& c, std::ostream* os) { *os << c.name; }

class PipedListingEnd : public Faults, public testing::WithParamInterface<PipedEndCase> {};

// The end of piped input ends the run like a break, closing the listing.
TEST_P(PipedListingEnd, LeavesTheFileComplete) {
  const std::string& line = GetParam().line;
  const pty::PipedRun run =
      pty::RunPiped(TALIX_BINARY, pty::DefaultEnvironment(), "lfout.lst\ne" + line + "\n", Dir().string());
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.output, ListTo("out.lst", false) + "E\r\nS : " + line + "\r\n" + ShownFor(line) + "^C\r\n")
      << pty::Visible(run.output);
  EXPECT_EQ(File("out.lst"), ListedFor(line));
}

INSTANTIATE_TEST_SUITE_P(Faults, PipedListingEnd,
                         testing::Values(PipedEndCase{"AtThePrompt", "a+b"},
                                         PipedEndCase{"AtAPause", ParityLine}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileSizeCase {
  const char* name;
  rlim_t limit;
  std::vector<int> ignored;  // signals ignored from the start
};

void PrintTo(const FileSizeCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public Faults, public testing::WithParamInterface<FileSizeCase> {};

// A write past the limit stores what fits and then fails with EFBIG, also
// where SIGXFSZ would kill the program: the file holds a prefix of the
// listing lacking at most the buffer's 128 bytes.
TEST_P(FileSizeLimit, LosesOnlyTheUnwrittenBuffer) {
  const rlim_t limit = GetParam().limit;
  const std::string listed = "S : abcdef\r\n" + ConjunctionTable("abcdef", 4);
  const std::size_t failedAt = (limit / 128 + 1) * 128;  // the write that fills the buffer again
  ASSERT_LT(failedAt, listed.size());
  Start(pty::DefaultEnvironment(), {limit, GetParam().ignored, {}});
  Type("lfout.lst\r", Menu("out.lst"));
  Leave("eabcdef\r", 0);
  ExpectEnd(EFBIG, ListTo("out.lst") + "E\r\n" + listed.substr(0, failedAt));
  const std::string file = File("out.lst");
  EXPECT_EQ(file, listed.substr(0, limit));
  EXPECT_LE(failedAt - file.size(), 128u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FileSizeLimit,
                         testing::Values(FileSizeCase{"InTheBuffer", 300, {SIGXFSZ}},
                                         FileSizeCase{"AtTheBuffersEnd", 256, {SIGXFSZ}},
                                         FileSizeCase{"WithSigxfszAtItsDefault", 300, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Refused names and a full disk -------------------------------------------

class RefusedName : public Faults, public testing::WithParamInterface<const char*> {};

TEST_P(RefusedName, IsNotAcceptedAndAskedAgain) {
  fs::create_directory(Dir() / "sub");
  const std::string name = GetParam();
  Start();
  Type("lf" + name + "\r", "Not accepted\r\nListing file : ");
  Type("\r", Menu("off"));
  Leave("x", 0);
  ExpectEnd(0, kMenu + kListingMenu + "F\r\nListing file : " + name + "\r\n\aNot accepted\r\nListing file : \r\n" +
                   Menu("off") + "X\r\n");
  EXPECT_FALSE(fs::exists(Dir() / "missing"));
  EXPECT_TRUE(fs::is_empty(Dir() / "sub"));
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedName, testing::Values("sub", "missing/out.lst"),
                         [](const auto& info) { return info.index == 0 ? "Directory" : "InAMissingDirectory"; });

TEST_F(Faults, PipedRunEndsAtTheFullDisk) {
  const pty::PipedRun run = pty::RunPiped(TALIX_BINARY, pty::DefaultEnvironment(), "lf/dev/full\nea\n\nx");
  // The transcript with its report; then standard error, in the same pipe,
  // tells the report once more behind the program's name.
  const std::size_t told = run.output.rfind("talix: ");
  ASSERT_NE(told, std::string::npos) << pty::Visible(run.output);
  const std::string transcript = run.output.substr(0, told);
  EXPECT_EQ(run.output.substr(told), "talix: " + transcript.substr(told - report::Length - 2, report::Length) + "\n");
  EXPECT_TRUE(IsOutputWithReport(transcript,
                                 ListTo("/dev/full", false) + "E\r\nS : a\r\n" + kTableOfA + "S : \r\n" +
                                     Menu("/dev/full", false) + "X\r\n",
                                 101));
  EXPECT_EQ(run.exitCode, 101);
}

// --- Failing printers ----------------------------------------------------------

struct PrinterEndCase {
  const char* name;
  std::string keys;  // typed at "S : " after a+b
  std::string screen;
};

void PrintTo(const PrinterEndCase& c, std::ostream* os) { *os << c.name; }

class PrinterFailingAtTheEnd : public Faults, public testing::WithParamInterface<PrinterEndCase> {};

// lp takes everything and then exits with 7: every close fails with 157,
// and the printout is complete all the same.
TEST_P(PrinterFailingAtTheEnd, FailsTheClose) {
  Start(pty::WithPrinter(Dir() / "bin", "cat > printed; exit 7"));
  Type("lp", Menu("printer"));
  Type("ea+b\r", kTableOfAPlusB + "S : ");
  Leave(GetParam().keys, 0);
  ExpectEnd(157, ListToPrinter() + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : " + GetParam().screen);
  EXPECT_EQ(File("printed"), kListedAPlusB);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrinterFailingAtTheEnd,
    testing::Values(PrinterEndCase{"AtX", "\rx", "\r\n" + Menu("printer") + "X\r\n"},
                    PrinterEndCase{"AtOff", "\rlo", "\r\n" + Menu("printer") + kListingMenu + "O\r\n"},
                    PrinterEndCase{"AtABreak", kBreak, "^C\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// lp has a process group of its own: a hang-up, from the terminal or sent
// to talix's whole group as a shell sends it to its job, ends talix but not
// lp, which gets the whole listing when talix closes it.
TEST_F(Faults, PrinterAtAHangUpGetsEverything) {
  for (const bool terminalGone : {true, false}) {
    Start(pty::WithPrinter(Dir() / "bin", "cat > printing; mv printing printed"));
    Type("lp", Menu("printer"));
    Type("ea+b\r", kTableOfAPlusB + "S : ");
    if (terminalGone)
      session_->HangUp();
    else
      session_->SignalGroup(SIGHUP);
    EXPECT_EQ(session_->WaitForExit(), 255) << pty::Visible(session_->Output());
    EXPECT_EQ(File("printed"), kListedAPlusB) << (terminalGone ? "terminal gone" : "group signalled");
    fs::remove(Dir() / "printed");
  }
}

TEST_F(Faults, PrinterDyingInATableFailsTheNextWrite) {
  // lp reads the line and the table's first page and ends with 3 while the
  // program waits at the pause.
  const std::size_t firstPage = ("S : " + ParityLine + "\r\n" + ParityPage(0)).size();
  const std::string lp = "echo $$ > pid; head -c " + std::to_string(firstPage) + " > /dev/null; exit 3";
  Start(pty::WithPrinter(Dir() / "bin", lp.c_str()));
  Type("lp", Menu("printer"));
  Type("e" + ParityLine + "\r", kPause);
  ASSERT_TRUE(pty::Eventually([this] { return File("pid").ends_with('\n'); })) << "lp left no pid";
  const std::string pid = File("pid");
  ASSERT_TRUE(pty::Eventually([&pid] { return HasEnded(pid.substr(0, pid.size() - 1)); }));
  // The first write of the second page, its empty line, fails; the screen
  // shows its carriage return first.
  Leave("\r", 0);
  ExpectEnd(153, ListToPrinter() + "E\r\nS : " + ParityLine + "\r\n" + ParityPage(0) + kPause + "\r\n\r");
}


// --- Inherited signal dispositions and standard streams ------------------------

struct InheritedCase {
  const char* name;
  pty::ChildSetup setup;
  int signal;  // sent with a+b listed and the prompt waiting
  int code;    // 0: the signal is not acted on, and X ends the run
};

void PrintTo(const InheritedCase& c, std::ostream* os) { *os << c.name; }

class Inherited : public Faults, public testing::WithParamInterface<InheritedCase> {};

// A signal ignored by the parent (nohup, a script's background job) stays
// ignored; one it left blocked is unblocked, so that it ends the run.
TEST_P(Inherited, DispositionIsRespected) {
  const InheritedCase& c = GetParam();
  Start(pty::DefaultEnvironment(), c.setup);
  Type("lfout.lst\r", Menu("out.lst"));
  Type("ea+b\r", kTableOfAPlusB + "S : ");
  session_->Signal(c.signal);
  const std::string before = ListTo("out.lst") + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : ";
  if (c.code == 0) {
    Type("\r", Menu("out.lst"));
    Leave("x", 0);
    ExpectEnd(0, before + "\r\n" + Menu("out.lst") + "X\r\n");
  } else {
    EXPECT_EQ(session_->WaitForExit(kEndBound), c.code) << "not ended within the bound";
    ExpectEnd(c.code, before + "^C\r\n");
  }
  EXPECT_EQ(File("out.lst"), kListedAPlusB);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Inherited,
    testing::Values(InheritedCase{"IgnoredHangUp", {RLIM_INFINITY, {SIGHUP}, {}}, SIGHUP, 0},
                    InheritedCase{"IgnoredInterrupt", {RLIM_INFINITY, {SIGINT}, {}}, SIGINT, 0},
                    InheritedCase{"BlockedTerm", {RLIM_INFINITY, {}, {SIGTERM}}, SIGTERM, 255},
                    InheritedCase{"BlockedHangUp", {RLIM_INFINITY, {}, {SIGHUP, SIGTERM}}, SIGHUP, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGCHLD ignored by the parent would let the kernel reap lp unseen: a
// complete printout must still be a success.
TEST_F(Faults, IgnoredChildSignalLeavesAGoodPrintoutGood) {
  Start(pty::WithPrinter(Dir() / "bin", "cat > printed"), {RLIM_INFINITY, {SIGCHLD}, {}});
  Type("lp", Menu("printer"));
  Type("ea+b\r", kTableOfAPlusB + "S : ");
  Leave("\rx", 0);
  ExpectEnd(0, ListToPrinter() + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : \r\n" + Menu("printer") + "X\r\n");
  EXPECT_EQ(File("printed"), kListedAPlusB);
}


struct ClosedStreamCase {
  const char* name;
  const char* redirection;  // closes one standard stream, in bash
  int fd;
};

void PrintTo(const ClosedStreamCase& c, std::ostream* os) { *os << c.name; }

class ClosedStream : public Faults, public testing::WithParamInterface<ClosedStreamCase> {
 protected:
  std::string Pid() {
    pty::Eventually([this] { return !File("pid").empty(); });
    const std::string pid = File("pid");
    return pid.substr(0, pid.find('\n'));
  }
};

// A closed standard stream is /dev/null for the program: none of its own
// descriptors takes that number. A closed standard input is at its end.
TEST_P(ClosedStream, IsOpenedOnDevNull) {
  const ClosedStreamCase& c = GetParam();
  StartRedirected(c.redirection);
  if (c.fd == 0) {
    EXPECT_EQ(session_->WaitForExit(kEndBound), 255) << "not ended by itself";
    // The terminal keeps its own mode: its output processing adds a CR.
    EXPECT_TRUE(session_->Output().ends_with(kChoice + "^C\r\r\n")) << pty::Visible(session_->Output());
    ExpectModeRestored();
    return;
  }
  ASSERT_TRUE(BecomesRaw(*session_));
  EXPECT_EQ(DescriptorTarget(Pid(), c.fd), "/dev/null");
  session_->Send("lfout.lst\rea+b\r\rx");
  EXPECT_EQ(session_->WaitForExit(), 0);
  ExpectModeRestored();
  EXPECT_EQ(File("out.lst"), kListedAPlusB);
}

INSTANTIATE_TEST_SUITE_P(Faults, ClosedStream,
                         testing::Values(ClosedStreamCase{"Input", "<&-", 0}, ClosedStreamCase{"Output", ">&-", 1},
                                         ClosedStreamCase{"Errors", "2>&-", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Screens and listings that stop taking output ------------------------------

// The listing of the long line from an undisturbed run, for the prefix a
// cut-short listing must be.
std::string ListedLongLine(const fs::path& dir) {
  std::string keys = "lfref.lst\ne" + kLongLine + "\n";
  const pty::PipedRun run = pty::RunPiped(TALIX_BINARY, pty::DefaultEnvironment(), keys + std::string(1000, '\n'),
                                          dir.string());
  return pty::ReadFile(dir / "ref.lst");
}

// A pipe that the test holds open and never reads: a FIFO of its own in the
// scratch directory, or a stand-in lp's standard input (a path under /proc).
// Its writer waits once the pipe is full, which a write end of the test's
// own tells without writing: poll finds no room.
class UnreadPipe {
 public:
  explicit UnreadPipe(const fs::path& path, bool makeFifo = true) {
    if (!makeFifo || mkfifo(path.c_str(), 0600) == 0) {
      in_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (in_ >= 0) out_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
  }
  ~UnreadPipe() {
    for (int fd : {in_, out_})
      if (fd >= 0) close(fd);
  }
  bool Ready() const { return in_ >= 0 && out_ >= 0; }
  // Bytes the writer has put in and nobody took.
  int Held() const {
    int held = 0;
    return ioctl(in_, FIONREAD, &held) == 0 ? held : -1;
  }
  bool Full() const {
    pollfd room{out_, POLLOUT, 0};
    return poll(&room, 1, 0) == 0;
  }
  // What it holds, once the writer is gone.
  std::string Drain() const {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(in_, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    return text;
  }

 private:
  int in_ = -1;
  int out_ = -1;
};

// Ends the run with `signal`, or with the break key for 0, and expects 255
// within the bound.
void ExpectEndsWithin(PtySession& session, int signal, bool readTerminal = true) {
  if (signal) session.Signal(signal);
  else session.Send(kBreak);
  const int code = readTerminal ? session.WaitForExit(kEndBound) : session.WaitForExitUnread(kEndBound);
  EXPECT_EQ(code, 255) << "not ended within the bound";
}

// Answers pauses until the listing's pipe is full: the program waits on it.
bool PageUntilFull(PtySession& session, const UnreadPipe& pipe) {
  return pty::Eventually([&] {
    if (session.ReadUntil(kPause, std::chrono::milliseconds(20))) session.Send("\r");
    return pipe.Full();
  });
}

class Blocked : public Faults, public testing::WithParamInterface<int> {};

// Standard output a FIFO whose reader never reads: the screen write blocks
// and the signal still ends the run, with the listing closed.
TEST_P(Blocked, ScreenFifoNeverRead) {
  UnreadPipe fifo(Dir() / "screen");
  ASSERT_TRUE(fifo.Ready());
  StartRedirected("> screen");
  ASSERT_TRUE(BecomesRaw(*session_));
  session_->Send("lfout.lst\re" + kLongLine + "\r" + std::string(200, '\r'));
  // A pipe packs whole writes into its pages: it is full well short of 64 KB.
  ASSERT_TRUE(pty::Eventually([&fifo] { return fifo.Full(); })) << fifo.Held();
  ExpectEndsWithin(*session_, GetParam());
  ExpectModeRestored();
  const std::string listed = File("out.lst");
  EXPECT_GE(listed.size(), 30000u);
  EXPECT_TRUE(ListedLongLine(Dir()).starts_with(listed));
}

// A listing FIFO whose reader never reads: the listing's write waits, the
// signal ends the run; the FIFO holds a true prefix of the listing.
TEST_P(Blocked, ListingFifoNeverRead) {
  UnreadPipe fifo(Dir() / "fifo");
  ASSERT_TRUE(fifo.Ready());
  Start();
  Type("lffifo\r", Menu("fifo"));
  Type("e" + kLongLine + "\r", kPause);
  session_->Send("\r");
  ASSERT_TRUE(PageUntilFull(*session_, fifo));
  ASSERT_GE(fifo.Held(), 30000);
  ExpectEndsWithin(*session_, GetParam());
  ExpectModeRestored();
  const std::string listed = fifo.Drain();
  EXPECT_GE(listed.size(), 30000u);
  EXPECT_TRUE(ListedLongLine(Dir()).starts_with(listed));
}

// The terminal stops taking output in a table (XOFF, and nobody reads it):
// once the program has read every key typed ahead, its screen writes wait,
// and the signal or the break still ends the run.
TEST_P(Blocked, TerminalNotRead) {
  Start();
  Type("lfout.lst\r", Menu("out.lst"));
  session_->Send("e" + kLongLine + "\r" + std::string(200, '\r'));
  ASSERT_TRUE(session_->ReadUntil(kPause));
  session_->StopOutput();
  ASSERT_TRUE(pty::Eventually([this] { return session_->InputTaken(); }));
  ExpectEndsWithin(*session_, GetParam(), false);
  ExpectModeRestored();
  EXPECT_TRUE(ListedLongLine(Dir()).starts_with(File("out.lst")));
}

// The signals, and the break key (0), typed while the program waits.
INSTANTIATE_TEST_SUITE_P(Faults, Blocked, testing::Values(SIGTERM, SIGINT, SIGHUP, 0), [](const auto& info) {
  return info.param ? std::string(sigabbrev_np(info.param)) : std::string("Break");
});

// --- Printers that never end, never read or stop ------------------------------

struct HangingPrinterCase {
  const char* name;
  const char* lp;     // after it has left its pid in lppid
  const char* close;  // after a+b, X at the main menu or L O; nullptr: paged until the pipe is full
  std::string way;   // out: typed,
  int signal;        // or sent
  int code;          // 255; with a report when `report`
  bool report;
};

void PrintTo(const HangingPrinterCase& c, std::ostream* os) { *os << c.name; }

class HangingPrinter : public Faults, public testing::WithParamInterface<HangingPrinterCase> {
 protected:
  void TearDown() override {
    // lp is the test's own: it is ended here, whatever the program left.
    const std::string pid = File("lppid");
    if (!pid.empty()) kill(std::stoi(pid), SIGKILL);
  }
};

// What the close says, on a line of its own, once it has waited a while for lp.
const std::string kSpoolerNotice = "TALIX waits for the print spooler; Ctrl-\\ leaves.\r\n";

// The close keys' echo.
std::string ClosingEcho(const std::string& close) { return close == "x" ? "X\r\n" : kListingMenu + "O\r\n"; }

// Every wait on lp (its end, a full pipe) watches the break key and the
// signals: the run ends within the bound, the mode given back, lp left to
// itself. A close that waits for lp says so and goes on waiting. An lp
// stopped for reading the terminal is a failed printer.
TEST_P(HangingPrinter, NeverWedgesTheRun) {
  const HangingPrinterCase& c = GetParam();
  Start(pty::WithPrinter(Dir() / "bin", (std::string("echo $$ > lppid; ") + c.lp).c_str()));
  Type("lp", Menu("printer"));
  ASSERT_TRUE(pty::Eventually([this] { return !File("lppid").empty(); }));
  const std::string lp = File("lppid").substr(0, File("lppid").find('\n'));
  if (c.close == nullptr) {
    const UnreadPipe lpInput("/proc/" + lp + "/fd/0", false);
    ASSERT_TRUE(lpInput.Ready());
    Type("e" + kLongLine + "\r", kPause);
    session_->Send("\r");
    ASSERT_TRUE(PageUntilFull(*session_, lpInput));
  } else {
    Type("ea+b\r", kTableOfAPlusB + "S : ");
    Type(std::string("\r") + c.close, ClosingEcho(c.close));
    // The notice comes a second into the wait for lp, which goes on. A
    // stopped lp ends the run by itself, as soon as it is seen.
    if (!c.report) {
      Type("", kSpoolerNotice);
      ASSERT_FALSE(session_->HasEnded()) << "ended before its way out";
    }
  }
  Leave(c.way, c.signal);
  const int code = session_->WaitForExit(kEndBound);
  ExpectModeRestored();
  ASSERT_EQ(code, c.code) << pty::Visible(session_->Output());
  const std::string& output = session_->Output();
  if (c.report) {
    EXPECT_TRUE(IsOutputWithReport(output, output.substr(0, output.size() - report::Length - 2), c.code));
    EXPECT_TRUE(output.starts_with(ListToPrinter() + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : \r\n" +
                                   Menu("printer") + "X\r\n"))
        << pty::Visible(output);
  } else {
    const std::string end = c.close == nullptr ? "^C\r\n" : ClosingEcho(c.close) + kSpoolerNotice + "^C\r\n";
    EXPECT_TRUE(output.ends_with(end)) << pty::Visible(output);
    EXPECT_FALSE(HasEnded(lp)) << "lp was not left to run";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HangingPrinter,
    testing::Values(HangingPrinterCase{"NeverEndingBreak", "exec sleep 60", "x", kBreak, 0, 255, false},
                    HangingPrinterCase{"NeverEndingTerm", "exec sleep 60", "x", "", SIGTERM, 255, false},
                    HangingPrinterCase{"NeverEndingHangUp", "exec sleep 60", "x", "", SIGHUP, 255, false},
                    HangingPrinterCase{"NeverEndingOffBreak", "exec sleep 60", "lo", kBreak, 0, 255, false},
                    HangingPrinterCase{"NeverReadingBreak", "exec sleep 60", nullptr, kBreak, 0, 255, false},
                    HangingPrinterCase{"NeverReadingInterrupt", "exec sleep 60", nullptr, "", SIGINT, 255, false},
                    HangingPrinterCase{"ReadingTheTerminal", "cat > /dev/null; read answer < /dev/tty", "x", "", 0,
                                       255, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Pasted, random and resized ------------------------------------------------

// 10,000 bytes in one write: the editor keeps 126 characters, drops the
// rest without a sound, and the line and the program go on as typed.
TEST_F(Faults, HugePasteKeepsTheFirst126Characters) {
  std::string paste;
  while (paste.size() < 9999) paste += "a+b";
  const std::string kept = paste.substr(0, 126);
  Start();
  Type("e", "S : ");
  Type(paste + "\r", kTableOfAPlusB + "S : ");
  Type("a\r", kTableOfA + "S : ");
  Type("\r", kChoice);
  Leave("x", 0);
  ExpectEnd(0, kMenu + "E\r\nS : " + kept + "\r\n" + kTableOfAPlusB + "S : a\r\n" + kTableOfA + "S : \r\n" +
                   kMenu + "X\r\n");
}

// `size` seeded random bytes after `prefix`, with no "/" so that a listing
// stays in the scratch directory.
std::string RandomBytes(unsigned seed, const std::string& prefix, std::size_t size) {
  std::mt19937 random(seed);
  std::string bytes = prefix;
  while (bytes.size() < size) {
    const char byte = static_cast<char>(random() & 0xFF);
    if (byte != '/') bytes += byte;
  }
  return bytes;
}

// A UTF-8 locale and a printer that takes anything, or the C locale, where
// the bytes are decoded differently, and no printer.
std::vector<std::string> RandomRunEnvironment(const fs::path& dir, bool utf8) {
  std::vector<std::string> environment =
      utf8 ? pty::WithPrinter(dir / "bin", "exec cat > /dev/null") : pty::WithPrinter(dir / "nolp", nullptr);
  for (std::string& variable : environment)
    if (variable.starts_with("LANG=")) variable = utf8 ? "LANG=C.UTF-8" : "LANG=C";
  return environment;
}

// Random bytes from the main menu or from the prompt on: the run ends by
// itself, with X (0) or at the end of the input (255): no crash, no hang
// and no sanitizer report.
TEST_F(Faults, RandomPipedBytesEndTheRunCleanly) {
  for (const bool utf8 : {true, false}) {
    const auto environment = RandomRunEnvironment(Dir(), utf8);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      for (const std::string prefix : {"", "e"}) {
        const pty::PipedRun run =
            pty::RunPiped(TALIX_BINARY, environment, RandomBytes(seed, prefix, 4096), Dir().string());
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 255)
            << "seed " << seed << " after \"" << prefix << "\"" << (utf8 ? " in UTF-8" : " in C") << ": exit "
            << run.exitCode << "\n"
            << pty::Visible(run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0));
      }
    }
  }
}

// The same on the terminal, where the decoder takes the bytes as keys, with
// a break after them: the run has ended by itself (0 or 255) or ends at the
// break, with the terminal's mode given back. At most 2,000 bytes, so that
// they fit the terminal's input while the program writes.
TEST_F(Faults, RandomKeysOnTheTerminalEndTheRunCleanly) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const bool utf8 = seed % 4 < 2;
    Start(RandomRunEnvironment(Dir(), utf8));
    session_->Send(RandomBytes(seed, seed % 2 ? "" : "e", 2000) + kBreak);
    const int code = session_->WaitForExit();
    EXPECT_TRUE(code == 0 || code == 255) << "seed " << seed << (utf8 ? " in UTF-8" : " in C") << ": exit " << code;
    ExpectModeRestored();
  }
}

// SIGWINCH at the pauses and again and again while the pages are written:
// the screen gets exactly what it gets without a resize.
TEST_F(Faults, ResizeDuringATableChangesNothing) {
  Start();
  Type("e", "S : ");
  session_->Send(ParityLine + "\r");
  for (int page = 0; page < 4; ++page) {
    for (int i = 0; i < 8; ++i) {
      session_->Resize(i % 2 ? 25 : 40, i % 2 ? 80 : 132);
      ASSERT_TRUE(session_->ReadUntil(i % 2 ? "|1" : "|0")) << pty::Visible(session_->Output());
    }
    if (page < 3) {
      ASSERT_TRUE(session_->ReadUntil(kPause)) << pty::Visible(session_->Output());
      session_->Resize(30, 100);
      session_->Resize(25, 80);
      session_->Send("\r");
    }
  }
  Type("", "S : ");
  Type("\r", kChoice);
  Leave("x", 0);
  std::string pages;
  for (unsigned page = 0; page < 4; ++page) pages += ParityPage(page) + (page < 3 ? kPause + "\r\n" : "\r\n");
  ExpectEnd(0, kMenu + "E\r\nS : " + ParityLine + "\r\n" + pages + "S : \r\n" + kMenu + "X\r\n");
}

}  // namespace
