// --minimal, --all-minimal and --dont-care on the real talix: the lines
// scripts read, each form typed back and found equal by talix itself, the
// fallback's label, the formats opened by their readers, the don't-cares
// in tables and assertions, and the refusals.

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"
#include "test_files.h"

namespace {

// Asks the talix binary for minimal sums of products and products of sums and checks them in three
// ways: against texts written out here, by typing the forms back as assertions, and by reading the
// formatted output with other programs. Talix() starts the program itself, while Shell() runs
// python3, pandoc and pdflatex on files saved in a scratch directory and fails the test when a
// command does. The format tests share the expressions in FormatLines. The last part of the text
// tests covers don't-cares, which leave rows free for the forms.
cli::Run Talix(const std::vector<std::string>& args) {
  return cli::RunProgram(TALIX_BINARY, args, {cli::PlainEnvironment()});
}

// Runs a shell command line; its standard output, "" and a failure when it fails.
// With the caller's home, where pdflatex keeps the fonts it makes.
std::string Shell(const std::string& command) {
  std::vector<std::string> environment = cli::PlainEnvironment();
  // getenv returns null when HOME is unset, and a string cannot be built from null, so the
  // variable is added only when it exists.
  if (const char* home = std::getenv("HOME")) environment.push_back(std::string("HOME=") + home);
  const cli::Run run = cli::RunProgram("/bin/sh", {"-c", command}, {environment});
  EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
  return run.out;
}

// The text format: each line as typed, then its forms, after any answer.
struct TextCase {
  // Also ends the test's name through the generator at the bottom of the list, so it must be
  // unique and hold only characters that googletest allows there.
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int status;
};

// googletest finds this by the type of its argument and prints the name in its reports; otherwise
// it would fall back on dumping the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextForms : public testing::TestWithParam<TextCase> {};

// Standard error must stay empty even for the case with a syntax error: the text format writes
// that report into the listing, under its expression.
TEST_P(TextForms, AreWrittenAsExpected) {
  const TextCase& c = GetParam();
  const cli::Run run = Talix(c.args);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, c.status);
}

