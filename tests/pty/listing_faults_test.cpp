// The listing on the real program: printers that print or cannot start (a
// stand-in lp first on PATH), and file names in the user's encoding. Its
// faults at every way out of a run are in faults_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "expected_text.h"
#include "pty_harness.h"
#include "report_form.h"

namespace fs = std::filesystem;

namespace {

const std::string Binary = TALIX_BINARY;

// What the listing holds after the line a+b.
const std::string ListedAPlusB = "S : a+b\r\n" + expected::TableOfAPlusB;

using pty::ReadFile;

class ListingFaults : public ::testing::Test {
 protected:
  // The environment with PATH leading to a stand-in lp that runs `script`,
  // or, for nullptr, to no lp at all.
  std::vector<std::string> WithPrinter(const char* script) { return pty::WithPrinter(dir_ / "bin", script); }

  // A run on the terminal; it must end by itself. The keys wait for raw
  // mode: before it the terminal would echo them and take them as lines.
  int RunOnTerminal(const std::string& keys, const std::vector<std::string>& environment = pty::DefaultEnvironment()) {
    pty::PtySession session(Binary, environment, dir_.string());
    EXPECT_TRUE(pty::BecomesRaw(session)) << pty::Visible(session.Output());
    session.Send(keys);
    const int code = session.WaitForExit();
    output_ = session.Output();
    EXPECT_TRUE(pty::SameMode(session.ModeNow(), session.ModeBefore())) << pty::DescribeMode(session.ModeNow());
    return code;
  }

