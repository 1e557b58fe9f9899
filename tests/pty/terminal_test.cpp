// The real talix on an 80 x 25 pseudo-terminal and with piped input: the
// bytes the user's terminal receives, exit codes, and the terminal's mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expected_text.h"
#include "pty_harness.h"
#include "report_form.h"

namespace {

using pty::PtySession;

const std::string& kClear = expected::ClearScreen;
const std::string kChoice(expected::Choice);
const std::string kMenu = kClear + expected::Menu();
const std::string kHelp = expected::HelpScreen();
const std::string kBreak = "\x1c";  // Ctrl-\ on the keyboard
const std::string kUp = "\x1b[A", kLeft = "\x1b[D", kHome = "\x1b[H", kEnd = "\x1b[F";

using pty::BecomesRaw;

// One talix on a fresh terminal; each step types keys, then waits for the
// screen to answer.
class Terminal : public testing::Test {
 protected:
  explicit Terminal(std::vector<std::string> environment = pty::DefaultEnvironment())
      : session_(TALIX_BINARY, environment) {}

  void Type(const std::string& keys, const std::string& answer) {
    session_.Send(keys);
    ASSERT_TRUE(session_.ReadUntil(answer))
        << "no " << pty::Visible(answer) << " in\n" << pty::Visible(session_.Output());
  }

  void WaitForMenu() { Type("", kChoice); }

  // The run ends with `code`, the screen got exactly `output`, and the
  // terminal is in the mode it had before the start.
  void ExpectEnd(int code, const std::string& output) {
    EXPECT_EQ(session_.WaitForExit(), code);
    EXPECT_EQ(session_.Output(), output) << pty::Visible(session_.Output());
    EXPECT_TRUE(pty::SameMode(session_.ModeNow(), session_.ModeBefore()))
        << "now    " << pty::DescribeMode(session_.ModeNow()) << "\nbefore "
        << pty::DescribeMode(session_.ModeBefore());
  }

