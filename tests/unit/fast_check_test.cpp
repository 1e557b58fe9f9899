// The compiled assertion check against the per-assignment Evaluate: the
// value of every assignment and the answer, on every vector width the CPU
// has.

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "evaluated_values.h"
#include "random_session.h"
#include "expr/parser.h"
#include "table/fast_check/fast_check.h"
#include "table/fast_check/widths.h"
#include "table/layout.h"
#include "table/truth_table.h"
#include "table/variables.h"
#include "test_support.h"

namespace {

std::string WidthName(VectorWidth width) {
  switch (width) {
    case VectorWidth::Bits64: return "Bits64";
    case VectorWidth::Bits256: return "Bits256";
    case VectorWidth::Bits512: return "Bits512";
    case VectorWidth::Bits512On256: return "Bits512On256";
  }
  return "Unknown";
}

}  // namespace

// For gtest's names of the cases.
void PrintTo(VectorWidth width, std::ostream* out) { *out << WidthName(width); }

namespace {

// The first assignment where the two differ, or "".
std::string FirstDifference(const std::vector<bool>& want, const std::vector<bool>& got) {
  if (want.size() != got.size())
    return "values for " + std::to_string(got.size()) + " assignments, not " + std::to_string(want.size());
  const auto diff = std::mismatch(want.begin(), want.end(), got.begin());
  if (diff.first == want.end()) return "";
  return "assignment " + std::to_string(diff.first - want.begin()) + " gives " + (*diff.second ? "1" : "0");
}

// Compares the compiled line with Evaluate; returns what differs, or "".
std::string CompareWithEvaluate(std::string_view text, VectorWidth width) {
  script::SetKeys("");
  const LineBuffer line = MakeLine(text);
  EvalContext e(line, TrimmedLength(line));
  CollectVariables(e);
  if (!e.Ok) return "rejected";
  LayoutTable(e);
  const CompiledLine compiled = CompileLine(e);
  const std::vector<bool> want = EvaluatedValues(e);
  const bool wantAnswer = EveryAssignmentTrue(e);
  if (wantAnswer != std::all_of(want.begin(), want.end(), [](bool v) { return v; }))
    return "the reference check disagrees with its own values";
  if (auto diff = FirstDifference(want, AllAssignmentValues(compiled, width)); !diff.empty()) return diff;
  const auto falseAt = std::find(want.begin(), want.end(), false);
  const std::uint64_t wantFirst = wantAnswer ? NoFalseAssignment : std::uint64_t(falseAt - want.begin());
  const auto differs = [&](std::uint64_t first, std::string_view check) {
    return first == wantFirst ? "" : std::string(check) + " finds " + std::to_string(first) + ", not " +
                                         std::to_string(wantFirst);
  };
  if (auto diff = differs(FirstFalseAssignment(compiled, width), "the check"); !diff.empty()) return diff;
  if (auto diff = differs(FirstFalseAssignment(compiled, width, 3), "the check on threads"); !diff.empty()) return diff;
  if (const auto split = SplitForCheck(e, width))
    if (const auto first = SplitFirstFalse(*split, width)) return differs(*first, "the split check");
  return "";
}

class FastCheck : public EngineTest, public ::testing::WithParamInterface<VectorWidth> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!WidthSupported(GetParam())) GTEST_SKIP() << "this CPU lacks the width";
  }
};

// Up to 12 letters, so that every assignment of every line is compared.
TEST_P(FastCheck, AgreesWithEvaluateOnGeneratedLines) {
  session::LineGenerator generator(20261223, 12);
  for (int i = 0; i < 3000; ++i) {
    const std::string line = session::Listed(generator.NextValid().text);
    ASSERT_EQ(CompareWithEvaluate(line, GetParam()), "") << "line: " << line;
  }
}

TEST_P(FastCheck, AgreesWithEvaluateOnTheLanguageExamples) {
  for (const std::string_view line :
       {"a+b'", "ab", "a(b+c)", "a'b", "(a+b)'", "a''", "1'", "a+b.c", "a@b+c", "a=b+c", "a>b", "a<b", "a ? ",
        "a=b?", "(a)=(b)", "1+0", "1?", "0?", "a?", "a+1?", "a*b+c*d*e", "a+b", "b+a", "1", "0>1", "1>0", "a#b",
        "(a)'`'", "a'+b'+c'+d'?", "a.b.c.d.e.f.g.h+a'?", "abcdefghijk+a'+b'+c'+d'+e'+f'+g'+h'+i'+j'+k'?"}) {
    EXPECT_EQ(CompareWithEvaluate(line, GetParam()), "") << "line: " << line;
  }
}