  pty::ScratchDirectory scratch_;
  const fs::path& dir_ = scratch_.Path();
  std::string output_;
};

TEST_F(ListingFaults, PrinterGetsItsInputWhole) {
  EXPECT_EQ(RunOnTerminal("lpea+b\r\rx", WithPrinter("cat > printed")), 0);
  EXPECT_EQ(ReadFile(dir_ / "printed"), ListedAPlusB);
}

// The files that process `pid` holds open, one "fd target" a line.
std::string OpenFiles(const std::string& pid) {
  std::map<int, std::string> files;
  for (const auto& fd : fs::directory_iterator("/proc/" + pid + "/fd"))
    files[std::stoi(fd.path().filename().string())] = fs::read_symlink(fd.path()).string();
  std::string text;
  for (const auto& [fd, target] : files) text += std::to_string(fd) + " " + target + "\n";
  return text;
}

// lp holds its input pipe and /dev/null for output and errors, and nothing
// else of the program.
TEST_F(ListingFaults, PrinterInheritsOnlyItsPipeAndSilence) {
  pty::PtySession session(Binary, WithPrinter("echo $$ > pid; exec cat"), dir_.string());
  session.Send("lp");
  ASSERT_TRUE(session.ReadUntil("Listing : printer")) << pty::Visible(session.Output());
  // The menu comes once lp has not refused for a moment, not once it has
  // left its pid: that is for the test to wait for.
  ASSERT_TRUE(pty::Eventually([this] { return ReadFile(dir_ / "pid").ends_with('\n'); })) << "lp left no pid";
  std::string pid = ReadFile(dir_ / "pid");
  pid.pop_back();
  // Once the shell has become cat, its files are what lp was given.
  std::error_code error;
  pty::Eventually([&] { return fs::read_symlink("/proc/" + pid + "/exe", error).filename() == "cat"; });
  const std::string files = OpenFiles(pid);
  const std::string_view pipe = "0 pipe:[", rest = "]\n1 /dev/null\n2 /dev/null\n";
  const bool onlyThese = files.starts_with(pipe) && files.ends_with(rest) && files.size() > pipe.size() + rest.size() &&
                         report::AllOf(std::string_view(files).substr(pipe.size(), files.size() - pipe.size() - rest.size()),
                                       [](int c) { return std::isdigit(c); });
  EXPECT_TRUE(onlyThese) << files;
  session.Send("x");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(ListingFaults, PrinterThatCannotStartIsNotAccepted) {
  struct Case {
    const char* name;
    const char* lp;
  } cases[] = {{"no lp", nullptr}, {"lp ends at once", "exit 0"}, {"lp fails at once", "exit 1"}};
  for (const auto& c : cases) {
    // The listing menu comes again under the message, here for F.
    EXPECT_EQ(RunOnTerminal("lpfout.lst\rx", WithPrinter(c.lp)), 0) << c.name;
    const std::string refused =
        "<M>enu : P\r\n\aNot accepted\r\n" + std::string(expected::ListingChoice) + "F\r\nListing file : out.lst\r\n" +
        expected::ClearScreen + expected::Menu("out.lst") + "X\r\n";
    EXPECT_TRUE(output_.ends_with(refused)) << c.name << ": " << pty::Visible(output_);
    EXPECT_TRUE(fs::exists(dir_ / "out.lst")) << c.name;
    fs::remove(dir_ / "out.lst");
  }
}

using ListingOnTerminal = ListingFaults;

// The file is the one the user typed and the title line shows, in the
// locale's encoding: a UTF-8 name in a UTF-8 locale, the byte itself in C.
TEST_F(ListingOnTerminal, FileNameIsTheOneTypedInTheUsersEncoding) {
  struct Case {
    const char* name;
    const char* locale;
    std::string typed;
  } cases[] = {{"Utf8", "LANG=C.UTF-8", "caf\xc3\xa9.lst"}, {"Latin1Bytes", "LANG=C", "caf\xe9.lst"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunOnTerminal("lf" + c.typed + "\rea+b\r\rx", {"TERM=xterm", c.locale}), 0) << c.name;
    EXPECT_NE(output_.find(expected::Title(c.typed)), std::string::npos)
        << c.name << ": " << pty::Visible(output_);
    EXPECT_EQ(ReadFile(dir_ / c.typed), ListedAPlusB) << c.name;
    fs::remove(dir_ / c.typed);
  }
}

// Blanks typed before the name are no part of it: " out.lst" creates
// out.lst, and the title line shows the name as typed.
TEST_F(ListingOnTerminal, LeadingBlanksAreNoPartOfTheFileName) {
  EXPECT_EQ(RunOnTerminal("lf  out.lst\rea+b\r\rx"), 0);
  EXPECT_NE(output_.find(expected::Title("  out.lst")), std::string::npos) << pty::Visible(output_);
  EXPECT_EQ(ReadFile(dir_ / "out.lst"), ListedAPlusB);
  EXPECT_FALSE(fs::exists(dir_ / "  out.lst"));
}

// A name with a character lost to the stand-in names no file the user
// meant: it is refused like a name the file system refuses.
TEST_F(ListingOnTerminal, NameHoldingTheStandInIsNotAccepted) {
  const std::string menu = expected::Menu();
  const std::string asked = "L\r\n" + expected::ListingMenu() + "F\r\nListing file : ";
  struct Case {
    const char* name;
    const char* locale;
    std::string typed, shown;
  } cases[] = {{"BrokenByte", "LANG=C.UTF-8", "caf\xe9.lst", "caf\xc2\xa4.lst"},
               {"Euro", "LANG=C.UTF-8", "\xe2\x82\xac.lst", "\xc2\xa4.lst"},
               {"StandInByteItself", "LANG=C", "caf\xa4.lst", "caf\xa4.lst"}};
  for (const auto& c : cases) {
    const pty::PipedRun run = pty::RunPiped(Binary, {"TERM=xterm", c.locale}, "lf" + c.typed + "\n\nx", dir_.string());
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(run.output, menu + asked + c.shown + "\r\n\aNot accepted\r\nListing file : \r\n" + menu + "X\r\n")
        << c.name << ": " << pty::Visible(run.output);
    EXPECT_EQ(RunOnTerminal("lf" + c.typed + "\r\rx", {"TERM=xterm", c.locale}), 0) << c.name;
    EXPECT_NE(output_.find(c.shown + "\r\n\aNot accepted\r\nListing file : \r\n"), std::string::npos)
        << c.name << ": " << pty::Visible(output_);
    EXPECT_TRUE(fs::is_empty(dir_)) << c.name;
  }
}

// Piped input: lines end at LF, and the printer gets the listing as well.
TEST_F(ListingFaults, PipedRunListsToThePrinter) {
  const pty::PipedRun run = pty::RunPiped(Binary, WithPrinter("cat > printed"), "lpea+b\n\nx", dir_.string());
  EXPECT_EQ(run.exitCode, 0) << pty::Visible(run.output);
  EXPECT_EQ(ReadFile(dir_ / "printed"), ListedAPlusB);
}

}  // namespace
