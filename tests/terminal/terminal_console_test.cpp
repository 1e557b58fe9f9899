// The terminal console in-process, over a device in memory: how it ends a
// run for each way out (a break, a signal, the end of input, a lost or stuck
// screen, a run-time error), what it shows on the way, that its waits keep
// to the bound, and the row it shows again after a stop.

#include "console/terminal/terminal_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "memory_device.h"

namespace {

using terminal::TerminalConsole;
using terminal_test::Exited;
using terminal_test::MemoryDevice;

const std::string kBreak = "\x1c";
const std::string kPrompt = "Choice : ";

// What the shutdown hook did, for the run under test.
struct HookRecord {
  int runs = 0;
  std::optional<console::WaitOutcome> waited;  // its wait for the listing, when it waits
  bool waits = false;
  bool fails = false;  // reports a run-time error, as a listing whose close fails
};
HookRecord hook;
TerminalConsole* running = nullptr;

void Hook() {
  ++hook.runs;
  if (hook.waits) hook.waited = running->WaitForDescriptor(-1, 0, -1);
  if (hook.fails) running->Fail("Runtime error 101", 101);
}

struct WayOutCase {
  const char* name;
  std::function<void(MemoryDevice&)> set;
  std::function<void(TerminalConsole&)> run;  // from the start on
  int code;
  bool now;            // ended without the exit handlers
  std::string shown;   // on the screen
  int hookRuns;
};

void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

void PromptAndReadKey(TerminalConsole& console) {
  console.Write(kPrompt);
  console.ReadKey();
}

// More than the screen buffer holds, so that it is sent while written.
const std::string kLongText(10000, 'x');

std::vector<WayOutCase> WayOutCases() {
  return {
      // A break typed ahead is seen at the next write, before its text.
      {"BreakTypedAhead", [](MemoryDevice& d) { d.input = {kBreak}; }, PromptAndReadKey, 255, false, "^C\r\n", 1},
      {"SignalAtAKeyRead", [](MemoryDevice& d) { d.signalAtStep = 3; }, PromptAndReadKey, 255, false,
       kPrompt + "^C\r\n", 1},
      {"EndOfPipedInput",
       [](MemoryDevice& d) { d.keyboard = d.screen = false, d.inputEnds = true; },
       PromptAndReadKey, 255, false, kPrompt + "^C\r\n", 1},
      // A screen that takes nothing is lost, as at a hang-up: no spinning.
      {"WriteReturningZero", [](MemoryDevice& d) { d.zeroWritesFrom = 1; }, PromptAndReadKey, 255, false, "", 1},
      {"WriteFailing", [](MemoryDevice& d) { d.failingFrom = 1; }, PromptAndReadKey, 255, false, "", 1},
      // Keys are watched while a write waits for the screen.
      {"BreakBehindAStuckScreen",
       [](MemoryDevice& d) { d.screenStuck = true, d.input = {kBreak}, d.inputAtStep = 3; },  // at the write's wait
       [](TerminalConsole& console) { console.Write(kLongText); }, 255, false, "", 1},
      {"SignalBehindAStuckScreen",
       [](MemoryDevice& d) { d.keyboard = false, d.screenStuck = true, d.signalAtStep = -1; },
       [](TerminalConsole& console) { console.Write(kLongText); }, 255, false, "", 1},
      // A run-time error ends the run with its number, without the hook; a
      // signal meanwhile only cuts the report's wait for the screen short.
      {"RunTimeError", [](MemoryDevice&) {},
       [](TerminalConsole& console) { console.Fail("Runtime error 101", 101); }, 101, true,
       "Runtime error 101\r\n", 0},
      {"SignalDuringARunTimeError",
       [](MemoryDevice& d) { d.keyboard = false, d.screenStuck = true, d.signalAtStep = -1; },
       [](TerminalConsole& console) { console.Fail("Runtime error 101", 101); }, 101, true, "", 0},
      // A run-time error while the run leaves after a break keeps to the
      // bound the break set: the report's wait for the screen starts none of
      // its own.
      {"RunTimeErrorWhileLeaving",
       [](MemoryDevice& d) {
         d.screenStuck = true, d.input = {kBreak}, d.inputAtStep = 3, d.signalAtStep = -1;
         hook.fails = true;
       },
       [](TerminalConsole& console) { console.Write(kLongText); }, 101, true, "", 1},
      {"End", [](MemoryDevice&) {}, [](TerminalConsole& console) { console.Write("X\r\n"), console.End(); }, 0,
       false, "X\r\n", 0},
  };
}

// One console over a device in memory, and its shutdown hook.
class ConsoleRun : public testing::Test {
 protected:
  void SetUp() override { hook = {}; }
  void TearDown() override { running = nullptr; }

  // Runs `run` from the start; what ended the process.
  std::optional<Exited> Run(const std::function<void(TerminalConsole&)>& run) {
    TerminalConsole console(device_);
    running = &console;
    console.SetShutdownHook(Hook);
    try {
      console.Start();
      run(console);
    } catch (const Exited& exited) {
      return exited;
    }
    return std::nullopt;
  }