// Each "ab(" leaves a value waiting for the parenthesis: 31 at once, the
// most a line of 127 characters can hold this way.
TEST_P(FastCheck, HandlesTheDeepestLine) {
  std::string line;
  for (int i = 0; i < 31; ++i) line += i % 2 ? "cd(" : "ab(";
  line += "a+c" + std::string(31, ')');
  ASSERT_EQ(line.size(), std::size_t(LineCapacity));
  EXPECT_EQ(CompareWithEvaluate(line, GetParam()), "");
  const LineBuffer buffer = MakeLine(line);
  EvalContext e(buffer, TrimmedLength(buffer));
  CollectVariables(e);
  LayoutTable(e);
  EXPECT_EQ(CompileLine(e).Depth, 31);
}

// Lines over the first n letters that are false only at the last assignment
// (all true) or only at the first (all false); with their complement added
// they hold.
struct Constructed {
  std::string falseAtLast, falseAtFirst, holds;
};

Constructed ConstructedLines(int n) {
  std::string conjunction, disjunction;
  for (int i = 0; i < n; ++i) {
    conjunction += char('a' + i);
    disjunction += std::string(i ? "+" : "") + char('a' + i);
  }
  return {"(" + conjunction + ")'?", disjunction + "?", "(" + conjunction + ")'+" + conjunction + "?"};
}

// The compiled answer of a line, checked through the same context as
// CheckAssertion gets it.
bool CompiledAnswer(const std::string& text, VectorWidth width) {
  const LineBuffer line = MakeLine(text);
  EvalContext e(line, TrimmedLength(line));
  CollectVariables(e);
  EXPECT_TRUE(e.Ok) << text;
  LayoutTable(e);
  const bool answer = AllAssignmentsTrue(CompileLine(e), width);
  if (const auto split = SplitForCheck(e, width)) {
    EXPECT_EQ(SplitFirstFalse(*split, width).value_or(NoFalseAssignment) == NoFalseAssignment, answer) << text;
  }
  return answer;
}

TEST_P(FastCheck, FindsTheOnlyFalseAssignmentAtEitherEnd) {
  for (const int n : {6, 7, 20, 26}) {
    const Constructed lines = ConstructedLines(n);
    EXPECT_FALSE(CompiledAnswer(lines.falseAtLast, GetParam())) << n;
    EXPECT_FALSE(CompiledAnswer(lines.falseAtFirst, GetParam())) << n;
    EXPECT_TRUE(CompiledAnswer(lines.holds, GetParam())) << n;
  }
}

TEST_P(FastCheck, PutsTheOnlyFalseValueWhereTheCounterFindsIt) {
  for (const int n : {6, 7, 20}) {
    const Constructed lines = ConstructedLines(n);
    std::vector<bool> want(std::size_t{1} << n, true);
    for (const auto& [line, falseAt] : {std::pair{lines.falseAtLast, want.size() - 1}, {lines.falseAtFirst, 0}}) {
      const LineBuffer buffer = MakeLine(line);
      EvalContext e(buffer, TrimmedLength(buffer));
      CollectVariables(e);
      LayoutTable(e);
      std::vector<bool> expected = want;
      expected[falseAt] = false;
      EXPECT_EQ(FirstDifference(expected, AllAssignmentValues(CompileLine(e), GetParam())), "") << line;
    }
  }
}

TEST_P(FastCheck, ConstructedLinesAgreeWithEvaluate) {
  for (const int n : {6, 7}) {
    const Constructed lines = ConstructedLines(n);
    for (const std::string& line : {lines.falseAtLast, lines.falseAtFirst, lines.holds})
      EXPECT_EQ(CompareWithEvaluate(line, GetParam()), "") << line;
  }
}

// Each of `letters` once, joined by and, or and xor, grouped and negated
// at random.
std::string EveryLetterOnce(const std::string& letters, std::mt19937& rng) {
  auto uniform = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::string text(1, letters[0]);
  for (std::size_t i = 1; i < letters.size(); ++i) {
    std::string leaf(1, letters[i]);
    if (uniform(0, 3) == 0) leaf += '\'';
    text = uniform(0, 1) ? text + "+@*."[uniform(0, 3)] + leaf : leaf + "+@*"[uniform(0, 2)] + text;
    if (uniform(0, 2) == 0) text = "(" + text + ")" + (uniform(0, 1) ? "'" : "");
  }
  return text;
}