  PtySession session_;
};

TEST_F(Terminal, StartsOnAClearedScreenInRawMode) {
  WaitForMenu();
  EXPECT_EQ(session_.Output(), kMenu);
  const termios mode = session_.ModeNow();
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(mode.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(mode.c_oflag & OPOST, 0u);
  session_.Send("x");
  ExpectEnd(0, kMenu + "X\r\n");
}

class CursorUp : public Terminal, public testing::WithParamInterface<std::string> {};

// The cursor-up key reads as 0 and 72, which the menu takes as H.
TEST_P(CursorUp, AtTheMenuOpensHelp) {
  WaitForMenu();
  Type(GetParam(), expected::Pause);
  Type("\r", kChoice);
  session_.Send("x");
  ExpectEnd(0, kMenu + "H\r\n" + kHelp + "\r\n" + kMenu + "X\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terminal, CursorUp, testing::Values(kUp, "\x1bOA"),
                         [](const auto& info) { return info.index == 0 ? "Csi" : "Ss3"; });

TEST_F(Terminal, CtrlCIsAnOrdinaryKey) {
  WaitForMenu();
  Type("\x03", "\a");  // not a signal: the menu rings the bell for it
  Type("h", expected::Pause);
  Type("\x03", kChoice);  // ends the pause like Enter
  session_.Send("x");
  ExpectEnd(0, kMenu + "\a" + "H\r\n" + kHelp + "\r\n" + kMenu + "X\r\n");
}

TEST_F(Terminal, LoneEscapeIsOneKey) {
  WaitForMenu();
  Type("\x1b", "\a");
  session_.Send("x");
  ExpectEnd(0, kMenu + "\aX\r\n");
}

// F12 and Shift-Tab have no code: no bell for their bytes, no stray letters.
TEST_F(Terminal, UnknownKeysVanishWhole) {
  WaitForMenu();
  session_.Send("\x1b[24~\x1b[Zx");
  ExpectEnd(0, kMenu + "X\r\n");
}

// Keys typed ahead of the program are kept, escape sequences included.
TEST_F(Terminal, KeysTypedAheadAreKept) {
  WaitForMenu();
  session_.SendAhead("q" + kUp + "\r\x1b[24~x");
  ExpectEnd(0, kMenu + "\aH\r\n" + kHelp + "\r\n" + kMenu + "X\r\n");
}

// "S : " and 80 codes fill a row and four columns of the next one: Home
// goes one row up, End writes its way back.
TEST_F(Terminal, CursorMovesAcrossTheWrap) {
  const std::string line(80, 'a');
  WaitForMenu();
  Type("e", "S : ");
  Type(line, line);
  Type(kHome, "\x1b[1A\r\x1b[4C");
  Type(kEnd, line);
  session_.Send(kBreak);
  ExpectEnd(255, kMenu + "E\r\nS : " + line + "\x1b[1A\r\x1b[4C" + line + "^C\r\n");
}

// A line that ends in the last column leaves the cursor there, not below;
// an insertion that pushes the line past the edge comes back up a row.
TEST_F(Terminal, CursorMovesAtTheLastColumn) {
  const std::string line(76, 'a');
  WaitForMenu();
  Type("e", "S : ");
  Type(line, line);
  Type(kLeft, "\r\x1b[79C");
  Type(kLeft, "\r\x1b[78C");
  Type("b", "baa\x1b[1A\r\x1b[79C");
  session_.Send(kBreak);
  ExpectEnd(255, kMenu + "E\r\nS : " + line + "\r\x1b[79C\r\x1b[78Cbaa\x1b[1A\r\x1b[79C^C\r\n");
}

// Up at "S : " brings back the line typed before, which Enter takes again.
TEST_F(Terminal, UpRecallsTheLineBefore) {
  const std::string report = "    ^\r\n\ainvalid character      \r\n";
  WaitForMenu();
  Type("e", "S : ");
  Type("&\r", "S : ");
  Type(kUp, "&");
  Type("\r", "S : ");
  Type("\r", kChoice);
  session_.Send("x");
  ExpectEnd(0, kMenu + "E\r\nS : &\r\n" + report + "S : &\r\n" + report + "S : \r\n" + kMenu +
                   "X\r\n");
}

struct CtrlZCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> steps;  // keys, then the answer
  std::string shownAgain;  // once continued: the row as it stood, cursor included
  std::vector<std::pair<std::string, std::string>> then;  // keys, then the answer
  std::string keys;        // then typed, ending the run
  std::string output;      // the whole screen, from the menu on
  int code;
};

void PrintTo(const CtrlZCase& c, std::ostream* os) { *os << c.name; }

std::vector<CtrlZCase> CtrlZCases() {
  const std::string stopped = "[stopped]\r\n\r\n";  // the shell's, and its "fg" echoed
  const std::string atAPause = "E\r\nS : " + expected::ParityLine + "\r\n" + expected::ParityPage(0) + expected::Pause;
  return {
      {"AtTheMenu", {}, "\r" + std::string(kChoice), {}, "x", kMenu + stopped + "\r" + std::string(kChoice) + "X\r\n", 0},
      // "ab" with the cursor on the b: c goes in before it.
      {"InALine",
       {{"e", "S : "}, {"ab" + kLeft, "\r\x1b[5C"}},
       "\rS : ab\r\x1b[5C",
       {{"c", "cb\r\x1b[6C"}},
       kBreak,
       kMenu + "E\r\nS : ab\r\x1b[5C" + stopped + "\rS : ab\r\x1b[5C" + "cb\r\x1b[6C^C\r\n",
       255},
      {"AtAPause",
       {{"e", "S : "}, {expected::ParityLine + "\r", expected::Pause}},
       "\r" + expected::Pause,
       {},
       kBreak,
       kMenu + atAPause + stopped + "\r" + expected::Pause + "^C\r\n",
       255},
  };
}

class CtrlZ : public testing::TestWithParam<CtrlZCase> {};

// Under a job shell: Ctrl-Z stops the program as it would stop any job,
// with the terminal in its own mode meanwhile, and raw again after "fg";
// the key itself reaches the program not at all. Continued, the program
// shows the row it stood on again, as the shell wrote over the screen.
TEST_P(CtrlZ, StopsTheProgramUntilItIsContinued) {
  const CtrlZCase& c = GetParam();
  auto environment = pty::DefaultEnvironment();
  environment.push_back(std::string("JOB_COMMAND=") + TALIX_BINARY);
  PtySession session(TALIX_JOB_SHELL, environment);
  ASSERT_TRUE(session.ReadUntil(kMenu));
  ASSERT_TRUE(BecomesRaw(session));
  for (const auto& [keys, answer] : c.steps) {
    session.Send(keys);
    ASSERT_TRUE(session.ReadUntil(answer)) << pty::Visible(session.Output());
  }
  session.Send("\x1a");
  ASSERT_TRUE(session.ReadUntil("[stopped]\r\n")) << pty::Visible(session.Output());
  EXPECT_TRUE(pty::SameMode(session.ModeNow(), session.ModeBefore())) << pty::DescribeMode(session.ModeNow());
  session.Send("\r");  // the shell's "fg"; echoed in the terminal's own mode
  ASSERT_TRUE(BecomesRaw(session));
  ASSERT_TRUE(session.ReadUntil(c.shownAgain)) << pty::Visible(session.Output());
  for (const auto& [keys, answer] : c.then) {
    session.Send(keys);
    ASSERT_TRUE(session.ReadUntil(answer)) << pty::Visible(session.Output());
  }
  session.Send(c.keys);
  EXPECT_EQ(session.WaitForExit(), c.code);
  EXPECT_EQ(session.Output(), c.output) << pty::Visible(session.Output());
  EXPECT_TRUE(pty::SameMode(session.ModeNow(), session.ModeBefore()));
}

INSTANTIATE_TEST_SUITE_P(Terminal, CtrlZ, testing::ValuesIn(CtrlZCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct AccentCase {
  const char* name;
  const char* locale;
  std::string typed;  // and shown
};

void PrintTo(const AccentCase& c, std::ostream* os) { *os << c.name; }

class AccentedLetter : public Terminal, public testing::WithParamInterface<AccentCase> {
 protected:
  AccentedLetter() : Terminal({"TERM=xterm", std::string("LANG=") + GetParam().locale}) {}
};

// The letter is one character: Backspace takes all of it back, and the
// error's caret stands under it.
TEST_P(AccentedLetter, IsOneCharacter) {
  const std::string e = GetParam().typed;
  WaitForMenu();
  Type("e", "S : ");
  Type(e, e);
  Type("\x7f", "\r\x1b[4C \r\x1b[4C");
  Type(e + "\r", "S : ");
  Type("\r", kChoice);
  session_.Send("x");
  ExpectEnd(0, kMenu + "E\r\nS : " + e + "\r\x1b[4C \r\x1b[4C" + e + "\r\n" +
                   "    ^\r\n\ainvalid character      \r\n" + "S : \r\n" + kMenu + "X\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terminal, AccentedLetter,
                         testing::Values(AccentCase{"Utf8", "C.UTF-8", "\xc3\xa9"},
                                         AccentCase{"Latin1Bytes", "C", "\xe9"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StandInCase {
  const char* name;
  const char* locale;
  std::string typed;
  std::string shown;
};

void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }

class CharacterTyped : public Terminal, public testing::WithParamInterface<StandInCase> {
 protected:
  CharacterTyped() : Terminal({"TERM=xterm", std::string("LANG=") + GetParam().locale}) {}
};

// Between a and b, a character the program cannot hold is echoed as the
// stand-in and reported, caret under it: never dropped to leave "ab".
TEST_P(CharacterTyped, IsEchoedAndReportedWhereItStands) {
  const StandInCase& c = GetParam();
  WaitForMenu();
  Type("e", "S : ");
  Type("a" + c.typed + "b", "a" + c.shown + "b");
  Type("\r", "S : ");
  Type("\r", kChoice);
  session_.Send("x");
  ExpectEnd(0, kMenu + "E\r\nS : a" + c.shown + "b\r\n" + "     ^\r\n\ainvalid character      \r\n" +
                   "S : \r\n" + kMenu + "X\r\n");
}

const std::string kStandInUtf8 = "\xc2\xa4";

INSTANTIATE_TEST_SUITE_P(
    Terminal, CharacterTyped,
    testing::Values(StandInCase{"LogicalOr", "C.UTF-8", "\xe2\x88\xa8", kStandInUtf8},
                    StandInCase{"Euro", "C.UTF-8", "\xe2\x82\xac", kStandInUtf8},
                    StandInCase{"EnDash", "C.UTF-8", "\xe2\x80\x93", kStandInUtf8},
                    StandInCase{"BrokenByte", "C.UTF-8", "\xe9", kStandInUtf8},
                    StandInCase{"InvalidByte", "C.UTF-8", "\xff", kStandInUtf8},
                    StandInCase{"Utf8EAcute", "C.UTF-8", "\xc3\xa9", "\xc3\xa9"},
                    StandInCase{"Latin1EAcute", "C", "\xe9", "\xe9"},
                    StandInCase{"Latin1StandInItself", "C", "\xa4", "\xa4"}),
    [](const auto& info) { return std::string(info.param.name); });

class DumbTerminal : public Terminal, public testing::WithParamInterface<const char*> {
 protected:
  static std::vector<std::string> Environment() {
    std::vector<std::string> environment = {"LANG=C.UTF-8"};
    if (GetParam()[0] != '\0') environment.push_back(std::string("TERM=") + GetParam());
    return environment;
  }
  DumbTerminal() : Terminal(Environment()) {}
};

// Where TERM names no terminal that takes escape sequences, none is
// written: no clear, and the line editor moves back with backspaces.
TEST_P(DumbTerminal, GetsNoEscapeSequence) {
  WaitForMenu();
  Type("e", "S : ");
  Type("axb" + kLeft + "\x7f", "b \b\b");
  Type(kHome + kEnd + "\r", "S : ");
  Type(kUp, "ab");
  Type("\x7f\x7f\r", kChoice);
  session_.Send("x");
  const std::string tableOfAB = "\r\nab|S\r\n--+-\r\n00|0\r\n01|0\r\n10|0\r\n11|1\r\n\r\n";
  ExpectEnd(0, expected::Title() + kChoice + "E\r\nS : axb\b\bb \b\b\bab\r\n" + tableOfAB + "S : ab\b \b\b \b\r\n" + expected::Title() +
                   kChoice + "X\r\n");
  EXPECT_EQ(session_.Output().find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Terminal, DumbTerminal, testing::Values("dumb", "", "emacs", "cons25", "DUMB"),
                         [](const auto& info) { return info.param[0] ? std::string(info.param) : std::string("Unset"); });

// --- Redirected output --------------------------------------------------------

// talix with `redirections`; what is not redirected is the terminal.
std::string TalixWith(const std::filesystem::path& dir, const std::string& redirections) {
  return pty::RedirectedProgram(dir, TALIX_BINARY, redirections);
}

// The run-time error report that ends `screen`, without its line end; empty
// when the screen does not end in one.
std::string ReportAtTheEnd(const std::string& screen) {
  if (screen.size() < report::Length + 2 || !screen.ends_with("\r\n")) return "";
  const std::string report = screen.substr(screen.size() - report::Length - 2, report::Length);
  return report::Number(report) == 101 ? report : "";
}

// A run-time error report that goes into a transcript is also told on
// standard error, once; on a terminal screen it stands there alone.
TEST(RunTimeError, IsToldOnStandardErrorWhenTheScreenIsNoTerminal) {
  for (const std::string redirection : {"> transcript", ""}) {
    pty::ScratchDirectory dir;
    PtySession session(TalixWith(dir.Path(), redirection), pty::DefaultEnvironment(), dir.Path().string());
    ASSERT_TRUE(BecomesRaw(session)) << redirection;
    session.Send("lf/dev/full\rea\r\rx");
    EXPECT_EQ(session.WaitForExit(), 101) << redirection;
    if (redirection.empty()) {
      EXPECT_NE(ReportAtTheEnd(session.Output()), "") << pty::Visible(session.Output());
      EXPECT_EQ(session.Output().find("talix: "), std::string::npos) << pty::Visible(session.Output());
    } else {
      const std::string report = ReportAtTheEnd(pty::ReadFile(dir.Path() / "transcript"));
      ASSERT_NE(report, "") << pty::Visible(pty::ReadFile(dir.Path() / "transcript"));
      EXPECT_EQ(session.Output(), "talix: " + report + "\r\n") << pty::Visible(session.Output());
    }
  }
}

// --- Piped input: talix < keys ------------------------------------------------

// The terminal's own mode turns each line feed into CR LF.
std::string WithOwnLineEnds(const std::string& text) {
  std::string shown;
  for (char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return shown;
}

// Piped keys with a terminal as the screen: nothing is cleared, so the whole
// transcript stays on the screen.
TEST(PipedKeys, OnATerminalScreenClearNothing) {
  pty::ScratchDirectory dir;
  pty::WriteFile(dir.Path() / "keys", "ea+b\n\nh\nx");
  PtySession session(TalixWith(dir.Path(), "< keys"), pty::DefaultEnvironment(), dir.Path().string());
  EXPECT_EQ(session.WaitForExit(), 0);
  const std::string menu = expected::Title() + kChoice;
  const std::string& table = expected::TableOfAPlusB;
  EXPECT_EQ(session.Output(), WithOwnLineEnds(menu + "E\r\nS : a+b\r\n" + table + "S : \r\n" + menu + "H\r\n" +
                                              kHelp + "\r\n" + menu + "X\r\n"))
      << pty::Visible(session.Output());
}


const std::string kPipedMenu = expected::Title() + kChoice;

// The listing keeps a piped line's control code as the stand-in it was
// shown as, not as the code itself.
TEST(PipedLine, KeepsAControlCodeAsTheStandInInTheListing) {
  pty::ScratchDirectory dir;
  const pty::PipedRun run =
      pty::RunPiped(TALIX_BINARY, pty::DefaultEnvironment(), "lfout.lst\nea\x1b" "b\n\nx", dir.Path().string());
  EXPECT_EQ(run.exitCode, 0) << pty::Visible(run.output);
  EXPECT_EQ(pty::ReadFile(dir.Path() / "out.lst"), "S : a\xa4" "b\r\n     ^\r\ninvalid character      \r\n")
      << pty::Visible(pty::ReadFile(dir.Path() / "out.lst"));
}
const std::string& kTableOfAPlusB = expected::TableOfAPlusB;

struct PipedCase {
  const char* name;
  std::string input;
  std::string output;
  int exitCode;
  const char* locale = "C.UTF-8";
};

void PrintTo(const PipedCase& c, std::ostream* os) { *os << c.name; }

class Piped : public testing::TestWithParam<PipedCase> {};

TEST_P(Piped, PrintsTheTranscript) {
  const std::vector<std::string> environment = {"TERM=xterm", std::string("LANG=") + GetParam().locale};
  const pty::PipedRun run = pty::RunPiped(TALIX_BINARY, environment, GetParam().input);
  EXPECT_EQ(run.output, GetParam().output) << pty::Visible(run.output);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, Piped,
    testing::Values(
        PipedCase{"TableOfAPlusB", "ea+b\n\nx",
                  kPipedMenu + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"CrLfLineEnds", "ea+b\r\n\r\nx",
                  kPipedMenu + "E\r\nS : a+b\r\n" + kTableOfAPlusB + "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"EnterKeyAtAPause", "h\r\nH\nx",
                  kPipedMenu + "H\r\n" + kHelp + "\r\n" + kPipedMenu + "H\r\n" + kHelp + "\r\n" +
                      kPipedMenu + "X\r\n",
                  0},
        // Ctrl-Z from a pipe is no stop: the menu rings the bell for it.
        PipedCase{"CtrlZIsAnOrdinaryCode", "\x1ax", kPipedMenu + "\aX\r\n", 0},
        PipedCase{"CursorUpSequence", "\x1b[A\nx",
                  kPipedMenu + "H\r\n" + kHelp + "\r\n" + kPipedMenu + "X\r\n", 0},
        PipedCase{"Utf8Letter", "e\xc3\xa9\n\nx",
                  kPipedMenu + "E\r\nS : \xc3\xa9\r\n    ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        // What Latin-1 cannot hold is the stand-in where it stood.
        PipedCase{"LogicalOrIsTheStandIn", "ea\xe2\x88\xa8" "b\n\nx",
                  kPipedMenu + "E\r\nS : a\xc2\xa4" "b\r\n     ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"BrokenBytesAreStandIns", "e\xe2\x82\xe9\n\nx",
                  kPipedMenu + "E\r\nS : \xc2\xa4\xc2\xa4\r\n    ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"CutCharacterBeforeCrLf", "ea\xc3\r\n\nx",
                  kPipedMenu + "E\r\nS : a\xc2\xa4\r\n     ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        // Each byte its own code; 0x88 is a C1 control code, so the stand-in.
        PipedCase{"Latin1BytesInTheCLocale", "ea\xe2\x88\xa8" "b\n\nx",
                  kPipedMenu + "E\r\nS : a\xe2\xa4\xa8" "b\r\n     ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0, "C"},
        // A control code other than a blank is the stand-in, never sent raw:
        // ESC ] ... BEL would set the title of the terminal showing it.
        PipedCase{"ControlCodesAreStandIns", "ea\x1b]0;owned\x07" "b\n\nx",
                  kPipedMenu + "E\r\nS : a\xc2\xa4]0;owned\xc2\xa4" "b\r\n     ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"SohDelAndC1CodesAreStandIns", "e\x01\x7f\xc2\x85" "a\n\nx",
                  kPipedMenu + "E\r\nS : \xc2\xa4\xc2\xa4\xc2\xa4" "a\r\n    ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"C1CodeInTheCLocale", "ea\x9b" "b\n\nx",
                  kPipedMenu + "E\r\nS : a\xa4" "b\r\n     ^\r\n\ainvalid character      \r\n" +
                      "S : \r\n" + kPipedMenu + "X\r\n",
                  0, "C"},
        // Taken as it stands: the tab stays, 127 codes are kept.
        PipedCase{"LongLineCut", "e\t" + std::string(200, ' ') + "\nx",
                  kPipedMenu + "E\r\nS : \t" + std::string(126, ' ') + "\r\n" + kPipedMenu + "X\r\n",
                  0},
        PipedCase{"EndOfInputAtTheMenu", "e\n",
                  kPipedMenu + "E\r\nS : \r\n" + kPipedMenu + "^C\r\n", 255},
        PipedCase{"EndOfInputInALine", "e",
                  kPipedMenu + "E\r\nS : ^C\r\n", 255},
        PipedCase{"EmptyInput", "", kPipedMenu + "^C\r\n", 255}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
