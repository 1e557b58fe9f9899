// A long session on the real talix: 2,000 random expression lines piped in
// with a file listing on, and every entry of the listing and of the screen
// compared with what the lines' own trees say. The library's evaluator is
// held to the same trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_text.h"
#include "expr/parser.h"
#include "expr/scanner.h"
#include "pty_harness.h"
#include "random_session.h"
#include "scripted_console.h"

namespace fs = std::filesystem;

namespace {

using session::GeneratedLine;

constexpr int kLines = 2000;
constexpr std::uint32_t kSeed = 20261223;

std::vector<GeneratedLine> SessionLines() {
  session::LineGenerator generator(kSeed);
  std::vector<GeneratedLine> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(generator.Next());
  return lines;
}

// The one page of a table of at most 6 variables, from the tree: the last
// four letters count down the lines, the others along them.
std::string Table(const GeneratedLine& line) {
  const int n = int(line.letters.size());
  const int rowBits = std::min(n, 4), cols = 1 << (n - rowBits);
  std::string header, separator, body;
  for (int c = 0; c < cols; ++c) {
    const char* gap = c + 1 < cols ? " " : "\r\n";
    header += line.letters + "|S" + gap;
    separator += std::string(std::size_t(n), '-') + "+-" + gap;
  }
  for (unsigned r = 0; r < 1u << rowBits; ++r) {
    for (int c = 0; c < cols; ++c) {
      const unsigned number = unsigned(c) << rowBits | r;
      body += expected::Bits(number, n) + "|" + (line.Value(number) ? "1" : "0") + (c + 1 < cols ? " " : "\r\n");
    }
  }
  return "\r\n" + header + separator + body + "\r\n";
}

bool Holds(const GeneratedLine& line) {
  for (std::uint32_t number = 0; number < 1u << line.letters.size(); ++number)
    if (!line.Value(number)) return false;
  return true;
}

// What follows the expression line; `bell` is "\a" on the screen, "" in the listing.
std::string Answer(const GeneratedLine& line, const std::string& bell) {
  if (line.error) {
    // behind "S : ", character k of the line stands in column k + 4
    const std::string caret = std::string(std::size_t(line.errorAt) + 3, ' ') + "^\r\n";
    return caret + bell + std::string(session::Messages[line.error]) + "\r\n";
  }
  if (!line.assertion) return Table(line);
  return Holds(line) ? "true\r\n" : "false\r\n" + Table(line);
}

std::string ListingEntry(const GeneratedLine& line) {
  return "S : " + session::Listed(line.text) + "\r\n" + Answer(line, "");
}

std::string ScreenEntry(const GeneratedLine& line) { return "S : " + line.text + "\r\n" + Answer(line, "\a"); }

// The text split before every line that begins with "S : ": one entry for
// each expression line.
std::vector<std::string> Entries(std::string_view text) {
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = text.find("\r\nS : ", at);
    const std::size_t end = next == std::string_view::npos ? text.size() : next + 2;
    entries.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return entries;
}

std::string_view Tail(std::string_view text, std::size_t n) {
  return text.substr(text.size() - std::min(n, text.size()));
}

// Compares entry by entry and names the first few lines that differ.
void ExpectEntries(const std::vector<std::string>& got, const std::vector<std::string>& want, const char* where) {
  ASSERT_EQ(got.size(), want.size()) << where << ": entries";
  int shown = 0;
  for (std::size_t i = 0; i < want.size() && shown < 5; ++i) {
    if (got[i] == want[i]) continue;
    ++shown;
    ADD_FAILURE() << where << ", line " << i + 1 << ":\n  got:  " << pty::Visible(got[i])
                  << "\n  want: " << pty::Visible(want[i]);
  }
}

class LongSession : public testing::Test {
 protected:
  testfiles::ScratchDirectory scratch_;
  const fs::path& dir_ = scratch_.Path();
  const std::vector<GeneratedLine> lines_ = SessionLines();
};

TEST_F(LongSession, ListingAndScreenHoldEveryLinesAnswer) {
  std::string keys = "lfsession.lst\ne";
  for (const GeneratedLine& line : lines_) keys += line.text + "\n";
  keys += "\nx";
  const pty::PipedRun run = pty::RunPiped(TALIX_BINARY, pty::DefaultEnvironment(), keys, dir_.string());
  ASSERT_EQ(run.exitCode, 0) << pty::Visible(Tail(run.output, 400));

  std::vector<std::string> listed, shown;
  for (const GeneratedLine& line : lines_) {
    listed.push_back(ListingEntry(line));
    shown.push_back(ScreenEntry(line));
  }
  ExpectEntries(Entries(pty::ReadFile(dir_ / "session.lst")), listed, "listing");

  const std::string titled = expected::Menu("session.lst");
  const std::string head = expected::Menu() + "L\r\n" + expected::ListingMenu() +
                           "F\r\nListing file : session.lst\r\n" + titled + "E\r\n";
  const std::string tail = "S : \r\n" + titled + "X\r\n";
  ASSERT_TRUE(run.output.starts_with(head)) << pty::Visible(run.output.substr(0, head.size() + 40));
  ASSERT_TRUE(run.output.ends_with(tail)) << pty::Visible(Tail(run.output, tail.size() + 40));
  const std::string_view screen(run.output);
  ExpectEntries(Entries(screen.substr(head.size(), screen.size() - head.size() - tail.size())), shown, "screen");
}

// The library's per-assignment evaluator on the same lines: each value of
// each assignment, the terminator, and each broken line's report.
TEST_F(LongSession, EvaluatorAgreesWithTheTrees) {
  InitTables();
  int mismatches = 0;
  for (std::size_t i = 0; i < lines_.size() && mismatches < 5; ++i) {
    const GeneratedLine& line = lines_[i];
    LineBuffer buffer;
    std::copy(line.text.begin(), line.text.end(), buffer.chars.begin());
    LowCaseLine(buffer);
    const std::uint32_t count = line.error ? 1 : 1u << line.letters.size();
    for (std::uint32_t number = 0; number < count; ++number) {
      script::SetKeys("");
      EvalContext e(buffer, TrimmedLength(buffer));
      for (std::size_t k = 0; k < line.letters.size(); ++k)
        ValueOf(e, Char(line.letters[k])) = (number >> (line.letters.size() - 1 - k)) & 1;
      Evaluate(e, e.Result);
      if (!e.Ok) EchoErrorReport(e.Error);
      const std::string want = line.error ? Answer(line, "\a") : "";
      const bool agrees = e.Ok == !line.error && script::Screen() == want &&
                          (line.error || (e.Result == line.Value(number) && e.Ch == (line.assertion ? '?' : ' ')));
      if (agrees) continue;
      ++mismatches;
      ADD_FAILURE() << "line " << i + 1 << " " << pty::Visible(line.text) << ", assignment " << number << ": result "
                    << e.Result << ", screen " << pty::Visible(script::Screen()) << ", want " << pty::Visible(want);
      break;
    }
  }
}

// Guards the generator against drifting into lines that test little.
TEST_F(LongSession, LinesCoverEveryAnswerAndWidth) {
  std::vector<int> byError(8), byLetters(7);
  int tables = 0, holding = 0, failing = 0, longest = 0;
  for (const GeneratedLine& line : lines_) {
    ASSERT_LE(line.text.size(), 127u) << line.text;
    longest += line.text.size() == 127;
    ++byError[std::size_t(line.error)];
    if (line.error) continue;
    ASSERT_LE(line.letters.size(), 6u) << line.text;
    ++byLetters[line.letters.size()];
    if (!line.assertion) ++tables;
    else if (Holds(line)) ++holding;
    else ++failing;
  }
  for (const int error : {0, int(MissingParen), int(SyntaxError), int(UnexpectedChar), int(InvalidChar)}) EXPECT_GT(byError[std::size_t(error)], 10) << "error " << error;
  for (std::size_t n = 0; n <= 6; ++n) EXPECT_GT(byLetters[n], 10) << n << " letters";
  EXPECT_GT(longest, 10);
  EXPECT_GT(tables, 100);
  EXPECT_GT(holding, 100);
  EXPECT_GT(failing, 100);
}

}  // namespace