  MemoryDevice device_;
};

class InProcessWayOut : public ConsoleRun, public testing::WithParamInterface<WayOutCase> {};

// The process ends with the case's code, the screen shows what it must, the
// hook runs as often as it must, the terminal has its mode back, and no
// wait outlasts the bound.
TEST_P(InProcessWayOut, EndsTheRun) {
  const WayOutCase& c = GetParam();
  c.set(device_);
  const std::optional<Exited> exited = Run(c.run);
  ASSERT_TRUE(exited) << "the run did not end";
  EXPECT_EQ(exited->code, c.code);
  EXPECT_EQ(exited->now, c.now);
  EXPECT_EQ(device_.shown, c.shown);
  EXPECT_EQ(hook.runs, c.hookRuns);
  EXPECT_FALSE(device_.raw);
  EXPECT_LE(device_.Waited(), console::kLeavingBound);
  EXPECT_LE(device_.writes, 4) << "spins on the screen";
}

INSTANTIATE_TEST_SUITE_P(Console, InProcessWayOut, testing::ValuesIn(WayOutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using InProcess = ConsoleRun;

// The hook's own wait for the listing ends at the bound of the way out.
TEST_F(InProcess, AWaitOnTheWayOutIsCutShortAtTheBound) {
  hook.waits = true;
  device_.input = {kBreak};
  const std::optional<Exited> exited = Run(PromptAndReadKey);
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->code, 255);
  EXPECT_EQ(hook.waited, console::WaitOutcome::CutShort);
  EXPECT_EQ(device_.Waited(), console::kLeavingBound);
}

// A wait with a time of its own, while the run goes on, times out.
TEST_F(InProcess, AWaitWhileRunningTimesOut) {
  std::optional<console::WaitOutcome> outcome;
  Run([&outcome](TerminalConsole& console) { outcome = console.WaitForDescriptor(-1, 0, 40); });
  EXPECT_EQ(outcome, console::WaitOutcome::TimedOut);
  EXPECT_EQ(device_.Waited(), std::chrono::milliseconds(40));
}

// A report that goes into a transcript is told on standard error too.
TEST_F(InProcess, ARunTimeErrorIntoATranscriptIsToldOnStandardError) {
  device_.screen = false;
  const std::optional<Exited> exited = Run([](TerminalConsole& console) { console.Fail("Runtime error 101", 101); });
  ASSERT_TRUE(exited);
  EXPECT_EQ(device_.errors, "talix: Runtime error 101\n");
}

// A terminal that refuses raw mode: the run goes on, and ends as usual.
TEST_F(InProcess, RefusedRawModeLetsTheRunGoOn) {
  device_.rawModeRefused = true;
  device_.input = {"x"};
  int key = 0;
  const std::optional<Exited> exited = Run([&key](TerminalConsole& console) {
    key = console.ReadKey();
    console.End();
  });
  ASSERT_TRUE(exited);
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(exited->code, 0);
}

// Ctrl-Z in a line: once continued, the row is shown again, the cursor
// back on the b, before the next key is read.
TEST_F(InProcess, AStopInALineShowsTheRowAgain) {
  device_.input = {"ab\x1b[D\x1a", kBreak};
  Run([](TerminalConsole& console) {
    console.Write("S : ");
    console.ReadLine();
  });
  EXPECT_EQ(device_.shown, "S : ab\r\x1b[5C\rS : ab\r\x1b[5C^C\r\n");
}

struct PipedReadCase {
  const char* name;
  std::string input;
  std::string reads;  // k: a key read, l: a line read
  std::vector<std::string> got;  // each key as a one-code string
};

void PrintTo(const PipedReadCase& c, std::ostream* os) { *os << c.name; }

class PipedReads : public ConsoleRun, public testing::WithParamInterface<PipedReadCase> {};

// Key reads and line reads share one reader and one rule for line ends: a
// CR LF is one Enter for a key read, one line end for a line read, and
// never both; a piece may end anywhere.
TEST_P(PipedReads, TakeLineEndsOnce) {
  const PipedReadCase& c = GetParam();
  device_.keyboard = device_.screen = false;
  for (char byte : c.input) device_.input.push_back(std::string(1, byte));  // a byte a read
  device_.inputEnds = true;
  std::vector<std::string> got;
  Run([&](TerminalConsole& console) {
    for (char read : c.reads) got.push_back(read == 'k' ? std::string(1, char(console.ReadKey())) : console.ReadLine());
  });
  EXPECT_EQ(got, c.got);
}

INSTANTIATE_TEST_SUITE_P(
    Console, PipedReads,
    testing::Values(PipedReadCase{"KeyThenLineOverCrLf", "e\r\nab\r\n", "kkl", {"e", "\r", "ab"}},
                    PipedReadCase{"KeyThenLineOverLf", "e\nab\n", "kkl", {"e", "\r", "ab"}},
                    PipedReadCase{"LineThenKey", "ab\r\nh", "lk", {"ab", "h"}},
                    PipedReadCase{"LoneCrStaysInALine", "a\rb\n", "l", {"a\rb"}},
                    PipedReadCase{"EscapeSequenceIsAKey", "\x1b[A", "kk", {std::string(1, '\0'), "H"}},
                    PipedReadCase{"ControlCodesAreStandIns", "a\x1b\x01\x7f" "b\n", "l", {"a\xa4\xa4\xa4" "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
