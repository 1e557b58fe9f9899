// One-shot use on the real talix: the same text as the interactive
// listing, the counterexample, the formats, refused expressions, failed
// writes to standard output and signals.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "test_files.h"

namespace {

const std::string Alphabet = "abcdefghijklmnopqrstuvwxyz";

cli::Run OneShot(const std::vector<std::string>& args, cli::Output output = cli::Output::Pipe) {
  cli::Setup setup{cli::PlainEnvironment()};
  setup.output = output;
  return cli::RunProgram(TALIX_BINARY, args, setup);
}

std::vector<std::string> Expressions(const std::vector<std::string>& lines) {
  std::vector<std::string> args;
  for (const std::string& line : lines) args.insert(args.end(), {"-e", line});
  return args;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The listing file the interactive talix writes for `lines`, typed from a
// file of keys; `pauses` Enter keys follow each line for its pages. `limits`
// are shell commands run before it (ulimit).
std::string InteractiveListing(const std::vector<std::pair<std::string, int>>& lines,
                               const std::string& limits = "") {
  const testfiles::ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.Path();
  const std::filesystem::path listing = dir / "listing.txt";
  std::string keys = "lf" + listing.string() + "\ne";
  for (const auto& [line, pauses] : lines) keys += line + "\n" + std::string(std::size_t(pauses), '\n');
  keys += "\nx";
  testfiles::WriteFile(dir / "keys", keys);
  const cli::Run run = cli::RunProgram(
      "/bin/sh", {"-c", limits + "exec " + TALIX_BINARY + " < '" + (dir / "keys").string() + "' > /dev/null"},
      {cli::PlainEnvironment()});
  EXPECT_EQ(run.status, 0) << run.err;
  return testfiles::ReadFile(listing);
}

// Tables of one and of four pages, an upper-case line with blanks around
// it, true and false assertions (the whole table with --all-rows), errors.
const std::vector<std::pair<std::string, int>> ListedLines = {
    {"a+b", 0},      {"  A * B  ", 0}, {"a@b@c@d@e@f@g@h", 3}, {"abcde", 0},
    {"a+1?", 0},     {"ab?", 0},       {"(a@b@c@d@e@f@g@h)'?", 3}, {"1", 0},
    {"0?", 0},       {"a+(b", 0},      {"a$b", 0},             {"x#y=z", 0},
};

TEST(OneShot, WritesTheInteractiveListingWithUnixLineEnds) {
  const std::string listing = InteractiveListing(ListedLines);
  ASSERT_NE(listing.find("S : a+b\r\n"), std::string::npos) << listing;
  std::vector<std::string> lines;
  for (const auto& [line, pauses] : ListedLines) lines.push_back(line);
  std::vector<std::string> args = Expressions(lines);
  args.push_back("--all-rows");
  const cli::Run run = OneShot(args);
  // After them all, the expressions that agree on every row.
  EXPECT_EQ(run.out, cli::UnixText(listing) + "a * b and ab? are equivalent\na+1? and 1 are equivalent\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 2);  // the errors of the last three lines
}

struct Answer {
  std::vector<std::string> args;
  std::string out;
  int status;
};

// A 26-variable assertion whose check runs on threads, with too little
// address space for a thread's stack: the check goes on without them, at the
// prompt and with -e. (The sanitizers' run-time needs more than that.)
TEST(OneShot, ACheckWhoseThreadsCannotStartGivesTheSameAnswer) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  const std::string line =
      "(af)+(q@f)+(e+d)+(o+p)+(ba)+(ok)+(b@w)+(h@m)+(m@p)+(hd)+(p+g)+(k@t)+(l@d)+(z*x)+(iz)+(zj)+(h*r)+((af))'+cnsuvy?";
  const std::vector<std::pair<std::string, int>> lines = {{"a+b", 0}, {line, 0}};
  const std::string limit = "ulimit -v 16000; ";
  const std::string listing = InteractiveListing(lines);
  EXPECT_EQ(InteractiveListing(lines, limit), listing);
  ASSERT_NE(listing.find("true"), std::string::npos) << listing;
  const cli::Run run = cli::RunProgram(
      "/bin/sh", {"-c", limit + "exec " + TALIX_BINARY + " -e 'a+b' -e \"$0\"", line}, {cli::PlainEnvironment()});
  EXPECT_EQ(run.out, cli::UnixText(listing));
  EXPECT_EQ(run.status, 0) << run.err;
}

// A caller that made its pipe non-blocking gets the whole table, and the
// help, as from a blocking one.
TEST(OneShot, WaitsForANonBlockingPipe) {
  const std::string line = Alphabet.substr(0, 16);
  const cli::Run blocking = OneShot({"-e", line});
  ASSERT_GT(blocking.out.size(), 1000000u);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-e", line}, {"--help"}, {"--version"}}) {
    const cli::Run run = OneShot(args, cli::Output::NonBlockingPipe);
    EXPECT_EQ(run.err, "") << args[0];
    EXPECT_EQ(run.status, 0) << args[0];
    if (args[0] == "-e") {
      EXPECT_TRUE(run.out == blocking.out) << run.out.size() << " bytes";
    }
  }
}

// Arguments are decoded by the locale as typed keys are: one character for
// each "é", and a control code becomes the stand-in "¤", reported where it
// stands, never written out raw.
TEST(OneShot, TakesArgumentsAsTypedCharacters) {
  const std::string standIn = "\u00a4";
  const std::vector<Answer> answers = {
      {{"-e", "\u00e9+a"}, "S : \u00e9+a\n    ^\ninvalid character      \n", 2},
      {{"-e", "a\x1b]0;owned\x07" "b"}, "S : a" + standIn + "]0;owned" + standIn + "b\n     ^\ninvalid character      \n", 2},
      {{"-e", "a\x01" "b"}, "S : a" + standIn + "b\n     ^\ninvalid character      \n", 2},
      {{"-e", "a\tb"}, "S : a\tb\n\nab|S\n--+-\n00|0\n01|0\n10|0\n11|1\n\n", 0},
  };
  for (const Answer& a : answers) {
    const cli::Run run = OneShot(a.args);
    EXPECT_EQ(run.out, a.out) << a.args[1];
    EXPECT_EQ(run.status, a.status) << a.args[1];
  }
  std::string accents;
  for (int i = 0; i < 64; ++i) accents += "\u00e9";
  const cli::Run run = OneShot({"-e", accents});
  EXPECT_EQ(run.err, "") << "64 characters are no line over 127";
  EXPECT_EQ(run.out.rfind("S : " + accents + "\n", 0), 0u);
}


// After "false" the table's two header lines and the first false row in
// the table's order: the parity line's table counts d first (its first
// column variable), a format's rows count h first.
TEST(OneShot, GivesTheCounterexampleAndTheAnswerInItsStatus) {
  const std::vector<Answer> answers = {
      {{"-e", "a+1?"}, "S : a+1?\ntrue\n", 0},
      {{"-e", "ab?"}, "S : ab?\nfalse\n\nab|S\n--+-\n00|0\n\n", 1},
      {{"-e", "a+b'?"}, "S : a+b'?\nfalse\n\nab|S\n--+-\n01|0\n\n", 1},
      {{"-e", "0?"}, "S : 0?\nfalse\n\n|S\n+-\n|0\n\n", 1},
      {{"-e", "a*b+c*d*e > e?"}, "S : a*b+c*d*e > e?\nfalse\n\nabcde|S\n-----+-\n00001|0\n\n", 1},
      {{"-e", "(a@b@c@d@e@f@g@h)'?"},
       "S : (a@b@c@d@e@f@g@h)'?\nfalse\n\nabcdefgh|S\n--------+-\n00010000|0\n\n", 1},
      {{"--format=csv", "-e", "(a@b@c@d@e@f@g@h)'?"}, "a,b,c,d,e,f,g,h,(a@b@c@d@e@f@g@h)'?\n0,0,0,0,0,0,0,1,0\n", 1},
      {{"-e", "a?", "-e", "a+1?"}, "S : a?\nfalse\n\na|S\n-+-\n0|0\n\nS : a+1?\ntrue\n", 1},
      {{"-e", "a?", "-e", "a+"}, "S : a?\nfalse\n\na|S\n-+-\n0|0\n\nS : a+\n     ^\nsyntax error           \n", 2},
  };
  for (const Answer& a : answers) {
    const cli::Run run = OneShot(a.args);
    EXPECT_EQ(run.out, a.out) << a.args[1];
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, a.status) << a.args[1];
  }
}

