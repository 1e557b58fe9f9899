// --kmap on the real talix: the map in place of the table, after an
// assertion's answer, and the refusals with their messages and status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "test_files.h"

namespace {

// Asks the talix binary for Karnaugh maps and checks the listing, the messages and the exit
// status. The text maps are compared whole, so the spacing and the order of the groups count. SVG
// and Markdown output is instead saved in a scratch directory and given to rsvg-convert and
// pandoc, which the tests expect in /usr/bin. The tests share no state beyond constant texts, and
// each starts the program anew through Talix().
cli::Run Talix(const std::vector<std::string>& args) {
  return cli::RunProgram(TALIX_BINARY, args, {cli::PlainEnvironment()});
}

// A cell's number is its row in the truth table with a as the high bit: a'b is 01, cell 1, ab' is
// 2 and ab is 3. Cell 3 belongs to both groups. The text carries its own blank line at either end,
// so it can follow an expression or an answer directly.
const std::string MapOfAOrB =
    "\n"
    "a\\b 0 1\n"
    "  0 0 1\n"
    "  1 1 1\n"
    "a  cells 2 3\n"
    "b  cells 1 3\n"
    "\n";

// The false assertion in the middle decides the status, 1, although a true one follows it. The
// constant a+1 has a single group named 1, which covers both cells.
TEST(Kmap, ListsEachExpressionWithItsMapAfterAnyAnswer) {
  const cli::Run run = Talix({"--kmap", "-e", "a'b+ab'+ab", "-e", "A + B?", "-e", "a+1?"});
  EXPECT_EQ(run.out, "S : a'b+ab'+ab\n" + MapOfAOrB + "S : a + b?\nfalse\n" + MapOfAOrB +
                         "S : a+1?\ntrue\n\na 0 1\n  1 1\n1  cells 0 1\n\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
}

// Eight cells are true: 0, 2, 4, 5, 7, 10, 11 and 15. They form a ring of neighbours, so four
// pairs cover them, and the pairs 4 5, 7 15, 10 11 and 0 2 would do as well; the expected text
// fixes which cover is drawn. Columns run 00 01 11 10, so the last row shows cells 8, 9, 11 and
// 10.
TEST(Kmap, MarksTheGroupsOfAMinimalSumOfACyclicFunction) {
  const cli::Run run = Talix({"--kmap", "-e", "a'c'd'+a'bd+acd+b'cd'+a'b'cd'+abcd"});
  EXPECT_EQ(run.out,
            "S : a'c'd'+a'bd+acd+b'cd'+a'b'cd'+abcd\n\n"
            "ab\\cd 00 01 11 10\n"
            "   00  1  0  0  1\n"
            "   01  1  1  1  0\n"
            "   11  0  0  1  0\n"
            "   10  0  0  1  1\n"
            "a'bd    cells 5 7\n"
            "a'c'd'  cells 0 4\n"
            "acd     cells 11 15\n"
            "b'cd'   cells 2 10\n\n");
  EXPECT_EQ(run.status, 0);
}

struct Refusal {
  std::vector<std::string> args;
  std::string out, err;
};

// Follows complaints about the command line only. An expression with too many variables or a
// syntax error is reported without this hint.
const std::string TryHelp = "Try 'talix --help' for more information.\n";

TEST(Kmap, RefusesWhatItCannotDrawWithStatusTwo) {
  // A refused expression does not stop the run: abcdefg is listed without a map, a still gets its
  // own, and the status is 2 all the same. With SVG nothing but the picture may reach standard
  // output, so a syntax error is reported on standard error there.
  const std::vector<Refusal> refusals = {
      {{"--kmap", "-e", "abcdefg", "-e", "a"},
       "S : abcdefg\nS : a\n\na 0 1\n  0 1\na  cells 1\n\n",
       "talix: no Karnaugh map of 7 variables: a map takes 1 to 6\n"},
      {{"--kmap", "-e", "1+0"}, "S : 1+0\n", "talix: no Karnaugh map of 0 variables: a map takes 1 to 6\n"},
      {{"--kmap", "--format=csv", "-e", "a"}, "", "talix: --kmap draws no CSV (text, markdown, latex or svg)\n" + TryHelp},
      {{"--format=svg", "-e", "a"}, "", "talix: --format=svg draws Karnaugh maps only: give --kmap\n" + TryHelp},
      {{"--kmap", "--format=svg", "-e", "a", "-e", "b"}, "",
       "talix: --format=svg draws one map: give one -e EXPRESSION or --function FUNCTION\n" + TryHelp},
      {{"--kmap", "--format=svg", "-e", "a+(b"}, "", "S : a+(b\n       ^\nmissing \")\" parentesis \n"},
      {{"--kmap"}, "", "talix: --format, --rows, --all-rows, --steps, --kmap, --minimal, --all-minimal, --shared and --dont-care need -e, -f, --function or --pla\n" + TryHelp},
      {{"--kmap", "--shared", "-e", "a"}, "", "talix: --kmap and --shared each take the table's place: give one\n" + TryHelp},
      {{"--kmap", "--format=json", "-e", "a"}, "", "talix: --kmap draws no JSON (text, markdown, latex or svg)\n" + TryHelp},
      {{"--kmap", "--format=svg", "-f", "-"}, "", "talix: --format=svg draws one map: give one -e EXPRESSION or --function FUNCTION\n" + TryHelp},
  };
  for (const Refusal& r : refusals) {
    const cli::Run run = Talix(r.args);
    EXPECT_EQ(run.out, r.out) << r.args[0];
    EXPECT_EQ(run.err, r.err) << r.args[0];
    EXPECT_EQ(run.status, 2) << r.args[0];
  }
}

// The SVG alone on standard output, whatever the answer: a picture that
// rsvg-convert draws.
TEST(Kmap, WritesAStandaloneSvgThatRsvgConvertDraws) {
  const cli::Run run = Talix({"--kmap", "--format=svg", "-e", "abcdef@a'?"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << run.out;
  // Guards the subtraction below: on a shorter output the unsigned difference would wrap, and
  // substr would throw.
  ASSERT_GE(run.out.size(), 7u);
  EXPECT_EQ(run.out.substr(run.out.size() - 7), "</svg>\n");
  const testfiles::ScratchDirectory dir;
  testfiles::WriteFile(dir.Path() / "map.svg", run.out);
  const cli::Run drawn = cli::RunProgram(
      "/usr/bin/rsvg-convert", {"-o", (dir.Path() / "map.png").string(), (dir.Path() / "map.svg").string()},
      {cli::PlainEnvironment()});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  // Exit status 0 alone would not show that a picture was written; file_size throws when the file
  // is missing.
  EXPECT_GT(std::filesystem::file_size(dir.Path() / "map.png"), 1000u);
}

// Several maps in one document stand apart as its tables do; pandoc sees each.
TEST(Kmap, SetsTheMapsOfADocumentApart) {
  const cli::Run run = Talix({"--kmap", "--format=markdown", "-e", "ab+c", "-e", "abcde'"});
  EXPECT_EQ(run.status, 0);
  // The blank line is what ends the first Markdown table; without it the second map's lines would
  // be read as further rows.
  const std::size_t gap = run.out.find("\n\n| a = 0: bc\\\\de |");
  EXPECT_NE(gap, std::string::npos) << run.out;
  const testfiles::ScratchDirectory dir;
  testfiles::WriteFile(dir.Path() / "maps.md", run.out);
  const cli::Run html = cli::RunProgram("/usr/bin/pandoc", {"-t", "html", (dir.Path() / "maps.md").string()},
                                        {cli::PlainEnvironment()});
  EXPECT_EQ(html.status, 0);
  std::size_t tables = 0;
  // The search goes on one character past each match, or it would find the same tag forever. Five
  // variables take two halves but one table, hence two tables for two expressions.
  for (std::size_t at = html.out.find("<table"); at != std::string::npos; at = html.out.find("<table", at + 1)) ++tables;
  EXPECT_EQ(tables, 2u) << html.out;
}

}  // namespace