// The line a'b+b'c+ac' is false only at 000 and 111, which gives one sum for each of these rows,
// while two different covers of three products tie for its true rows. In the first case the syntax
// error of a+*b sets the status to 2, yet the expression after it still gets its forms. A constant
// such as aa' has the same text, 0, in both forms.
INSTANTIATE_TEST_SUITE_P(
    MinimalForms, TextForms,
    testing::Values(
        TextCase{"FollowTheExpressionLine",
                 {"--minimal", "-e", "a'b+ab'+ab", "-e", "A'B+B'C+AC'", "-e", "aa'", "-e", "a+*b", "-e", "(a+b)(c+d)"},
                 "S : a'b+ab'+ab\n"
                 "sum of products: a+b\n"
                 "product of sums: a+b\n"
                 "S : a'b+b'c+ac'\n"
                 "sum of products: a'b+ac'+b'c (1 of 2 minimal)\n"
                 "product of sums: (a+b+c)(a'+b'+c')\n"
                 "S : aa'\n"
                 "sum of products: 0\n"
                 "product of sums: 0\n"
                 "S : a+*b\n"
                 "      ^\n"
                 "syntax error           \n"
                 "S : (a+b)(c+d)\n"
                 "sum of products: ac+ad+bc+bd\n"
                 "product of sums: (a+b)(c+d)\n",
                 2},
        TextCase{"AllMinimalListsEveryTie",
                 {"--all-minimal", "-e", "a'b+b'c+ac'"},
                 "S : a'b+b'c+ac'\n"
                 "sum of products: a'b+ac'+b'c (1 of 2 minimal)\n"
                 "sum of products: a'c+ab'+bc' (2 of 2 minimal)\n"
                 "product of sums: (a+b+c)(a'+b'+c')\n",
                 0},
        // Every pair of letters in a cycle: its minimal covers (11! of
        // them, one per round of the twelve letters) are too many to count.
        TextCase{"TiesTooManyToCountAreALowerBound",
                 {"--minimal", "-e", "a'b+b'c+c'd+d'e+e'f+f'g+g'h+h'i+i'j+j'k+k'l+l'a"},
                 "S : a'b+b'c+c'd+d'e+e'f+f'g+g'h+h'i+i'j+j'k+k'l+l'a\n"
                 "sum of products: a'i+al'+b'c+bi'+c'd+d'e+e'j+f'g+fk'+g'h+h'l+j'k (1 of at least 1 minimal)\n"
                 "product of sums: (a+b+c+d+e+f+g+h+i+j+k+l)(a'+b'+c'+d'+e'+f'+g'+h'+i'+j'+k'+l')\n",
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The parity of 14 letters: both forms in full, 8192 products (sums) of
// all 14 letters, each true (false) exactly where an odd number of them is.
TEST(MinimalForms, LargeFormsAreWrittenInFull) {
  // Of the 16384 rows half are true, and no two true rows differ in a single letter. Nothing can
  // be merged, so each true row needs a product of its own with 14 letters.
  const cli::Run run = Talix({"--minimal", "-e", "a@b@c@d@e@f@g@h@i@j@k@l@m@n"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each label is 18 characters long with its line break, so adding 18 gives the first character
  // of the form.
  const std::size_t sum = run.out.find("\nsum of products: ") + 18, product = run.out.find("\nproduct of sums: ");
  ASSERT_NE(product, std::string::npos);
  std::vector<std::string> products;
  for (std::size_t at = sum, end; at < product; at = end + 1) {
    // No plus sign follows the last product on its line, and the search would run on into the
    // product of sums; the smaller of the two positions stops it at the line's end.
    end = std::min(run.out.find('+', at), product);
    products.push_back(run.out.substr(at, end - at));
  }
  std::set<std::string> distinct(products.begin(), products.end());
  // Counted as a set, because a product written twice could otherwise hide one that is missing.
  EXPECT_EQ(distinct.size(), 8192u);
  for (const std::string& p : products) {
    // A negated letter takes two characters, so the length less the apostrophes is the number of
    // letters. With one apostrophe 13 letters are true, an odd number, as parity asks.
    const auto negated = std::count(p.begin(), p.end(), '\'');
    EXPECT_EQ(p.size() - std::size_t(negated), 14u) << p;
    EXPECT_EQ((14 - negated) % 2, 1) << p;
  }
  const std::string sums = run.out.substr(product + 18);
  EXPECT_EQ(std::count(sums.begin(), sums.end(), '('), 8192);
  // The line break shows that the long last line was written to its end.
  EXPECT_EQ(sums.back(), '\n');
}

// The forms of these lines, each compared with its line by talix: the
// assertion LINE=FORM? is true.
TEST(MinimalForms, EveryFormIsTypedBackAndEqual) {
  const std::vector<std::string> lines = {
      "a'b'c'd'+a'b'cd'+a'bc'd+a'bcd'+ab'c'd+ab'cd+abc'd'+abcd",
      "a@b@c@d",
      "ab'c+(d+e')f+g'h(a+c')",
      "(a+b'+c)(b+d')(c'+e)+f@g",
      "ab+cd+ef+gh+ij+kl",
      "a'b+b'c+c'd+d'e+e'f+f'g+g'h+h'a",
  };
  // Asks for tied forms too, so that the alternatives are compared with their line and not just
  // the first one.
  std::vector<std::string> args = {"--all-minimal"};
  for (const std::string& line : lines) args.insert(args.end(), {"-e", line});
  const cli::Run run = Talix(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string line;
  int compared = 0;
  // Walks the output line by line. A line starting with "S : " is remembered, and the forms after
  // it belong to it until the next such line.
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string text = run.out.substr(at, end - at);
    if (text.rfind("S : ", 0) == 0) {
      line = text.substr(4);
      continue;
    }
    // Takes the text from after the label up to the next space, which cuts off a note such as "(1
    // of 2 minimal)". Without a note the search gives npos, the length becomes huge, and substr
    // stops at the end of the text.
    const std::string form = text.substr(text.find(": ") + 2, text.find(' ', text.find(": ") + 2) - text.find(": ") - 2);
    const std::string assertion = line + "=" + form + "?";
    // An expression may have at most 127 characters; a longer assertion would be refused instead
    // of checked.
    if (assertion.size() > 127) continue;
    const cli::Run check = Talix({"-e", assertion});
    EXPECT_EQ(check.out, "S : " + assertion + "\ntrue\n") << text;
    ++compared;
  }
  // Skipped assertions must not leave the test with next to nothing compared.
  EXPECT_GT(compared, 10);
}

// In the first check ab'c' is true for the codes 8 and 9, and a(b+c) frees 10 to 15, so the letter
// a alone is enough for both forms. The term 0d adds no true row; it only brings in the fourth
// letter.
TEST(MinimalForms, DontCaresAreFreeForTheFormsAndDashesInTables) {
  // The BCD digits 8 and 9; the codes 10 to 15 never occur.
  EXPECT_EQ(Talix({"--minimal", "--dont-care", "a(b+c)", "-e", "ab'c'+0d"}).out,
            "S : ab'c'+0d\nsum of products: a\nproduct of sums: a\n");
  // The don't-care wins over the value: a+b is true at 11, but the row shows a dash because ab is
  // true there.
  const cli::Run table = Talix({"--dont-care", "ab", "--format=csv", "-e", "a+b"});
  EXPECT_EQ(table.out, "a,b,a+b\n0,0,0\n0,1,1\n1,0,1\n1,1,-\n");
  // a'b' is the one false row: as a don't-care, the assertion holds.
  EXPECT_EQ(Talix({"--dont-care", "a'b'", "-e", "a+b?"}).out, "S : a+b?\ntrue\n");
  // ab+c is false at 000, 010 and 100; only the last matters.
  const cli::Run counterexample = Talix({"--dont-care", "a'", "--format=csv", "-e", "ab+c?"});
  EXPECT_EQ(counterexample.out, "a,b,c,ab+c?\n1,0,0,0\n");
  EXPECT_EQ(counterexample.status, 1);
  // The map's groups use them too, and it shows them.
  const cli::Run map = Talix({"--kmap", "--dont-care", "ab", "-e", "ab'+a'b"});
  // Cell 3 is free, so the exclusive or gets the two larger groups a and b. Without it the map
  // would need ab' and a'b, one cell each.
  EXPECT_EQ(map.status, 0);
  EXPECT_NE(map.out.find("  1 1 -\na  cells 2 3\nb  cells 1 3\n"), std::string::npos) << map.out;
}

TEST(MinimalForms, RefusedDontCares) {
  // A don't-care expression may use only letters of the expression it applies to, must parse, and
  // may not be an assertion. In contrast to a refused map, nothing is retried: each of these runs
  // ends with status 2 and this one message.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } Cases[] = {
      {{"--dont-care", "c", "-e", "a+b"}, "talix: the don't-care expression has the letter c, which the expression has not\n"},
      {{"--dont-care", "a+", "-e", "a+b"}, "talix: the don't-care expression 'a+': syntax error at column 2\n"},
      {{"--dont-care", "a?", "-e", "a+b"}, "talix: the don't-care expression 'a?': an assertion cannot be one\n"},
  };
  for (const auto& c : Cases) {
    const cli::Run run = Talix(c.args);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 2);
  }
  const cli::Run alone = Talix({"--minimal"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("need -e, -f, --function or --pla"), std::string::npos) << alone.err;
}

// Stored with an -e before each expression, so the list can be appended to any options. The last
// expression writes its negation with a backtick and its product with a star; the forms give it
// back as ab', while the expression column keeps it as typed.
const std::vector<std::string> FormatLines = {"-e", "a'b+ab'+ab", "-e", "a'b+b'c+ac'", "-e", "a*b`+c"};

TEST(MinimalForms, CsvReadByPython) {
  const testfiles::ScratchDirectory scratch;
  std::vector<std::string> args = {"--all-minimal", "--format=csv"};
  args.insert(args.end(), FormatLines.begin(), FormatLines.end());
  const cli::Run run = Talix(args);
  ASSERT_EQ(run.status, 0);
  testfiles::WriteFile(scratch.Path() / "forms.csv", run.out);
  // DictReader looks the columns up by name, so the test depends on their headings but not on
  // their order. For a product of sums the "products" column counts the sums: a+b is one sum with
  // two literals.
  EXPECT_EQ(Shell("python3 -c 'import csv,sys\n"
                  "for r in csv.DictReader(open(sys.argv[1], newline=\"\")):\n"
                  "  print(r[\"expression\"], r[\"kind\"], r[\"form\"], r[\"products\"], r[\"literals\"], "
                  "r[\"proven\"], r[\"tied forms\"], sep=\"|\")' " +
                  (scratch.Path() / "forms.csv").string()),
            "a'b+ab'+ab|sum of products|a+b|2|2|yes|1\n"
            "a'b+ab'+ab|product of sums|a+b|1|2|yes|1\n"
            "a'b+b'c+ac'|sum of products|a'b+ac'+b'c|3|6|yes|2\n"
            "a'b+b'c+ac'|sum of products|a'c+ab'+bc'|3|6|yes|2\n"
            "a'b+b'c+ac'|product of sums|(a+b+c)(a'+b'+c')|2|6|yes|1\n"
            "a*b`+c|sum of products|ab'+c|2|3|yes|1\n"
            "a*b`+c|product of sums|(a+c)(b'+c)|2|4|yes|1\n");
}

// The products (sums) as lists of literals, each form an object.
TEST(MinimalForms, JsonReadByPython) {
  const testfiles::ScratchDirectory scratch;
  std::vector<std::string> args = {"--all-minimal", "--format=json"};
  args.insert(args.end(), FormatLines.begin(), FormatLines.end());
  // The constants show the empty lists. As a sum of products, 1 is one product without literals,
  // [[]], and 0 has no products, []; as a product of sums it is the other way round.
  args.insert(args.end(), {"-e", "1", "-e", "0"});
  const cli::Run run = Talix(args);
  ASSERT_EQ(run.status, 0);
  testfiles::WriteFile(scratch.Path() / "forms.json", run.out);
  // An object has either "products" or "sums", depending on its form, and the nested get takes the
  // one that is there.
  EXPECT_EQ(Shell("python3 -c 'import json,sys\n"
                  "for f in json.load(open(sys.argv[1]))[\"forms\"]:\n"
                  "  print(f[\"expression\"], f[\"form\"], f.get(\"products\", f.get(\"sums\")), f[\"literals\"], "
                  "f[\"proven\"], f[\"tied\"], sep=\"|\")' " +
                  (scratch.Path() / "forms.json").string()),
            "a'b+ab'+ab|a+b|[['a'], ['b']]|2|True|1\n"
            "a'b+ab'+ab|a+b|[['a', 'b']]|2|True|1\n"
            "a'b+b'c+ac'|a'b+ac'+b'c|[[\"a'\", 'b'], ['a', \"c'\"], [\"b'\", 'c']]|6|True|2\n"
            "a'b+b'c+ac'|a'c+ab'+bc'|[[\"a'\", 'c'], ['a', \"b'\"], ['b', \"c'\"]]|6|True|2\n"
            "a'b+b'c+ac'|(a+b+c)(a'+b'+c')|[['a', 'b', 'c'], [\"a'\", \"b'\", \"c'\"]]|6|True|1\n"
            "a*b`+c|ab'+c|[['a', \"b'\"], ['c']]|3|True|1\n"
            "a*b`+c|(a+c)(b'+c)|[['a', 'c'], [\"b'\", 'c']]|4|True|1\n"
            "1|1|[[]]|0|True|1\n"
            "1|1|[]|0|True|1\n"
            "0|0|[]|0|True|1\n"
            "0|0|[[]]|0|True|1\n");
}

TEST(MinimalForms, MarkdownIsOneTableForPandoc) {
  std::vector<std::string> args = {"--minimal", "--format=markdown"};
  args.insert(args.end(), FormatLines.begin(), FormatLines.end());
  const cli::Run run = Talix(args);
  ASSERT_EQ(run.status, 0);
  const testfiles::ScratchDirectory scratch;
  testfiles::WriteFile(scratch.Path() / "forms.md", run.out);
  const std::string html = Shell("pandoc -f gfm -t html " + (scratch.Path() / "forms.md").string());
  // The page must begin with a table, and a search from the next character on must find no second
  // one, so the expressions share a single table.
  EXPECT_EQ(html.find("<table>"), 0u) << html;
  EXPECT_EQ(html.find("<table>", 1), std::string::npos) << html;
  // A backtick inside a Markdown code span would close a span fenced with single backticks; this
  // cell shows that the expression comes through whole.
  EXPECT_NE(html.find("<td><code>a*b`+c</code></td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td><code>(a+c)(b'+c)</code></td>"), std::string::npos) << html;
}

TEST(MinimalForms, LatexCompilesInTheNotationOfLogic) {
  std::vector<std::string> args = {"--minimal", "--format=latex"};
  args.insert(args.end(), FormatLines.begin(), FormatLines.end());
  const cli::Run run = Talix(args);
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("$(a \\lor c) \\land (\\neg b \\lor c)$"), std::string::npos) << run.out;
  const testfiles::ScratchDirectory scratch;
  // The output is a fragment without a preamble. It is wrapped in the plain article class with no
  // packages, so it may use only commands that basic LaTeX has.
  testfiles::WriteFile(scratch.Path() / "forms.tex",
                       "\\documentclass{article}\\begin{document}\n" + run.out + "\\end{document}\n");
  // The two options make pdflatex stop at the first error with a failing status instead of waiting
  // for an answer, and Shell() turns that status into a test failure. The cd makes its files land
  // in the scratch directory.
  Shell("cd " + scratch.Path().string() + " && pdflatex -interaction=nonstopmode -halt-on-error forms.tex");
  EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "forms.pdf"));
}

}  // namespace
