// The command line of both programs on the real binaries: what each
// argument list writes to standard output and error, and the exit status.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

// Runs the built binaries on lists of arguments and compares standard output, standard error and
// exit status with texts written out here. Programs() supplies the binaries, and Cases holds one
// set of expectations for them, with the program's name left open; Expand() fills it in just
// before each comparison. The big test crosses programs with cases under a single setup. The
// remaining tests cover what that setup cannot: a start without arguments, with and without keys
// to read, and an output that refuses to be written.
struct Program {
  std::string path;
  std::string name;
  std::string summary;
};

// The terminal program is in the list in any build, the window program only when the build defines
// TALIX_WINDOW as its path. A case added to the table must therefore hold for both, and passing in
// a build without the window says nothing about the second binary.
std::vector<Program> Programs() {
  std::vector<Program> programs{
      {TALIX_BINARY, "talix", "Truth tables and assertion checks of propositional logic, in a terminal."}};
#ifdef TALIX_WINDOW
  programs.push_back({TALIX_WINDOW, "talix-window",
                      "Truth tables and assertion checks of propositional logic, in a window."});
#endif
  return programs;
}

// The help is compared byte for byte, so a change to an option's wording or to the line breaks
// must be made here as well. Only the name, which appears at the start and in the last sentence,
// and the summary differ between the programs.
std::string Usage(const Program& p) {
  return "Usage: " + p.name + " [OPTION]...\n" + p.summary +
         "\n"
         "With no option it runs interactively; with -e, -f, --function or --pla it\n"
         "works the expressions and functions given and writes their tables to\n"
         "standard output.\n"
         "\n"
         "  -e, --expression=EXPRESSION  work EXPRESSION (may be repeated): its table,\n"
         "                               its answer if it ends in ?, or its error report\n"
         "  -f, --file=FILE              work each line of FILE (- for standard input)\n"
         "                               as an expression; blank lines are skipped\n"
         "      --function=FUNCTION      work a function (may be repeated), given as\n"
         "                               f(a,b,c)=m(0,2,5-7)+d(3), f(a,b,c)=M(1,4)+d(2)\n"
         "                               or f(a,b,c)=0110100-, its letters' first the\n"
         "                               most significant bit\n"
         "      --pla=FILE               work each output of an Espresso PLA (- for\n"
         "                               standard input) as a function\n"
         "      --format=FORMAT          text (the default), csv, markdown, latex, json,\n"
         "                               pla or verilog; all but text put every\n"
         "                               expression in one table, pla and verilog in one\n"
         "                               circuit (its cover with --minimal); with --kmap\n"
         "                               also svg, but not csv, json, pla or verilog\n"
         "      --rows=ROWS              all, false, true or first-false: the rows where\n"
         "                               the last column is so; by default all rows of a\n"
         "                               table, the first false row of a false assertion\n"
         "      --all-rows               the same as --rows=all\n"
         "      --steps                  a column for each sub-expression, inner first\n"
         "      --kmap[=FORM]            the Karnaugh map of each expression (1 to 6\n"
         "                               variables) in place of its table, with the\n"
         "                               groups of its minimal sum of products (sop,\n"
         "                               the default) or product of sums (pos) marked\n"
         "      --minimal                the minimal sum of products and product of\n"
         "                               sums in place of the table or the answer\n"
         "      --all-minimal            --minimal with every form that ties (up to 100);\n"
         "                               with --kmap, a map of each\n"
         "      --shared                 --minimal, the sums of products of several\n"
         "                               outputs (a PLA's, a circuit's) sharing the\n"
         "                               fewest products between them\n"
         "      --dont-care=EXPRESSION   where EXPRESSION is true the value does not\n"
         "                               matter: \"-\" in tables, free for the forms;\n"
         "                               given again, where any of them is true\n"
         "  -h, --help                   show this help and exit\n"
         "  -V, --version                show the version and exit\n"
         "\n"
         "Exit status: 0 tables, forms and true assertions, 1 a false assertion,\n"
         "2 an error in an expression, a function, a PLA or the command line.\n"
         "See " +
         p.name + "(1) for the keys, the expression language and the listing.\n";
}

// The cases are written as brace lists without field names, so the order of these fields is part
// of the table: swapping out and err would still compile and exchange the two streams'
// expectations.
struct Case {
  std::vector<std::string> args;
  std::string out;  // "@usage" for the usage text
  std::string err;  // "%" stands for the program's name
  int status;
};

// The usage stands in only when "@usage" is the whole text; inside a longer text it stays as it
// is. Elsewhere each percent sign becomes the name, so "%: invalid option" is "talix: invalid
// option" for one program and "talix-window: invalid option" for the other. There is no escape, so
// a case cannot expect a literal percent sign.
std::string Expand(const std::string& text, const Program& p) {
  if (text == "@usage") return Usage(p);
  std::string expanded;
  // Both arms append to the same string. The last one needs no brackets because C++ takes a whole
  // assignment after the colon.
  for (const char c : text) c == '%' ? expanded += p.name : expanded += c;
  return expanded;
}