// Lines over all 26 letters false at a single assignment: the last one
// counted, the first, one in the middle (a alone true).
TEST(OneShot, FindsTheOnlyFalseRowOfTwentySixVariables) {
  std::string minterm = "(a";
  for (const char c : Alphabet.substr(1)) (minterm += c) += '\'';
  std::string any;
  for (const char c : Alphabet) (any += c) += '+';
  any.pop_back();
  const std::string header = Alphabet + "|S\n" + std::string(26, '-') + "+-\n";
  const std::vector<Answer> answers = {
      {{"-e", "(" + Alphabet + ")'?"}, std::string(26, '1') + "|0", 1},
      {{"-e", any + "?"}, std::string(26, '0') + "|0", 1},
      {{"-e", minterm + ")'?"}, "1" + std::string(25, '0') + "|0", 1},
  };
  for (const Answer& a : answers) {
    const cli::Run run = OneShot(a.args);
    EXPECT_EQ(run.out, "S : " + a.args[1] + "\nfalse\n\n" + header + a.out + "\n\n");
    EXPECT_EQ(run.status, a.status);
  }
}

// The real program writes each document case's bytes, its report on
// standard error apart, as the documents do in-process
// (tests/documents/cases).
TEST(OneShot, WritesTheDocumentOfEveryCase) {
  const std::filesystem::path cases = TALIX_DOCUMENT_CASES;
  int seen = 0;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(cases)) {
    if (entry.path().extension() != ".args") continue;
    ++seen;
    std::vector<std::string> args = {"-c", "cd \"$0\" && exec " + std::string(TALIX_BINARY) + " \"$@\"",
                                     cases.string()};
    const std::string text = testfiles::ReadFile(entry.path());
    std::istringstream in(text);
    std::string line, status;
    std::getline(in, status);
    while (std::getline(in, line)) args.push_back(line);
    const cli::Run run = cli::RunProgram("/bin/sh", args, {cli::PlainEnvironment()});
    const auto expected = [&](const char* extension) {
      std::filesystem::path file = entry.path();
      file.replace_extension(extension);
      return std::filesystem::exists(file) ? testfiles::ReadFile(file) : "";
    };
    const std::string name = entry.path().stem().string();
    EXPECT_EQ(run.out, expected(".out")) << name;
    EXPECT_EQ(run.err, expected(".err")) << name;
    EXPECT_EQ("exit " + std::to_string(run.status), status) << name;
  }
  EXPECT_GT(seen, 0) << cases;
}

