// A crash of the real talix still gives the terminal back its mode.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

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

}  // namespace
