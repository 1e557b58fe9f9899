// One-shot documents on the real talix: the rows and columns of generated
// lines against their trees and Evaluate, the rows chosen, the text
// format's steps within 80 columns, and expressions from files.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "evaluated_values.h"
#include "random_session.h"
#include "run_program.h"
#include "test_files.h"
#include "expr/parser.h"
#include "../unit/test_support.h"

namespace {

cli::Run Talix(const std::vector<std::string>& args) {
  return cli::RunProgram(TALIX_BINARY, args, {cli::PlainEnvironment()});
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    rows.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) rows.back().push_back(cell);
  }
  return rows;
}

std::string Digits(std::uint64_t row, std::size_t n) {
  std::string digits;
  for (std::size_t i = 0; i < n; ++i) digits += char('0' + ((row >> (n - 1 - i)) & 1));
  return digits;
}

class Documents : public EngineTest {};

// Every row of the table, the letters counted with the last fastest; each
// step is named by its text, and --rows=false keeps exactly the false rows.
TEST_F(Documents, RowsAndStepsAgreeWithTheLinesTrees) {
  session::LineGenerator generator(20261225, 5);
  for (int i = 0; i < 120; ++i) {
    const session::GeneratedLine g = generator.NextValid();
    const std::string line = session::Listed(g.text);
    const std::size_t n = g.letters.size();
    const auto rows = CsvRows(Talix({"--format=csv", "--steps", "--rows=all", "-e", g.text}).out);
    ASSERT_EQ(rows.size(), 1 + (std::size_t{1} << n)) << line;
    const std::vector<std::string>& header = rows[0];
    ASSERT_GE(header.size(), n + 1) << line;
    EXPECT_EQ(header.back(), line.substr(line.find_first_not_of(" \t")));
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(header[k], std::string(1, g.letters[k])) << line;
    for (std::uint64_t row = 0; row + 1 < rows.size(); ++row) {
      const std::vector<std::string>& cells = rows[row + 1];
      ASSERT_EQ(cells.size(), header.size()) << line;
      std::string digits;
      for (std::size_t k = 0; k < n; ++k) digits += cells[k];
      EXPECT_EQ(digits, Digits(row, n)) << line;
      EXPECT_EQ(cells.back(), g.Value(std::uint32_t(row)) ? "1" : "0") << line << " row " << row;
      for (std::size_t s = n; s + 1 < header.size(); ++s)
        EXPECT_EQ(cells[s], EvaluatedAtRow(header[s], g.letters, row) ? "1" : "0") << line << ": " << header[s];
    }
    const auto falseRows = CsvRows(Talix({"--format=csv", "--rows=false", "-e", g.text}).out);
    std::vector<std::string> want, got;
    for (std::uint32_t row = 0; row < (1u << n); ++row)
      if (!g.Value(row)) want.push_back(Digits(row, n));
    for (std::size_t r = 1; r < falseRows.size(); ++r) {
      std::string digits;
      for (std::size_t k = 0; k < n; ++k) digits += falseRows[r][k];
      got.push_back(digits);
    }
    EXPECT_EQ(got, want) << line;
  }
}

// The rows by the last column, in the text format's blocks as in the
// formats' rows; the default after "false" is its first false row.
TEST_F(Documents, RowsAreChosenByTheLastColumn) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  const std::vector<Case> cases = {
      {{"--rows=false", "-e", "a>b"}, "S : a>b\n\nab|S\n--+-\n01|0\n\n", 0},
      {{"--rows=true", "-e", "a>b"}, "S : a>b\n\nab|S\n--+-\n00|1\n10|1\n11|1\n\n", 0},
      {{"--rows=first-false", "-e", "a+b+c"}, "S : a+b+c\n\nabc|S\n---+-\n000|0\n\n", 0},
      {{"--rows=false", "-e", "a+1"}, "S : a+1\n", 0},
      {{"--rows=all", "-e", "a?"}, "S : a?\nfalse\n\na|S\n-+-\n0|0\n1|1\n\n", 1},
      {{"--rows=true", "-e", "a=b?"}, "S : a=b?\nfalse\n\nab|S\n--+-\n00|1\n11|1\n\n", 1},
      {{"--format=csv", "--rows=true", "-e", "a", "-e", "a>b"}, "a,b,a,a>b\n0,0,0,1\n1,0,1,1\n1,1,1,1\n", 0},
      {{"--format=csv", "--rows=first-false", "-e", "a", "-e", "a'+b"}, "a,b,a,a'+b\n1,0,1,0\n", 0},
      {{"--format=csv", "-e", "a?", "-e", "b"}, "a,b,a?,b\n0,0,0,0\n0,1,0,1\n1,0,1,0\n1,1,1,1\n", 1},
      {{"--format=csv", "-e", "a?", "-e", "a'?"}, "a,a?,a'?\n0,0,1\n1,1,0\n", 1},
  };
  for (const Case& c : cases) {
    const cli::Run run = Talix(c.args);
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(run.status, c.status) << c.args.back();
  }
}