// A format's rows count with the last letter fastest, the text table as it
// is laid out: two blocks a line, p counted first.
TEST(OneShot, WritesEachFormatOfTwentyVariables) {
  const std::string line = Alphabet.substr(0, 20);
  const std::string ones(20, '1');
  std::string csv, markdown, latex;
  for (int i = 0; i < 20; ++i) csv += "1,", markdown += "| 1 ", latex += "1 & ";
  struct Expected {
    std::string format;
    std::size_t lines;
    std::string last;
  };
  const std::vector<Expected> expected = {
      {"csv", 1 + (1u << 20), csv + "1"},
      {"markdown", 2 + (1u << 20), markdown + "| 1 |"},
      {"latex", 4 + (1u << 20) + 1, latex + "1 \\\\"},
      {"text", 1 + 32768 * 19 + 1, "11111111111111101111|0 " + ones + "|1"},
  };
  for (const Expected& e : expected) {
    const cli::Run run = OneShot({"--format=" + e.format, "-e", line});
    std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(lines.size(), e.lines) << e.format;
    if (e.format == "latex") lines.pop_back();  // \end{tabular}
    if (e.format == "text") lines.pop_back();   // the empty line under the table
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), e.last) << e.format;
  }
}

TEST(OneShot, RefusesLongAndEmptyExpressionsWithoutCuttingThem) {
  std::string longest = "a";
  while (longest.size() < 127) longest += "+a";
  const cli::Run run = OneShot({"-e", longest + "+", "-e", longest, "-e", "  "});
  EXPECT_EQ(run.out, "S : " + longest + "\n\na|S\n-+-\n0|0\n1|1\n\n");
  EXPECT_EQ(run.err,
            "talix: expression of 128 characters refused: at most 127\n"
            "talix: empty expression refused\n");
  EXPECT_EQ(run.status, 2);
}

// A full disk, also in the middle of a table of a million rows: a message
// and the error number, never success. A reader that has gone ends the run
// silently, as SIGPIPE's default ends a filter.
TEST(OneShot, FailedWritesToStandardOutputAreErrors) {
  struct Failure {
    cli::Output output;
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const std::string table = Alphabet.substr(0, 20);
  const std::vector<Failure> failures = {
      {cli::Output::DevFull, {"-e", "a+b"}, "talix: standard output: No space left on device\n", 101},
      {cli::Output::DevFull, {"--format=csv", "-e", table}, "talix: standard output: No space left on device\n", 101},
      {cli::Output::ClosedPipe, {"-e", "a+b"}, "", 128 + SIGPIPE},
      {cli::Output::ClosedPipe, {"-e", table}, "", 128 + SIGPIPE},
      {cli::Output::ClosedPipe, {"--format=json", "-e", table}, "", 128 + SIGPIPE},
  };
  for (const Failure& f : failures) {
    const cli::Run run = OneShot(f.args, f.output);
    EXPECT_EQ(run.err, f.err) << f.args.back();
    EXPECT_EQ(run.status, f.status) << f.args.back();
  }
}

// With SIGPIPE ignored by its caller, the closed pipe is a failed write
// with its message, as for any filter.
TEST(OneShot, AClosedPipeUnderAnIgnoredSigpipeIsAFailedWrite) {
  const testfiles::ScratchDirectory scratch;
  const std::string status = (scratch.Path() / "status").string(), err = (scratch.Path() / "err").string();
  const std::string line = "{ " + std::string(TALIX_BINARY) + " --format=csv -e " + Alphabet.substr(0, 20) + " 2> '" +
                           err + "'; echo $? > '" + status + "'; } | head -c 1 > /dev/null";
  const cli::Run run = cli::RunProgram("/bin/sh", {"-c", "trap '' PIPE; " + line}, {cli::PlainEnvironment()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testfiles::ReadFile(status), "32\n");
  EXPECT_EQ(testfiles::ReadFile(err), "talix: standard output: Broken pipe\n");
}

// A signal ends one-shot use as it ends a filter: by the signal itself,
// without a word, not with the interactive program's 255. The table of 26
// variables runs far longer than the signal takes to come.
TEST(OneShot, EndsByASignalAsAFilterDoes) {
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    cli::Setup setup{cli::PlainEnvironment()};
    setup.signalAtOutput = signal;
    const cli::Run run = cli::RunProgram(TALIX_BINARY, {"-e", Alphabet}, setup);
    EXPECT_EQ(run.status, 128 + signal) << sigabbrev_np(signal);
    EXPECT_EQ(run.err, "") << sigabbrev_np(signal);
    EXPECT_TRUE(run.out.starts_with("S : " + Alphabet + "\n")) << sigabbrev_np(signal);
  }
}

}  // namespace

