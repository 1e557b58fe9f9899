// The real talix gives the terminal back its mode while it is stopped from
// outside, and when it crashes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>

#include "pty_harness.h"

namespace {

const std::string kMenu = "\x1b[H\x1b[2JTALIX v4.2  Listing : off\r\n<H>elp  <E>xpression  <L>ist  E<x>it : ";

class Crash : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    rlimit noCore{};
    getrlimit(RLIMIT_CORE, &noCore);
    noCore.rlim_cur = 0;  // the program inherits it: no core files from the test
    setrlimit(RLIMIT_CORE, &noCore);
  }
};

// SIGABRT and SIGILL: the sanitizers leave these two to the program.
TEST_P(Crash, RestoresTheTerminalAndEndsByTheSignal) {
  pty::PtySession session(TALIX_BINARY, pty::DefaultEnvironment());
  ASSERT_TRUE(session.ReadUntil(kMenu));
  session.Signal(GetParam());
  EXPECT_EQ(session.WaitForExit(), 128 + GetParam());
  EXPECT_EQ(session.Output(), kMenu);
  EXPECT_TRUE(pty::SameMode(session.ModeNow(), session.ModeBefore()))
      << "now    " << pty::DescribeMode(session.ModeNow()) << "\nbefore " << pty::DescribeMode(session.ModeBefore());
}

INSTANTIATE_TEST_SUITE_P(Terminal, Crash, testing::Values(SIGABRT, SIGILL),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

bool InRawMode(const pty::PtySession& session) { return (session.ModeNow().c_lflag & ICANON) == 0; }

// Polls the terminal's mode, which the program sets on its own time.
bool BecomesRaw(const pty::PtySession& session) {
  const auto giveUp = std::chrono::steady_clock::now() + pty::kPatience;
  while (!InRawMode(session) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return InRawMode(session);
}

// Under a job shell, as `kill -TSTP` and `fg` in a user's shell.
TEST(Stop, HandsTheTerminalBackUntilContinued) {
  auto environment = pty::DefaultEnvironment();
  environment.push_back(std::string("JOB_COMMAND=") + TALIX_BINARY);
  pty::PtySession session(TALIX_JOB_SHELL, environment);
  ASSERT_TRUE(session.ReadUntil(kMenu));
  ASSERT_TRUE(BecomesRaw(session));
  session.Signal(SIGUSR1);  // the shell stops talix
  ASSERT_TRUE(session.ReadUntil("[stopped]\r\n"));
  EXPECT_TRUE(pty::SameMode(session.ModeNow(), session.ModeBefore()))
      << "while stopped " << pty::DescribeMode(session.ModeNow());
  session.Send("\r");  // the shell's "fg"; echoed in the terminal's own mode
  ASSERT_TRUE(BecomesRaw(session));
  session.Send("x");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.Output(), kMenu + "[stopped]\r\n\r\nX\r\n");
  EXPECT_TRUE(pty::SameMode(session.ModeNow(), session.ModeBefore()));
}

}  // namespace