// Stands before Cases on purpose: both are built at start-up in the order they are defined in this
// file, and Cases copies this text into several of its entries.
const std::string NeedsExpressions =
    "%: --format, --rows, --all-rows, --steps, --kmap, --minimal, --all-minimal, --shared and --dont-care need -e, -f, --function or --pla\nTry '% --help' for more information.\n";

// Order matters in some argument lists: options act from left to right, so "--version --bogus"
// prints the version with status 0, while "--bogus --version" complains with status 2, and "-xh"
// stops at x before the help. In the case with two functions, f(a) has rows 0 and 1 only, so m(2)
// is refused while g(a) still gets its table. The Greek letter typed there comes back as one
// replacement character of two bytes but one column, and twelve spaces put the caret under the 2.
const std::vector<Case> Cases = {
    {{"--help"}, "@usage", "", 0},
    {{"-h"}, "@usage", "", 0},
    {{"--he"}, "@usage", "", 0},  // a long option may be shortened while it stays unique
    {{"--version"}, "% " TALIX_VERSION "\n", "", 0},
    {{"-V"}, "% " TALIX_VERSION "\n", "", 0},
    {{"-e", "a+b", "--help"}, "@usage", "", 0},
    {{"--bogus"}, "", "%: unrecognized option '--bogus'\nTry '% --help' for more information.\n", 2},
    {{"-x"}, "", "%: invalid option -- 'x'\nTry '% --help' for more information.\n", 2},
    {{"--help=x"}, "", "%: option '--help' doesn't allow an argument\nTry '% --help' for more information.\n", 2},
    {{"--he=x"}, "", "%: option '--help' doesn't allow an argument\nTry '% --help' for more information.\n", 2},
    {{"--version=1"}, "", "%: option '--version' doesn't allow an argument\nTry '% --help' for more information.\n", 2},
    {{"-e", "a", "--all-rows=x"},
     "",
     "%: option '--all-rows' doesn't allow an argument\nTry '% --help' for more information.\n",
     2},
    {{"--format=csv", "-xh"}, "", "%: invalid option -- 'x'\nTry '% --help' for more information.\n", 2},
    {{"stray"}, "", "%: unexpected argument 'stray'\nTry '% --help' for more information.\n", 2},
    {{"-e", "a", "stray"}, "", "%: unexpected argument 'stray'\nTry '% --help' for more information.\n", 2},
    {{"-e"}, "", "%: option requires an argument -- 'e'\nTry '% --help' for more information.\n", 2},
    {{"--expression"}, "", "%: option '--expression' requires an argument\nTry '% --help' for more information.\n", 2},
    {{"--format"}, "", "%: option '--format' requires an argument\nTry '% --help' for more information.\n", 2},
    {{"--format=xml", "-e", "a"},
     "",
     "%: unknown format 'xml' (text, csv, markdown, latex, json, svg, pla or verilog)\nTry '% --help' for more information.\n",
     2},
    {{"--rows=some", "-e", "a"},
     "",
     "%: unknown rows 'some' (all, false, true or first-false)\nTry '% --help' for more information.\n",
     2},
    {{"-f"}, "", "%: option requires an argument -- 'f'\nTry '% --help' for more information.\n", 2},
    {{"--all-rows"}, "", NeedsExpressions, 2},
    {{"--steps"}, "", NeedsExpressions, 2},
    {{"--format=csv"}, "", NeedsExpressions, 2},
    {{"--kmap"}, "", NeedsExpressions, 2},
    {{"--minimal"}, "", NeedsExpressions, 2},
    {{"--dont-care=a"}, "", NeedsExpressions, 2},
    {{"--dont-care"}, "", "%: option '--dont-care' requires an argument\nTry '% --help' for more information.\n", 2},
    {{"--kmap", "--minimal", "-e", "a"}, "", "%: --kmap and --minimal each take the table's place: give one\nTry '% --help' for more information.\n", 2},
    {{"--kmap", "--format=pla", "-e", "a"}, "", "%: --kmap draws no PLA (text, markdown, latex or svg)\nTry '% --help' for more information.\n", 2},
    {{"--format=verilog", "--steps", "--function=f(a)=01"},
     "",
     "%: --format=verilog writes no steps: a circuit has its inputs and outputs\nTry '% --help' for more information.\n",
     2},
    {{"--format=pla", "--rows=true", "-e", "a"},
     "",
     "%: --format=pla writes every row: --rows and --all-rows choose a table's\nTry '% --help' for more information.\n",
     2},
    {{"--function"}, "", "%: option '--function' requires an argument\nTry '% --help' for more information.\n", 2},
    {{"--pla"}, "", "%: option '--pla' requires an argument\nTry '% --help' for more information.\n", 2},
    // A function is worked as an expression is: its error is the run's, with a caret, not a usage error.
    {{"--function=f(a)=\xCE\xA3m(2)", "--function=g(a)=01"},
     "F : g(a)=01\n\na|g\n-+-\n0|0\n1|1\n\n",
     "%: --function: 2 out of range: 1 input numbers its rows 0 to 1\nF : f(a)=\xC2\xA4m(2)\n            ^\n",
     2},
    {{"--pla=/nonexistent/x.pla"}, "", "%: /nonexistent/x.pla: No such file or directory\n", 2},
    {{"--version", "--bogus"}, "% " TALIX_VERSION "\n", "", 0},
    {{"--bogus", "--version"}, "", "%: unrecognized option '--bogus'\nTry '% --help' for more information.\n", 2},
    {{"-e", "a+b"}, "S : a+b\n\nab|S\n--+-\n00|0\n01|1\n10|1\n11|1\n\n", "", 0},
    {{"--expression=a+b", "--format=csv"}, "a,b,a+b\n0,0,0\n0,1,1\n1,0,1\n1,1,1\n", "", 0},
};

