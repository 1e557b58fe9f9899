// Truth tables and assertions on the real talix in an 80 x 25 terminal: the
// whole screen, pauses and Ctrl-C included.

#include <gtest/gtest.h>

#include <string>

#include "expected_text.h"
#include "pty_harness.h"

namespace {

using expected::Bits;
using expected::Lines;
using expected::ParityLine;
using expected::ParityPage;

const std::string Menu = expected::ClearScreen + expected::Menu();
const std::string& Pause = expected::Pause;
const std::string Alphabet = "abcdefghijklmnopqrstuvwxyz";

class Tables : public testing::Test {
 protected:
  Tables() : session_(TALIX_BINARY, pty::DefaultEnvironment()) {}

  void Type(const std::string& keys, const std::string& answer) {
    session_.Send(keys);
    ASSERT_TRUE(session_.ReadUntil(answer))
        << "no " << pty::Visible(answer) << " in\n" << pty::Visible(session_.Output());
  }

  // Opens the prompt unless the test already has, types `keys`, leaves with
  // an empty line and X, and expects exactly `screen` between the first
  // "S : " and the last one.
  void ExpectSession(const std::string& keys, const std::string& screen) {
    if (session_.Output().empty()) {
      Type("", "E<x>it : ");
      Type("e", "S : ");
    }
    Type(keys, "S : ");
    Type("\r", "E<x>it : ");
    session_.Send("x");
    EXPECT_EQ(session_.WaitForExit(), 0);
    EXPECT_EQ(session_.Output(), Menu + "E\r\nS : " + screen + "S : \r\n" + Menu + "X\r\n")
        << pty::Visible(session_.Output());
  }

  pty::PtySession session_;
};

TEST_F(Tables, TableOfAPlusB) {
  ExpectSession("a+b\r", "a+b\r\n" + expected::TableOfAPlusB);
}

TEST_F(Tables, PagesWaitForEnter) {
  Type("", "E<x>it : ");
  Type("e", "S : ");
  Type(ParityLine + "\r", Pause);
  Type("\r", Pause);
  Type("\r", Pause);
  const std::string pages = ParityPage(0) + Pause + "\r\n" + ParityPage(1) + Pause + "\r\n" + ParityPage(2) +
                            Pause + "\r\n" + ParityPage(3) + "\r\n";
  ExpectSession("\r", ParityLine + "\r\n" + pages);
}

TEST_F(Tables, CtrlCAtThePauseEndsTheTable) {
  Type("", "E<x>it : ");
  Type("e", "S : ");
  Type(ParityLine + "\r", Pause);
  ExpectSession("\x03", ParityLine + "\r\n" + ParityPage(0) + Pause + "\r\n\r\n");
}

TEST_F(Tables, TwentySixVariableTautologyIsTrue) {
  const std::string line = Alphabet + "+(" + Alphabet + ")'?";
  ExpectSession(line + "\r", line + "\r\n" + Lines({"true"}));
}

// False only where every variable is true, the last assignment counted: the
// table after "false" starts from all false all the same.
TEST_F(Tables, LateFalseAssertionPrintsTheTableFromTheStart) {
  std::string line;
  for (const char c : Alphabet) (line += c) += "'+";
  line.back() = '?';
  std::string page = Lines({"", Alphabet + "|S " + Alphabet + "|S", std::string(26, '-') + "+- " +
                                                                        std::string(26, '-') + "+-"});
  for (unsigned row = 0; row < 16; ++row)
    page += std::string(21, '0') + "0" + Bits(row, 4) + "|1 " + std::string(21, '0') + "1" + Bits(row, 4) + "|1\r\n";
  Type("", "E<x>it : ");
  Type("e", "S : ");
  Type(line + "\r", Pause);
  ExpectSession("\x03", line + "\r\n" + Lines({"false"}) + page + Pause + "\r\n\r\n");
}

}  // namespace
