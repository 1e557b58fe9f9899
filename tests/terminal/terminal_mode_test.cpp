// The terminal's mode over a terminal of the test's own: tcgetattr and
// tcsetattr are this file's, for a terminal that is never read (a change
// that waits for the output to drain would wait for ever) and one that
// refuses raw mode.

#include "console/terminal/terminal_mode.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FakeTerminal {
  termios mode{};
  bool refuses = false;
  std::vector<int> changes;  // the optional actions of each tcsetattr
} fake;

}  // namespace

// The C library's calls from the console's code land here instead.
extern "C" int tcgetattr(int, termios* mode) {
  *mode = fake.mode;
  return 0;
}

extern "C" int tcsetattr(int, int action, const termios* mode) {
  fake.changes.push_back(action);
  if (action != TCSANOW) return -1;  // never read: a drain would never end
  if (fake.refuses) {
    errno = EIO;
    return -1;
  }
  fake.mode = *mode;
  return 0;
}

namespace {

class TerminalMode : public testing::Test {
 protected:
  void SetUp() override {
    fake = {};
    fake.mode.c_lflag = ICANON | ECHO | ISIG;
  }
  void TearDown() override { terminal::RestoreMode(); }
};

// Raw mode and back, at once each time: keys typed before the start stay,
// and the end of the run never waits for a terminal that nobody reads.
TEST_F(TerminalMode, ChangesAtOnceAndGivesTheModeBack) {
  terminal::EnterRawMode();
  EXPECT_EQ(fake.mode.c_lflag & (ICANON | ECHO | ISIG), 0u);
  terminal::RestoreMode();
  EXPECT_EQ(fake.mode.c_lflag, tcflag_t(ICANON | ECHO | ISIG));
  EXPECT_EQ(fake.changes, (std::vector<int>{TCSANOW, TCSANOW}));
  terminal::RestoreMode();  // twice is harmless
  EXPECT_EQ(fake.changes.size(), 2u);
}

// A refusal is said on standard error, and nothing is given back later.
TEST_F(TerminalMode, RefusedRawModeIsReportedOnce) {
  fake.refuses = true;
  testing::internal::CaptureStderr();
  terminal::EnterRawMode();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors, "talix: cannot switch the terminal to raw mode: Input/output error\n");
  terminal::RestoreMode();
  EXPECT_EQ(fake.changes.size(), 1u);
  EXPECT_EQ(fake.mode.c_lflag, tcflag_t(ICANON | ECHO | ISIG));
}

}  // namespace