// None of them reads standard input: a run that waits for it, as the
// interactive program does, is killed at a deadline well past any of theirs.
constexpr auto kOneShotDeadline = std::chrono::seconds(5);

// Neither the usage, the version, a complaint nor a one-shot run may need a
// display or change the terminal's mode: DISPLAY is unset and standard input
// is a terminal, at its end.
TEST(CommandLine, EveryCaseOnEveryProgram) {
  cli::Setup setup{cli::PlainEnvironment()};
  setup.inputIsTerminal = true;
  setup.inputAtItsEnd = true;
  setup.deadline = kOneShotDeadline;
  for (const Program& p : Programs())
    for (const Case& c : Cases) {
      // One test runs the whole table, so the command line is put together as a label for each
      // expectation; without it a failure would not show which case it belongs to.
      std::string shown = p.name;
      for (const std::string& a : c.args) shown += " " + a;
      const cli::Run run = cli::RunProgram(p.path, c.args, setup);
      // An expectation rather than an assertion, so that one hanging case does not keep the later
      // ones from running. What was written before the kill is printed, since it usually shows
      // whether the interactive program had started.
      EXPECT_FALSE(run.killed) << shown << ": still running after " << kOneShotDeadline.count()
                               << " s, so killed (the interactive program waits for keys); it had written\n"
                               << run.out;
      EXPECT_EQ(run.out, Expand(c.out, p)) << shown;
      EXPECT_EQ(run.err, Expand(c.err, p)) << shown;
      EXPECT_EQ(run.status, c.status) << shown;
      EXPECT_TRUE(run.modeKept) << shown;
    }
}

// With no arguments there is nothing to work in one shot, so the window program goes for its
// display, which this environment does not name. It has to end with a message and status 1, not
// with the 2 that usage errors give.
TEST(CommandLine, WindowBuildWithoutArgumentsStillNeedsItsDisplay) {
#ifdef TALIX_WINDOW
  const cli::Run run = cli::RunProgram(TALIX_WINDOW, {}, {cli::PlainEnvironment()});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "talix-window: cannot open the display\n");
  EXPECT_EQ(run.status, 1);
#else
  // Reported as skipped rather than passed, so the results show that the window program was not
  // tried.
  GTEST_SKIP() << "talix-window is not built here (no GTK 3)";
#endif
}

// Without arguments the interactive program starts as before: from a file
// of keys, the main menu and the exit key.
TEST(CommandLine, NoArgumentsRunsTheInteractiveProgram) {
  // The shell feeds a single key through a pipe, which then ends. A pipeline's status is that of
  // its last command, so the status checked below is the program's and not that of printf. The key
  // x comes back as a capital X after the menu.
  const cli::Run run = cli::RunProgram("/bin/sh", {"-c", std::string("printf x | ") + TALIX_BINARY},
                                       {cli::PlainEnvironment()});
  EXPECT_EQ(run.out, expected::Menu() + "X\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(CommandLine, FailedWriteOfTheUsageIsAnError) {
  cli::Setup setup{cli::PlainEnvironment()};
  // Opening /dev/full succeeds and writing to it fails with "No space left on device". Output that
  // is buffered may meet that failure only when it is flushed, so a program that ignores the
  // result of its last flush would end with status 0 here.
  setup.output = cli::Output::DevFull;
  for (const Program& p : Programs())
    for (const char* option : {"--help", "--version"}) {
      // Both options end the run right after printing, so the failed write is the only thing left
      // to report. Its status, 101, lies apart from the 0, 1 and 2 that the usage text gives to
      // answers and errors.
      const cli::Run run = cli::RunProgram(p.path, {option}, setup);
      EXPECT_EQ(run.err, p.name + ": standard output: No space left on device\n") << option;
      EXPECT_EQ(run.status, 101) << option;
    }
}

}  // namespace
