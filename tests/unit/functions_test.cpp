// Functions as engineers give them: each notation of --function and each
// type of PLA read into the same value, and each refusal with its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/function_notation.h"
#include "app/pla_reader.h"
#include "forms/named_function.h"
#include "test_files.h"

namespace {

// The function's values minterm by minterm, its letters alphabetical: 1, 0,
// or - where the value does not matter.
std::string ValuesText(const forms::TruthFunction& t) {
  std::string text;
  // DontCare may be empty, meaning that every value matters, so it is tested before it is indexed.
  // Where it is set it wins over the value.
  for (std::size_t m = 0; m < t.Values.size(); ++m)
    text += !t.DontCare.empty() && t.DontCare[m] ? '-' : t.Values[m] ? '1' : '0';
  return text;
}

struct NotationCase {
  std::string spec;
  // Both are in alphabetical order, whatever order the spec gives its letters in. For
  // f(c,a,b)=m(4), 4 is 100, so c=1, a=0, b=0; read as abc that is 001, and the 1 stands at place
  // 1 of the values.
  std::string name, letters, values;
};

// Lets gtest show a failing case by its spec.
void PrintTo(const NotationCase& c, std::ostream* os) { *os << c.spec; }

class Notations : public testing::TestWithParam<NotationCase> {};

TEST_P(Notations, GiveTheFunction) {
  const NotationCase& c = GetParam();
  forms::NamedFunction f;
  NotationError error;
  // Stops here on a refusal, since the checks below need a function that was read.
  ASSERT_TRUE(ReadFunctionNotation(c.spec, f, error)) << error.Message << " at " << error.Column;
  EXPECT_EQ(f.Name, c.name);
  EXPECT_EQ(f.Letters, c.letters);
  EXPECT_EQ(ValuesText(forms::TruthOf(f)), c.values);
}

// m lists the ones and M the zeros, with the rest filled in by the other value, and d marks places
// in either: M(1,4)+d(2) gives 10-10111. A range takes in both ends, and its numbers are reordered
// one by one: m(2-5) over c,a,b becomes minterms 4, 6, 1 and 3 over a,b,c. The name keeps its case
// while the letters become small. Without inputs there is still one row, so k()=1 has the single
// value 1.
INSTANTIATE_TEST_SUITE_P(
    Function, Notations,
    testing::Values(
        NotationCase{"f(a,b,c)=m(1,2,4,7)", "f", "abc", "01101001"},
        NotationCase{"f(a,b,c)=\xCE\xA3m(1,2,4,7)", "f", "abc", "01101001"},  // Σ
        NotationCase{"f(a,b,c)=\xE2\x88\x91m(1,2,4,7)", "f", "abc", "01101001"},  // ∑
        NotationCase{" F ( A , B , C ) = m ( 1 , 2 , 4 - 7 ) ", "F", "abc", "01101111"},
        NotationCase{"f(a,b,c,d)=m(0,2,5-7)+d(3,8)", "f", "abcd", "101-0111-0000000"},
        NotationCase{"f(a,b,c)=M(1,4)+d(2)", "f", "abc", "10-10111"},
        NotationCase{"f(a,b,c)=\xCE\xA0M(1,4)", "f", "abc", "10110111"},      // Π
        NotationCase{"f(a,b,c)=\xE2\x88\x8FM(1,4)", "f", "abc", "10110111"},  // ∏
        NotationCase{"f(a,b,c)=0110100-", "f", "abc", "0110100-"},
        NotationCase{"f(a,b,c) = 0110 100-", "f", "abc", "0110100-"},
        // The first letter given is the most significant bit, whatever the
        // alphabet says: minterm 1 of f(b,a) is b=0, a=1.
        NotationCase{"f(b,a)=m(1)", "f", "ab", "0010"},
        NotationCase{"f(c,a,b)=m(4)", "f", "abc", "01000000"},
        NotationCase{"f(c,a,b)=01000000", "f", "abc", "00100000"},
        // Ranges as blocks of minterms, over letters in any order.
        NotationCase{"f(a,b,c)=m(1-6)", "f", "abc", "01111110"},
        NotationCase{"f(c,a,b)=m(2-5)", "f", "abc", "01011010"},
        NotationCase{"f(a,b,c)=M(0-7)", "f", "abc", "00000000"},
        NotationCase{"k()=1", "k", "", "1"},
        NotationCase{"z()=m()", "z", "", "0"},
        NotationCase{"f(a)=m()+d(0)", "f", "a", "-0"},
        NotationCase{"out_1(x,y)=m(3)", "out_1", "xy", "0001"}));

struct RefusalCase {
  std::string spec;
  std::string message;
  // Counted from 0, in characters and not bytes. Where something is absent at the end of the spec,
  // it is the spec's length.
  std::size_t column;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.spec; }

class NotationRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(NotationRefusals, SayWhatAndWhere) {
  const RefusalCase& c = GetParam();
  forms::NamedFunction f;
  NotationError error;
  ASSERT_FALSE(ReadFunctionNotation(c.spec, f, error));
  EXPECT_EQ(error.Message, c.message);
  EXPECT_EQ(error.Column, c.column);
}

// The column is that of the first thing that does not fit, past any blanks: in "f a,b)" it is 2,
// the a. A bad range is placed at its first number, and a truth vector of the wrong length at its
// start. A number in both lists is placed at the parenthesis that opens the d list, column 13 in
// f(a,b)=m(1)+d(1). The 21-digit number is more than 64 bits hold, yet the message must repeat it
// digit for digit.
INSTANTIATE_TEST_SUITE_P(
    Function, NotationRefusals,
    testing::Values(
        RefusalCase{"(a,b)=m(1)", "the function's name expected", 0},
        RefusalCase{"f a,b)=m(1)", "\"(\" and the letters of the inputs expected", 2},
        RefusalCase{"f(a,1)=m(1)", "a letter expected", 4},
        RefusalCase{"f(\xC3\xA9)=m(1)", "a letter expected", 2},  // é: a to z only
        RefusalCase{"f(a,b,a)=m(0)", "the letter a given twice", 6},
        RefusalCase{"f(A,a)=m(0)", "the letter a given twice", 4},
        RefusalCase{"f(a,b", "\",\" or \")\" expected", 5},
        RefusalCase{"f(a,b)m(1)", "\"=\" expected", 6},
        RefusalCase{"f(a,b)=m(4)", "4 out of range: 2 inputs number their rows 0 to 3", 9},
        RefusalCase{"f(a)=m(123456789012345678901)",
                    "123456789012345678901 out of range: 1 input numbers its rows 0 to 1", 7},
        RefusalCase{"f(a,b)=m(3-1)", "a range runs upwards: 3-1", 9},
        RefusalCase{"f(a,b)=m(1,)", "a number expected", 11},
        RefusalCase{"f(a,b)=m(1 2)", "\",\" or \")\" expected", 11},
        RefusalCase{"f(a,b)=m(1", "\",\" or \")\" expected", 10},
        RefusalCase{"f(a,b)=m(1)+d(1)", "1 is in both lists", 13},
        RefusalCase{"f(a,b,c)=m(1-6)+d(0,6-7)", "6 is in both lists", 17},
        RefusalCase{"f(a,b)=m(1)+x(2)", "\"d\" and the don't-cares expected", 12},
        RefusalCase{"f(a,b,c)=0110", "a truth vector of 4 values: 3 inputs have 8 rows", 9},
        RefusalCase{"f(a)=0110", "a truth vector of 4 values: 1 input has 2 rows", 5},
        RefusalCase{"f(a,b)=", "m(...), M(...) or a truth vector of 0, 1 and - expected", 7},
        // Columns count characters: Σ is one, though two bytes.
        RefusalCase{"f(a,b)=\xCE\xA3m(1)x", "the end of the function expected", 12},
        RefusalCase{"f(a,b)=\xCE\xA3M(1)", "\"m\" expected", 8}));

// ---------------------------------------------------------------------------
// PLA

struct PlaCase {
  // Also becomes part of the test's name through the generator below, so it must be unique and
  // made of letters, digits and underscores.
  const char* name;
  std::string text;
  std::vector<std::string> values;  // each output's, minterm by minterm
};

void PrintTo(const PlaCase& c, std::ostream* os) { *os << c.name; }

class PlaTypes : public testing::TestWithParam<PlaCase> {};

TEST_P(PlaTypes, GiveEachOutputItsSets) {
  const PlaCase& c = GetParam();
  std::vector<forms::NamedFunction> outputs;
  PlaError error;
  ASSERT_TRUE(ReadPla(c.text, outputs, error)) << error.Line << ": " << error.Message;
  std::vector<std::string> values;
  // Compared as text, so that a mismatch prints the values of every output.
  for (const forms::NamedFunction& f : outputs) values.push_back(ValuesText(forms::TruthOf(f)));
  EXPECT_EQ(values, c.values);
}

// The first input character is the most significant bit, and a - among the inputs covers both
// values. In FdByDefault the cube 1- 01 sets minterms 2 and 3 of the second output; its 0 leaves
// the first output at the 0 it has by default. In Fr no cube names minterm 2, so it becomes a
// don't-care like minterm 1. In the last case 10 and the - on the next line form one cube, 10-,
// which sets minterms 4 and 5 of both outputs.
INSTANTIATE_TEST_SUITE_P(
    Pla, PlaTypes,
    testing::Values(
        // fd: 1 the on-set, - a don't-care, 0 says nothing; the rest is 0.
        PlaCase{"FdByDefault", ".i 2\n.o 2\n00 1-\n01 -0\n1- 01\n", {"1-00", "-011"}},
        PlaCase{"F", ".i 2\n.o 1\n.type f\n0- 1\n11 -\n", {"1100"}},
        // fr: 0 the off-set; what no cube says does not matter.
        PlaCase{"Fr", ".i 2\n.o 1\n.type fr\n00 1\n11 0\n01 -\n", {"1--0"}},
        PlaCase{"FdrWithTilde", ".i 2\n.o 2\n.type fdr\n00 1~\n01 -0\n10 01\n", {"1-0-", "-01-"}},
        // espresso(5)'s synonyms: 2 for -, 4 for 1, 3 for ~.
        PlaCase{"Synonyms", ".i 2\n.o 3\n.type fr\n22 432\n", {"1111", "0000", "----"}},
        PlaCase{"BlanksCommentsAndTheEnd", "# a comment\n.i 3\n.o 1\n.p 1\n1 0 -   1\r\n.e\nanything\n", {"00001100"}},
        PlaCase{"OnAndDontCareIsDontCare", ".i 1\n.o 1\n- 1\n1 -\n", {"1-"}},
        // As Espresso reads the benchmarks: a title, cubes over two lines, |.
        PlaCase{"TitleAndCubesOverLines", "title\n.i 3\n.o 2\n10\n- 1|1\n001|01\n", {"00001100", "01001100"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaNames, NameTheOutputsAndInputs) {
  std::vector<forms::NamedFunction> outputs;
  PlaError error;
  ASSERT_TRUE(ReadPla(".i 2\n.o 2\n.ilb x y<0>\n.ob sum carry\n01 10\n", outputs, error));
  ASSERT_EQ(outputs.size(), 2u);
  // The file's own names do not replace the letters: inputs get a, b and so on by position, and
  // the legend ties the two together.
  EXPECT_EQ(outputs[1].Name, "carry");
  EXPECT_EQ(outputs[1].Shown, "carry(a,b)");
  EXPECT_EQ(outputs[1].Inputs, (std::vector<std::string>{"x", "y<0>"}));
  EXPECT_EQ(forms::InputLegend(outputs[1]), "a = x, b = y<0>");
  // The vector still holds sum and carry here, so this also checks that a new read replaces what
  // it finds. Outputs without names are numbered from f0.
  ASSERT_TRUE(ReadPla(".i 1\n.o 2\n1 11\n", outputs, error));
  EXPECT_EQ(outputs[0].Name, "f0");
  EXPECT_FALSE(outputs[0].NamesInputs());
  // A single output without a name is plain f, with no number.
  ASSERT_TRUE(ReadPla(".i 1\n.o 1\n1 1\n", outputs, error));
  EXPECT_EQ(outputs[0].Name, "f");
}

struct PlaRefusal {
  std::string text;
  // Counted from 1; 0 where the fault belongs to no line, as when .i or .o never comes.
  long line;
  std::string message;
};

// The message is shown because it fits on one line, while the text runs over several.
void PrintTo(const PlaRefusal& c, std::ostream* os) { *os << c.message; }

class PlaRefusals : public testing::TestWithParam<PlaRefusal> {};

TEST_P(PlaRefusals, SayWhatAndWhere) {
  const PlaRefusal& c = GetParam();
  std::vector<forms::NamedFunction> outputs;
  PlaError error;
  ASSERT_FALSE(ReadPla(c.text, outputs, error));
  EXPECT_EQ(error.Line, c.line);
  EXPECT_EQ(error.Message, c.message);
}

// Begins with a blank, as each case puts the refused keyword directly before it.
const std::string NotTaken = " is not taken: TALIX reads .i, .o, .ilb, .ob, .p, .type f, fd, fr or fdr, cubes and .e";

INSTANTIATE_TEST_SUITE_P(
    Pla, PlaRefusals,
    testing::Values(PlaRefusal{".i 2\n.o 1\n.mv 3 1 2 2\n", 3, ".mv" + NotTaken},
                    PlaRefusal{".i 2\n.o 1\n.kiss\n", 3, ".kiss" + NotTaken},
                    PlaRefusal{"# x\n.i 2\n.o 1\n.phase 1\n", 4, ".phase" + NotTaken},
                    PlaRefusal{".i 2\n.o 1\n.symbolic a b ; x y ;\n", 3, ".symbolic" + NotTaken},
                    PlaRefusal{".i 27\n", 1, ".i 27: at most 26 inputs (a function has at most 26 letters)"},
                    PlaRefusal{".i 0\n", 1, ".i 0: at least 1"},
                    PlaRefusal{".i two\n", 1, ".i takes one number"},
                    PlaRefusal{".i 2\n.i 2\n", 2, ".i given twice"},
                    PlaRefusal{".i 2\n.o 1\n01 11\n", 3, "a cube cut short: .i 2 and .o 1 take 3 characters, it has 1"},
                    PlaRefusal{".i 2\n.o 1\n01\n.e\n", 3, "a cube cut short: .i 2 and .o 1 take 3 characters, it has 2"},
                    PlaRefusal{".i 2\n.o 1\n41 1\n", 3, "'4' in a cube's inputs: 0, 1 or -"},
                    PlaRefusal{".i 2\n.o 1\n0x 1\n", 3, "'x' in a cube's inputs: 0, 1 or -"},
                    PlaRefusal{".i 2\n.o 1\n01 x\n", 3, "'x' in a cube's outputs: 0, 1, - or ~"},
                    PlaRefusal{".i 2\n.o 1\n.ilb a\n", 3, ".ilb names 1: .i says 2"},
                    PlaRefusal{".i 2\n.o 1\n.ob f g\n", 3, ".ob names 2: .o says 1"},
                    PlaRefusal{".ob f\n", 1, ".ob before .o"},
                    PlaRefusal{".i 2\n.o 1\n.ilb x x\n", 3, ".ilb names x twice"},
                    PlaRefusal{".i 2\n.o 1\n.type fdx\n", 3, ".type fdx is not taken: f, fd, fr or fdr"},
                    PlaRefusal{".i 2\n.o 1\n00 1\n.type f\n", 4, ".type after the cubes"},
                    PlaRefusal{".i 2\n.o 1\n.type fr\n0- 1\n00 0\n", 5, "output f is 0 here where line 4 made it 1"},
                    PlaRefusal{".i 2\n.o 2\n.type fdr\n11 0-\n1- 10\n", 5, "output f0 is 1 here where line 4 made it 0"},
                    PlaRefusal{".i 2\n.o 2\n.type fdr\n1- 1-\n11 10\n", 5, "output f1 is 0 here where line 4 made it -"},
                    PlaRefusal{".o 1\n", 0, "no .i: the number of inputs"},
                    PlaRefusal{".i 1\n", 0, "no .o: the number of outputs"}));

// Every benchmark of the set: read, each output over .i inputs.
TEST(PlaReader, ReadsEveryBenchmark) {
  // Counts the files read, so that a directory without any .pla file fails the test instead of
  // passing it.
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TALIX_PLA_DIR)) {
    if (entry.path().extension() != ".pla") continue;
    const std::string text = testfiles::ReadFile(entry.path());
    std::vector<forms::NamedFunction> outputs;
    PlaError error;
    // Does not stop the test, so one refused file does not hide the others.
    EXPECT_TRUE(ReadPla(text, outputs, error)) << entry.path() << ":" << error.Line << ": " << error.Message;
    // The blank keeps .ob from matching. The first match must be the directive itself, so a
    // benchmark may not have these characters in a comment above it.
    const std::size_t o = text.find(".o ");
    ASSERT_NE(o, std::string::npos) << entry.path();
    // stoul stops at the first character that is no digit, so the rest of the file after the count
    // does no harm.
    EXPECT_EQ(outputs.size(), std::stoul(text.substr(o + 3))) << entry.path();
    ++read;
  }
  EXPECT_GT(read, 0);
}

}  // namespace