// Lines over 13 to 26 letters, too many for Evaluate at every assignment:
// the split check against the whole compiled line, which the tests above
// hold against Evaluate. Half of them hold; many split and answer.
TEST_P(FastCheck, SplitCheckAgreesWithTheWholeLine) {
  std::mt19937 rng(11);
  int answered = 0, heldOnes = 0;
  constexpr int lines = 60;
  for (int i = 0; i < lines; ++i) {
    std::string all = "abcdefghijklmnopqrstuvwxyz";
    std::shuffle(all.begin(), all.end(), rng);
    const std::string x = EveryLetterOnce(all.substr(0, std::size_t(13 + i % 14)), rng);
    // x'#x holds; x'+y with y from other letters mostly does not.
    const std::string text =
        i % 2 == 0 && x.size() < 61 ? "(" + x + ")'#" + x + "?" : "(" + x + ")+" + all.substr(0, 3) + "?";
    const LineBuffer line = MakeLine(text);
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    ASSERT_TRUE(e.Ok) << text;
    LayoutTable(e);
    const std::optional<SplitLine> split = SplitForCheck(e, GetParam());
    if (!split) continue;
    const std::optional<std::uint64_t> first = SplitFirstFalse(*split, GetParam());
    if (!first) continue;
    const std::optional<bool> answer = *first == NoFalseAssignment;
    ++answered;
    heldOnes += *answer;
    EXPECT_EQ(*answer, AllAssignmentsTrue(CompileLine(e), GetParam())) << text;
  }
  EXPECT_GE(answered, lines / 3);
  EXPECT_GT(heldOnes, 0);
  EXPECT_LT(heldOnes, answered);
}

// --- Threads that cannot start ------------------------------------------------

// What the starter below refuses: every start, or the start of each part
// that holds block `refusedBlock`; and whether it refused one.
bool refuseEvery = false;
std::uint64_t refusedBlock = 0;
std::atomic<bool> refusedOne{false};

std::thread RefusingStarter(std::function<void()> work, std::uint64_t first, std::uint64_t end) {
  if (refuseEvery || (first <= refusedBlock && refusedBlock < end)) {
    refusedOne = true;
    return std::thread();
  }
  return StartPartThread(std::move(work), first, end);
}

// The check's starter is the refusing one while this lives.
class RefusedThreads {
 public:
  RefusedThreads() : replaced_(SetPartStarter(RefusingStarter)) { refusedOne = false; }
  ~RefusedThreads() { SetPartStarter(replaced_); }
  RefusedThreads(const RefusedThreads&) = delete;
  RefusedThreads& operator=(const RefusedThreads&) = delete;

 private:
  PartStarter replaced_;
};

struct RefusedCase {
  const char* name;
  std::string line;  // over a to o, false only where a is true
  int threads;
  bool every;  // every start refused; else the start of the part holding the first false assignment
};

// a'+bb'+c+d'+... is false in the third quarter and the last, (ab)'+... in the
// last only.
const RefusedCase kRefusedCases[] = {
    {"EveryStartOfTwo", "(ab)'+c+d'+efghijklmno?", 2, true},
    {"EveryStartOfFour", "(ab)'+c+d'+efghijklmno?", 4, true},
    {"TheLastOfFour", "(ab)'+c+d'+efghijklmno?", 4, false},
    {"TheLastOfThree", "(ab)'+c+d'+efghijklmno?", 3, false},
    {"TwoFalseQuarters", "a'+bb'+c+d'+efghijklmno?", 4, false},
};

// A part whose thread cannot start is checked all the same: its false
// assignment is found, and it is the first one, where Evaluate finds it.
TEST_P(FastCheck, ThreadsThatCannotStartLeaveNoPartUnchecked) {
  for (const RefusedCase& c : kRefusedCases) {
    const LineBuffer line = MakeLine(c.line);
    EvalContext e(line, TrimmedLength(line));
    CollectVariables(e);
    ASSERT_TRUE(e.Ok) << c.line;
    LayoutTable(e);
    const std::vector<bool> values = EvaluatedValues(e);
    const std::uint64_t wantFirst = std::uint64_t(std::find(values.begin(), values.end(), false) - values.begin());
    ASSERT_LT(wantFirst, values.size()) << c.line;
    const CompiledLine compiled = CompileLine(e);
    const RefusedThreads refused;
    refuseEvery = c.every;
    refusedBlock = wantFirst >> fastcheck::RunnerFor(GetParam()).LaneBits;
    EXPECT_EQ(FirstFalseAssignment(compiled, GetParam(), c.threads), wantFirst) << c.name;
    EXPECT_TRUE(refusedOne) << c.name << ": no start was refused";
  }
}

