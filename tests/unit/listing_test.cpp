// The listing over the scripted console, with real files in a fresh
// directory that is the working directory of each test: the whole file and
// the whole screen compared.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "io/echo.h"
#include "io/io_check.h"
#include "io/listing.h"
#include "io/listing_sink.h"
#include "memory_sink.h"
#include "expected_text.h"
#include "report_form.h"
#include "test_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Text with "\n" line ends, as the listing and the screen write it: CR LF.
std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string MainMenu(std::string_view state) {
  return "[CLEAR]" + expected::Menu(state);
}

const std::string ListingMenuText = "L\r\n" + expected::ListingMenu();
const std::string AskName = "Listing file : ";
const std::string NotAccepted = "\aNot accepted\r\n";

// The screen of the menu in `state`, L, and the key `key` of the listing menu.
std::string ListingKey(std::string_view state, char key) {
  return MainMenu(state) + ListingMenuText + key + "\r\n";
}

// The table of a line of one variable, as the screen and the listing show it.
std::string OneVariableTable(char v) { return Crlf(std::string("\n") + v + "|S\n-+-\n0|0\n1|1\n\n"); }

// What a line of one variable leaves in the listing.
std::string Listed(char v) { return "S : " + std::string(1, v) + "\r\n" + OneVariableTable(v); }

// The screen of E, a line of one variable and its table, and Enter.
std::string TableOf(char v) { return "E\r\n" + Listed(v) + "S : \r\n"; }

using testfiles::ReadFile;
using testfiles::WriteFile;

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTables();
    std::string pattern = (fs::path(::testing::TempDir()) / "listing-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    home_ = fs::current_path();
    fs::current_path(dir_);
    if (const char* path = std::getenv("PATH")) path_ = path;
  }
  void TearDown() override {
    // A run that ended on a failed write leaves the listing as it was.
    ListingFile.Close();
    InitTables();
    ::setenv("PATH", path_.c_str(), 1);
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

  // A stand-in lp, first on PATH, running `script` with /bin/sh.
  void InstallPrinter(std::string_view script) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    WriteFile(bin / "lp", "#!/bin/sh\n" + std::string(script) + "\n");
    fs::permissions(bin / "lp", fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
  }
  // PATH without any lp.
  void RemovePrinter() { ::setenv("PATH", (dir_ / "nothing").c_str(), 1); }

  fs::path dir_;
  fs::path home_;
  std::string path_;
};

// Everything a session does with the file listing on, and what it must hold.
TEST_F(Listing, SessionRecordsExpressionWorkByteForByte) {
  const std::string keys =
      "lfsession.lst\r"
      "e"
      "  A + B  \r"     // leading blanks kept, lower-cased, trailing dropped
      "abcdefgh\r"      // four pages: three pauses
      "\r\r\r"
      "a + ) b\r"       // an error report
      "a + a'?\r"       // true
      "a b ?\r"         // false and its table
      "\r"
      "lo"              // off: nothing more reaches the file
      "ea\r\r"
      "x";
  EXPECT_EQ(script::RunProgram(keys), 0);

  // "abcdefgh" holds at the last assignment only.
  std::string pages;
  for (unsigned page = 0; page < 4; ++page) pages += expected::PageOfEight(page, [](unsigned n) { return n == 255; });
  pages += "\r\n";
  const std::string expected = Crlf(
      "S :   a + b\n"
      "\n"
      "ab|S\n"
      "--+-\n"
      "00|0\n"
      "01|1\n"
      "10|1\n"
      "11|1\n"
      "\n"
      "S : abcdefgh\n") +
      pages + Crlf(
      "S : a + ) b\n"
      "        ^\n"
      "syntax error           \n"
      "S : a + a'?\n"
      "true\n"
      "S : a b ?\n"
      "false\n"
      "\n"
      "ab|S\n"
      "--+-\n"
      "00|0\n"
      "01|0\n"
      "10|0\n"
      "11|1\n"
      "\n");
  EXPECT_EQ(ReadFile("session.lst"), expected);
}