// Wider blocks, fewer of them a line: no line over 80 columns.
TEST_F(Documents, TextStepsKeepEachLineWithinEightyColumns) {
  const std::string line = "(a+b)c@d'+ef";
  const cli::Run plain = Talix({"-e", line});
  const cli::Run steps = Talix({"--steps", "-e", line});
  const std::string head = "abcdef|a+b|(a+b)c|d'|(a+b)c@d'|ef|S";
  EXPECT_EQ(steps.out.substr(0, 20 + 2 * head.size()), "S : " + line + "\n\n" + head + " " + head + "\n") << steps.out;
  // b, the column letter, counts along the line, as in the table without steps.
  EXPECT_NE(steps.out.find("\n000000| 0 |  0   |1 |    1    |0 |1 010000| 1 |  0   |1 |    1    |0 |1\n"),
            std::string::npos) << steps.out;
  std::istringstream in(steps.out);
  std::size_t lines = 0;
  for (std::string text; std::getline(in, text); ++lines) EXPECT_LE(text.size(), 80u) << text;
  EXPECT_EQ(lines, 1 + 2 * (1 + 2 + 16) + 1) << steps.out;  // 64 rows, 2 blocks a line, 16 lines a page
  EXPECT_NE(plain.out.find("abcdef|S abcdef|S abcdef|S abcdef|S\n"), std::string::npos) << plain.out;
  // The false assertion's first false row in the widened table's order.
  EXPECT_EQ(Talix({"--steps", "-e", "(ab)'=a'b'?"}).out,
            "S : (ab)'=a'b'?\nfalse\n\nab|ab|(ab)'|a'|b'|a'b'|S\n--+--+-----+--+--+----+-\n01|0 |  1  |1 |0 | 0  |0\n\n");
}

// One expression a line, blank lines skipped, decoded in the locale as
// typed keys are: a character beyond Latin-1, a byte that is no UTF-8 and a
// control code all become the stand-in, an invalid character.
TEST_F(Documents, ReadsExpressionsFromFilesAndStandardInput) {
  const testfiles::ScratchDirectory scratch;
  const std::string file = (scratch.Path() / "lines").string();
  testfiles::WriteFile(file, "a+b\n\n \t\r\nb+a\r\n" + std::string(128, 'a') + "\nA\xc3\xa9" "b\na\x01 \xff\n");
  const cli::Run run = Talix({"--format=csv", "-f", file, "-e", "ab", "-f", scratch.Path() / "none"});
  EXPECT_EQ(run.out, "a,b,a+b,b+a,ab\n0,0,0,0,0\n0,1,1,1,0\n1,0,1,1,0\n1,1,1,1,1\n");
  // In the order the lines are read.
  EXPECT_EQ(run.err, "talix: " + file + ":5: expression of 128 characters refused: at most 127\n" +
                         "talix: " + file + ":6:\nS : a\xc3\xa9" "b\n     ^\ninvalid character      \n" +
                         "talix: " + file + ":7:\nS : a\xc2\xa4 \xc2\xa4\n     ^\ninvalid character      \n" +
                         "talix: " + (scratch.Path() / "none").string() + ": No such file or directory\n");
  EXPECT_EQ(run.status, 2);
  const cli::Run piped = cli::RunProgram(
      "/bin/sh", {"-c", std::string(TALIX_BINARY) + " --format=csv -f - < '" + file + "' 2>/dev/null"},
      {cli::PlainEnvironment()});
  EXPECT_EQ(piped.out, "a,b,a+b,b+a\n0,0,0,0\n0,1,1,1\n1,0,1,1\n1,1,1,1\n");
  // The text format says which expressions agree on every row.
  const cli::Run text = Talix({"-f", file});
  EXPECT_NE(text.out.find("\na+b and b+a are equivalent\n"), std::string::npos) << text.out;
}

}  // namespace