// A line over `text`'s letters, evaluated and laid out as for its check.
struct LaidOutLine {
  explicit LaidOutLine(const std::string& text) : buffer(MakeLine(text)), e(buffer, TrimmedLength(buffer)) {
    CollectVariables(e);
    if (e.Ok) LayoutTable(e);
  }
  LineBuffer buffer;
  EvalContext e;
};

// The variable of bit j of an assignment's number.
Char VariableOfBit(const EvalContext& e, int j) { return e.Vars[std::size_t(e.Order[std::size_t(j + 1)])]; }

// The `count` variables of the conjunction of `letters` whose bits are the
// most significant, in counting order.
std::string MostSignificantLetters(const std::string& letters, int count) {
  LaidOutLine probe(letters);
  std::string top;
  for (int j = probe.e.VarCount - 1; j >= probe.e.VarCount - count; --j) top += char(VariableOfBit(probe.e, j));
  return top;
}

// Evaluate's first false assignment among the last 2^bits, or
// NoFalseAssignment.
std::uint64_t EvaluatedFirstFalseAmongTheLast(const std::string& text, int bits) {
  LaidOutLine line(text);
  EvalContext& e = line.e;
  const std::uint64_t end = std::uint64_t{1} << e.VarCount;
  for (std::uint64_t n = end - (std::uint64_t{1} << bits); n < end; ++n) {
    for (int j = 0; j < e.VarCount; ++j) ValueOf(e, VariableOfBit(e, j)) = (n >> j) & 1;
    bool result = true;
    Evaluate(e, result);
    if (!result) return n;
  }
  return NoFalseAssignment;
}

// Lines over the first 13 to 26 letters, x joined with the negated
// conjunction of the most significant few: false only where those are all
// true and x is false, so that their false assignments are among the last
// 2^10 to 2^15, where Evaluate finds the first. The split check must find
// the same one.
TEST_P(FastCheck, SplitCheckFindsTheFirstOfFewLateFalseAssignments) {
  std::mt19937 rng(12);
  int answered = 0;
  constexpr int lines = 80;
  for (int i = 0; i < lines; ++i) {
    const int n = 13 + i % 14, late = std::min(n - 1, 10 + i % 6);
    std::string letters = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, std::size_t(n));
    const std::string top = MostSignificantLetters(letters, n - late);
    std::shuffle(letters.begin(), letters.end(), rng);
    const std::string text = "(" + EveryLetterOnce(letters, rng) + ")+(" + top + ")'?";
    ASSERT_LE(text.size(), std::size_t(LineCapacity)) << text;
    LaidOutLine line(text);
    ASSERT_TRUE(line.e.Ok) << text;
    const std::optional<SplitLine> split = SplitForCheck(line.e, GetParam());
    if (!split) continue;
    const std::optional<std::uint64_t> first = SplitFirstFalse(*split, GetParam());
    if (!first) continue;
    ++answered;
    EXPECT_EQ(*first, EvaluatedFirstFalseAmongTheLast(text, late)) << text;
  }
  EXPECT_GE(answered, lines / 5) << "too few lines split and answered";
}

INSTANTIATE_TEST_SUITE_P(EveryWidth, FastCheck,
                         ::testing::Values(VectorWidth::Bits64, VectorWidth::Bits256, VectorWidth::Bits512,
                                           VectorWidth::Bits512On256),
                         [](const auto& info) { return WidthName(info.param); });

// The compiling evaluation leaves the line as the first evaluation left it.
TEST_F(EngineTest, CompilingChangesNothingTheTableReads) {
  const LineBuffer line = MakeLine("a+b'c?");
  EvalContext e(line, TrimmedLength(line));
  CollectVariables(e);
  LayoutTable(e);
  const bool result = e.Result;
  const auto value = e.Value;
  CompileLine(e);
  EXPECT_EQ(e.Result, result);
  EXPECT_EQ(e.Value, value);
  EXPECT_EQ(e.Ch, '?');
  EXPECT_TRUE(e.Ok);
  EXPECT_EQ(e.Recorder, nullptr);
  EXPECT_EQ(script::Screen(), "");
}

}  // namespace