// Every way the run ends closes the listing with nothing of it lost.
TEST_F(Listing, EndOfRunClosesTheFileComplete) {
  struct Case {
    std::string keys;
    int code;
  } cases[] = {
      {"lfend.lst\rea\r\rx", 0},
      {"lfend.lst\rea\r\r", 255},  // keys run out: the console ends the program
      {"lfend.lst\rea\r", 255},    // ...also at the expression prompt
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script::RunProgram(c.keys), c.code) << c.keys;
    EXPECT_EQ(ReadFile("end.lst"), Listed('a')) << c.keys;
  }
}

TEST_F(Listing, MenuTakesLowerCaseKeysAndRingsForOthers) {
  EXPECT_EQ(script::RunProgram("l" "q1\r\x1b" "xe" "m" "x"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'M').insert(MainMenu("off").size() + ListingMenuText.size(), 6, '\a') +
                                  MainMenu("off") + "X\r\n");
}

TEST_F(Listing, FileNameIsKeptAsTyped) {
  WriteFile("OUT.LST", "someone else's");
  EXPECT_EQ(script::RunProgram("lfout.lst\rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + "out.lst\r\n" + MainMenu("out.lst") + "X\r\n");
  EXPECT_EQ(ReadFile("out.lst"), "");
  EXPECT_EQ(ReadFile("OUT.LST"), "someone else's");
}

// The title line shows the name as typed, the file has no blanks around it.
TEST_F(Listing, BlanksAroundAreNoPartOfTheName) {
  EXPECT_EQ(script::RunProgram("lf \t b.lst \t \rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + " \t b.lst \t \r\n" + MainMenu(" \t b.lst") + "X\r\n");
  EXPECT_TRUE(fs::exists("b.lst"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The 57 characters of the file name count from its first non-blank.
TEST_F(Listing, LongNameAfterBlanksKeeps57Characters) {
  const std::string file(57, 'n');
  EXPECT_EQ(script::RunProgram("lf   " + file + "xyz\rx"), 0);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(Listing, LongNameIsCutAfter57CharactersForTheFile) {
  const std::string file(57, 'n');
  const std::string name = file + "xyz";
  EXPECT_EQ(script::RunProgram("lf" + name + "\rea\r\rx"), 0);
  EXPECT_EQ(script::Screen(),
            ListingKey("off", 'F') + AskName + name + "\r\n" + MainMenu(name) + TableOf('a') + MainMenu(name) + "X\r\n");
  EXPECT_EQ(ReadFile(file), Listed('a'));
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(Listing, OpeningEmptiesTheFileAlsoWhenItIsTheListing) {
  WriteFile("same.lst", "old text\r\n");
  EXPECT_EQ(script::RunProgram("lfsame.lst\rea\r\r" "lfsame.lst\reb\r\rx"), 0);
  EXPECT_EQ(ReadFile("same.lst"), Listed('b'));
}

TEST_F(Listing, RefusedNameAsksAgainAndEnterLeavesItOff) {
  fs::create_directory("dir.lst");
  EXPECT_EQ(script::RunProgram("lfon.lst\rea\r\r" "lfdir.lst\rmissing/x.lst\r\r" "eb\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + "on.lst\r\n" + MainMenu("on.lst") + TableOf('a') +
                                  ListingKey("on.lst", 'F') + AskName + "dir.lst\r\n" + NotAccepted + AskName +
                                  "missing/x.lst\r\n" + NotAccepted + AskName + "\r\n" + MainMenu("off") +
                                  TableOf('b') + MainMenu("off") + "X\r\n");
  // The listing that was on was closed, complete, at the first refused name.
  EXPECT_EQ(ReadFile("on.lst"), Listed('a'));
  EXPECT_TRUE(fs::is_empty("dir.lst"));
  EXPECT_FALSE(fs::exists("missing"));
}

// Names that would hang the program or name another file are refused too.
TEST_F(Listing, FifoWithoutReaderAndNulAreNotAccepted) {
  ASSERT_EQ(::mkfifo("fifo.lst", 0600), 0);
  EXPECT_EQ(script::RunProgram(std::string("lffifo.lst\ra\0b\r\rx", 18)), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + "fifo.lst\r\n" + NotAccepted + AskName +
                                  std::string("a\0b\r\n", 5) + NotAccepted + AskName + "\r\n" + MainMenu("off") +
                                  "X\r\n");
  EXPECT_FALSE(fs::exists("a"));
}

TEST_F(Listing, FileThenEnterKeepsTheListingOn) {
  EXPECT_EQ(script::RunProgram("lfkept.lst\r" "lf\r" "ea\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + "kept.lst\r\n" + ListingKey("kept.lst", 'F') +
                                  AskName + "\r\n" + MainMenu("kept.lst") + TableOf('a') + MainMenu("kept.lst") +
                                  "X\r\n");
  EXPECT_EQ(ReadFile("kept.lst"), Listed('a'));
}

TEST_F(Listing, MenuAndOffWithoutAListingChangeNothing) {
  EXPECT_EQ(script::RunProgram("lmlolf\rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'M') + ListingKey("off", 'O') + ListingKey("off", 'F') + AskName +
                                  "\r\n" + MainMenu("off") + "X\r\n");
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Listing, MenuKeepsAFileListingAndOffClosesIt) {
  EXPECT_EQ(script::RunProgram("lfm.lst\rlmea\r\rloeb\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + "m.lst\r\n" + ListingKey("m.lst", 'M') +
                                  MainMenu("m.lst") + TableOf('a') + ListingKey("m.lst", 'O') + MainMenu("off") +
                                  TableOf('b') + MainMenu("off") + "X\r\n");
  EXPECT_EQ(ReadFile("m.lst"), Listed('a'));
}

TEST_F(Listing, PrinterGetsTheListingWhole) {
  InstallPrinter("cat > printed");
  EXPECT_EQ(script::RunProgram("lfbefore.lst\rea\r\r" "lp" "lf\r" "eb\r\rx"), 0);
  EXPECT_EQ(script::Screen(), ListingKey("off", 'F') + AskName + "before.lst\r\n" + MainMenu("before.lst") +
                                  TableOf('a') + ListingKey("before.lst", 'P') + ListingKey("printer", 'F') +
                                  AskName + "\r\n" + MainMenu("printer") + TableOf('b') + MainMenu("printer") +
                                  "X\r\n");
  // P closed the file complete; F and Enter kept the printer.
  EXPECT_EQ(ReadFile("before.lst"), Listed('a'));
  EXPECT_EQ(ReadFile("printed"), Listed('b'));
}

TEST_F(Listing, PrinterThatCannotStartIsNotAccepted) {
  struct Case {
    const char* name;
    const char* lp;  // nullptr: no lp on PATH
  } cases[] = {{"no lp", nullptr}, {"ends at once", "exit 0"}, {"fails at once", "exit 1"}};
  for (const auto& c : cases) {
    if (c.lp)
      InstallPrinter(c.lp);
    else
      RemovePrinter();
    // The menu again under the message: M, then P again, then a file.
    EXPECT_EQ(script::RunProgram("lpmlppfp.lst\rea\r\rx"), 0) << c.name;
    const std::string again(expected::ListingChoice);
    EXPECT_EQ(script::Screen(), ListingKey("off", 'P') + NotAccepted + again + "M\r\n" + ListingKey("off", 'P') +
                                    NotAccepted + again + "P\r\n" + NotAccepted + again + "F\r\n" + AskName +
                                    "p.lst\r\n" + MainMenu("p.lst") + TableOf('a') + MainMenu("p.lst") + "X\r\n")
        << c.name;
    EXPECT_EQ(ReadFile("p.lst"), Listed('a')) << c.name;
  }
}

// The number of a run-time error report, or -1 when `report` is not one.
int ReportNumber(const std::string& text) { return report::Number(text); }

TEST_F(Listing, PrinterFailingAtTheCloseEndsTheRun) {
  struct Case {
    const char* name;
    const char* lp;
    std::string keys;
    int code;
  } cases[] = {
      {"status 7 at the end", "cat > /dev/null; exit 7", "lpea\r\rx", 157},
      {"status 7 when switched off", "cat > /dev/null; exit 7", "lpea\r\rlo", 157},
      {"status 7 when the console ends the run", "cat > /dev/null; exit 7", "lpea\r\r", 157},
      {"status 120, at most 255", "cat > /dev/null; exit 120", "lpea\r\rx", 255},
      {"killed", "cat > /dev/null; kill -9 $$", "lpea\r\rx", 255},
  };
  for (const auto& c : cases) {
    InstallPrinter(c.lp);
    EXPECT_EQ(script::RunProgram(c.keys), c.code) << c.name;
    EXPECT_EQ(ReportNumber(script::FailReport()), c.code) << c.name << ": " << script::FailReport();
  }
}

TEST_F(Listing, FullDiskEndsTheRunWithError101) {
  struct Case {
    const char* name;
    std::string keys;
  } cases[] = {
      {"the write that fills the buffer", "lf/dev/full\reabcd\r"},
      {"the close at the end", "lf/dev/full\rea\r\rx"},
      {"the close when switched off", "lf/dev/full\rea\r\rlo"},
      {"the close when replaced", "lf/dev/full\rea\r\rlfother.lst\r"},
      {"the close when the console ends the run", "lf/dev/full\rea\r\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script::RunProgram(c.keys), 101) << c.name;
    EXPECT_EQ(ReportNumber(script::FailReport()), 101) << c.name << ": " << script::FailReport();
    const std::string& screen = script::Screen();
    EXPECT_EQ(screen.substr(screen.size() - script::FailReport().size() - 2), script::FailReport() + "\r\n") << c.name;
  }
  EXPECT_FALSE(fs::exists("other.lst"));
}

TEST_F(Listing, FullDiskIsMetAtTheWriteThatFillsTheBuffer) {
  // "S : abcd", the table's empty line, header and separator are 28 bytes
  // and each line of it 8, so the 128th byte is the last digit of 1100|0.
  // The screen has shown it already.
  EXPECT_EQ(script::RunProgram("lf/dev/full\reabcd\r"), 101);
  const std::string& screen = script::Screen();
  const std::string lastLines = "1011|0\r\n1100" + script::FailReport() + "\r\n";
  EXPECT_EQ(screen.substr(screen.size() - lastLines.size()), lastLines);
}

// The report names the place of the check: another place, another report.
TEST_F(Listing, ReportNamesThePlaceOfTheFailedCheck) {
  script::RunProgram("lf/dev/full\reabcd\r");
  const std::string atWrite = script::FailReport();
  script::RunProgram("lf/dev/full\rea\r\rx");
  const std::string atClose = script::FailReport();
  EXPECT_EQ(ReportNumber(atWrite), 101);
  EXPECT_EQ(ReportNumber(atClose), 101);
  EXPECT_NE(atWrite, atClose);
}

// --- The program's handling of a failing listing, in memory ---------------

memsink::Record sinkRecord;
bool sinkToPrinter = false;
std::string sinkFileName;

std::unique_ptr<ListingSink> OpenMemorySink(bool toPrinter, const std::string& fileName) {
  sinkToPrinter = toPrinter, sinkFileName = fileName;
  return std::make_unique<memsink::MemorySink>(sinkRecord);
}

class ListingInMemory : public Listing {
 protected:
  void SetUp() override {
    Listing::SetUp();
    sinkRecord = {};
    SetSinkOpener(OpenMemorySink);
  }
  void TearDown() override {
    Listing::TearDown();
    SetSinkOpener(nullptr);
  }
};

TEST_F(ListingInMemory, OpensTheFileAsNamedOrThePrinter) {
  EXPECT_EQ(script::RunProgram("lf  two words.lst \rea\r\rx"), 0);
  EXPECT_FALSE(sinkToPrinter);
  EXPECT_EQ(sinkFileName, "two words.lst");
  EXPECT_EQ(sinkRecord.bytes, Listed('a'));
  EXPECT_TRUE(sinkRecord.closed);
  sinkRecord = {};
  EXPECT_EQ(script::RunProgram("lpea\r\rx"), 0);
  EXPECT_TRUE(sinkToPrinter);
  EXPECT_EQ(sinkRecord.bytes, Listed('a'));
}

// A failed write ends the run at once with its number: the listing holds
// what came before it, and the screen stops at the same character. The
// line goes to the listing in three writes ("S : ", its one character, its
// line end), the table a character a write.
TEST_F(ListingInMemory, AFailedWriteEndsTheRunWhereItStands) {
  const std::string line = "S : a\r\n", table = OneVariableTable('a');
  struct Case {
    int failAt;
    int error;
    std::size_t tableShown;  // characters of the table on the screen
  } cases[] = {{1, 28, 0}, {3, 101, 0}, {4, 154, 1}, {3 + int(table.size()), 5, table.size()}};
  for (const auto& c : cases) {
    sinkRecord = {};
    sinkRecord.failAtWrite = c.failAt, sinkRecord.writeError = c.error;
    EXPECT_EQ(script::RunProgram("lfa.lst\rea\r\rx"), c.error) << c.failAt;
    EXPECT_EQ(ReportNumber(script::FailReport()), c.error) << c.failAt;
    const std::string listed = c.failAt == 1 ? "" : c.failAt == 3 ? "S : a" : line + table.substr(0, c.tableShown - 1);
    EXPECT_EQ(sinkRecord.bytes, listed) << c.failAt;
    const std::string shown = line + table.substr(0, c.tableShown);
    EXPECT_TRUE(script::Screen().ends_with(shown + script::FailReport() + "\r\n")) << c.failAt;
    ListingFile.Close();
  }
}

// A close that fails is reported wherever the listing is closed, with its
// number as the exit code, and nothing listed before it is lost.
TEST_F(ListingInMemory, AFailedCloseIsReportedAtEveryClose) {
  struct Case {
    const char* where;
    std::string keys;
  } cases[] = {
      {"at the exit key", "lfa.lst\rea\r\rx"},
      {"switched off", "lfa.lst\rea\r\rlo"},
      {"replaced by the printer", "lfa.lst\rea\r\rlp"},
      {"when the console ends the run", "lfa.lst\rea\r\r"},
  };
  for (const auto& c : cases) {
    sinkRecord = {};
    sinkRecord.closeError = 157;
    EXPECT_EQ(script::RunProgram(c.keys), 157) << c.where;
    EXPECT_EQ(ReportNumber(script::FailReport()), 157) << c.where;
    EXPECT_EQ(sinkRecord.bytes, Listed('a')) << c.where;
    EXPECT_TRUE(sinkRecord.closed) << c.where;
  }
}

// The printer's sink itself: a write to an lp that has closed its input
// fails with 150 plus lp's status, once it is reaped, instead of killing the
// program with SIGPIPE.
TEST_F(Listing, WriteToAPrinterThatDiedFails) {
  InstallPrinter("head -c 1 > /dev/null; exec 0<&-; touch closed; sleep 0.2; exit 4");
  console::Start();  // the process's signal dispositions, SIGPIPE ignored
  std::unique_ptr<ListingSink> printer = OpenPrinterSink();
  ASSERT_NE(printer, nullptr);
  ASSERT_FALSE(printer->Write("x").Failed());
  // Once lp has closed its input, the pipe has no reader left.
  for (int i = 0; i < 500 && !fs::exists("closed"); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists("closed"));
  EXPECT_EQ(printer->Write("y").Number, 154);
  EXPECT_FALSE(printer->Close().Failed());  // lp was reaped at the failed write
}

TEST_F(Listing, StreamThatIsNotOpenFailsWith105) {
  ListingStream stream;
  EXPECT_EQ(stream.Write("S : ").Number, 105);
  EXPECT_FALSE(stream.Close().Failed());
}

}  // namespace