namespace {

// Messages are in the locale's encoding, a position always "at column N".
TEST(OneShot, MessagesAreInTheLocalesEncoding) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--dont-care=a\xc3\xa9", "-e", "a"}, "talix: the don't-care expression 'a\xc3\xa9': invalid character at column 2\n"},
      {{"--kmap", "--format=svg", "-e", "a\xc3\xa9"}, "S : a\xc3\xa9\n     ^\ninvalid character      \n"},
  };
  for (const auto& c : cases) {
    const cli::Run run = OneShot(c.args);
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_EQ(run.status, 2) << c.args[0];
  }
}

// Memory that runs out ends the run with a message and ENOMEM's number,
// the lines worked before it written; a file of any number of short lines
// is worked in bounded memory. (The forms of the parity of 26 letters need
// some 75 MB, its table's bits alone 16. The sanitizers' run-time needs
// more address space than the limits leave.)
TEST(OneShot, EndsWithItsOwnStatusWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  const std::string parity = "a@b@c@d@e@f@g@h@i@j@k@l@m@n@o@p@q@r@s@t@u@v@w@x@y@z";
  const cli::Run run = cli::RunProgram(
      "/bin/sh", {"-c", "ulimit -v 60000; exec " + std::string(TALIX_BINARY) + " --minimal -e a+b -e \"$0\"", parity},
      {cli::PlainEnvironment()});
  EXPECT_EQ(run.out, "S : a+b\nsum of products: a+b\nproduct of sums: a+b\nS : " + parity + "\n");
  EXPECT_EQ(run.err, "talix: out of memory\n");
  EXPECT_EQ(run.status, 12);

  const testfiles::ScratchDirectory scratch;
  std::string lines;
  for (int i = 0; i < 400000; ++i) lines += "a+b\n";
  testfiles::WriteFile(scratch.Path() / "lines", lines);
  const cli::Run many = cli::RunProgram(
      "/bin/sh",
      {"-c", "ulimit -v 40000; exec " + std::string(TALIX_BINARY) + " -f \"$0\" | wc -l", (scratch.Path() / "lines").string()},
      {cli::PlainEnvironment()});
  EXPECT_EQ(many.out, std::to_string(400000 * 9) + "\n");  // "S : a+b", its table and the empty lines around it
  EXPECT_EQ(many.err, "");
  EXPECT_EQ(many.status, 0);
}

}  // namespace

// A PLA from standard input, as any filter takes it; its refusal names the
// line of standard input ("-").
TEST(OneShot, ReadsAPlaFromStandardInput) {
  const auto run = [](const std::string& pla) {
    return cli::RunProgram("/bin/sh", {"-c", "printf \"$0\" | exec " + std::string(TALIX_BINARY) + " --minimal --pla=-", pla},
                           {cli::PlainEnvironment()});
  };
  const cli::Run read = run(".i 2\\n.o 1\\n.ob and\\n11 1\\n");
  EXPECT_EQ(read.out, "F : and(a,b)\nsum of products: ab\nproduct of sums: ab\n");
  EXPECT_EQ(read.err, "");
  EXPECT_EQ(read.status, 0);
  const cli::Run refused = run(".i 2\\n.o 1\\n.kiss\\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "talix: -:3: .kiss is not taken: TALIX reads .i, .o, .ilb, .ob, .p, .type f, fd, fr or fdr, cubes and .e\n");
  EXPECT_EQ(refused.status, 2);
}
