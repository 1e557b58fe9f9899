// The minimal forms of functions of 16 to 26 variables whose minimum is
// known by construction: or-s (and-s) of small functions over disjoint
// letters, whose minimal sums (products) are the blocks' own side by side,
// with as many ties as the product of the blocks' ties. And the heuristic
// alone against the product counts Espresso 2.3 gave for a set of lines.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr/parser.h"
#include "forms/cover.h"
#include "forms/form_check.h"
#include "forms/form_text.h"
#include "forms/function_bits.h"
#include "forms/heuristic.h"
#include "forms/line_function.h"
#include "forms/minimal.h"
#include "table/variables.h"
#include "test_support.h"

namespace {

using namespace forms;

// A function of three variables as its eight values, minterm 0 first.
struct Block {
  const char* name;
  std::uint8_t values;
  Cost sum;  // its minimal sum of products
  std::int64_t ties;
};

// a'b+b'c+c'a: six primes in a cycle, three cover it in two ways.
constexpr Block Cyclic{"cyclic", 0b01111110, {3, 6}, 2};
// ab+bc+ca: three essential primes.
constexpr Block Majority{"majority", 0b11101000, {3, 6}, 1};

// The or of the blocks over letters taken three at a time from a, then
// `extra` letters that stand in one product of them all.
FunctionBits BlockFunction(const std::vector<Block>& blocks, int extra) {
  const int count = 3 * int(blocks.size()) + extra;
  FunctionBits f{count, Words(WordCount(count), 0), Words(WordCount(count), 0)};
  const std::uint32_t all = (std::uint32_t{1} << extra) - 1;
  for (std::uint32_t m = 0; m < (std::uint32_t{1} << count); ++m) {
    bool value = extra > 0 && (m & all) == all;
    for (std::size_t b = 0; b < blocks.size() && !value; ++b) {
      const std::uint32_t digits = (m >> (count - 3 * int(b + 1))) & 7;
      value = (blocks[b].values >> digits) & 1;
    }
    if (value) f.On[m / 64] |= std::uint64_t{1} << (m % 64);
  }
  return f;
}

std::string Letters(int count) { return std::string("abcdefghijklmnopqrstuvwxyz").substr(0, std::size_t(count)); }

// Every form listed covers the on-set and nothing outside it and the
// don't-cares, at the form's cost.
void ExpectCovers(const MinimalForm& form, const FunctionBits& on, const std::string& what) {
  for (const std::vector<Cube>& cubes : form.Forms) {
    Words covered(on.On.size(), 0);
    for (const Cube& c : cubes) SetCube(c, on.Count, covered);
    for (std::size_t w = 0; w < covered.size(); ++w) covered[w] &= ~on.DontCare[w];
    EXPECT_EQ(covered, on.On) << what;
    EXPECT_EQ(CostOf(cubes), form.FormCost) << what;
  }
}

class MinimumByConstruction : public EngineTest {};

TEST_F(MinimumByConstruction, DisjointBlocksCostTheirSumAndTieAsTheirProduct) {
  const struct {
    std::vector<Block> blocks;
    int extra;
  } Cases[] = {
      {std::vector<Block>(6, Cyclic), 0},  // 18 variables
      {std::vector<Block>(8, Cyclic), 0},  // 24 variables, 2^24 - 2^8 minterms
      {{Cyclic, Majority, Cyclic, Majority, Cyclic, Majority, Cyclic, Majority}, 0},
      {std::vector<Block>(8, Cyclic), 2},  // 26 variables: and one product yz
  };
  for (const auto& c : Cases) {
    const FunctionBits f = BlockFunction(c.blocks, c.extra);
    Cost want{c.extra > 0 ? 1 : 0, c.extra};
    std::int64_t ties = 1;
    std::string what = std::to_string(f.Count) + " variables:";
    for (const Block& b : c.blocks) {
      want = {want.Products + b.sum.Products, want.Literals + b.sum.Literals};
      ties *= b.ties;
      what += std::string(" ") + b.name;
    }
    const MinimalForm sum = MinimalFormOf(f, FormKind::SumOfProducts, MaxListedForms);
    EXPECT_TRUE(sum.Proven) << what;
    EXPECT_EQ(sum.FormCost, want) << what;
    EXPECT_TRUE(sum.TiesCounted) << what;
    EXPECT_EQ(sum.Ties, ties) << what;
    EXPECT_EQ(sum.Forms.size(), std::size_t(std::min<std::int64_t>(ties, MaxListedForms))) << what;
    ExpectCovers(sum, f, what);
  }
}

// The product of sums of an or of disjoint blocks is the and of the
// blocks' complements' sums: for the cyclic blocks (a+b+c)(a'+b'+c') each,
// so the complement's minimal sum is one product per choice of a side in
// every block. A form of 256 sums of 24 literals, written and checked.
TEST_F(MinimumByConstruction, ProductOfSumsOfDisjointCyclicBlocks) {
  const FunctionBits f = BlockFunction(std::vector<Block>(8, Cyclic), 0);
  const MinimalForm product = MinimalFormOf(f, FormKind::ProductOfSums, 1);
  EXPECT_TRUE(product.Proven);
  EXPECT_EQ(product.FormCost, (Cost{256, 256 * 24}));
  EXPECT_EQ(product.Ties, 1);
  ExpectCovers(product, ComplementOf(f), "the complement");
}

// An or of thirteen products of two letters each, over 26 variables: its
// complement's minimal sum has a product for each of the 2^13 ways to pick
// one letter of each, all essential.
TEST_F(MinimumByConstruction, LargeFormsAreWrittenAndChecked) {
  TruthFunction t;
  t.Count = 26;
  t.Letters = Letters(26);
  t.Values.assign(std::size_t{1} << 26, false);
  for (std::uint32_t m = 0; m < (std::uint32_t{1} << 26); ++m)
    for (int pair = 0; pair < 13 && !t.Values[m]; ++pair) t.Values[m] = ((m >> (2 * pair)) & 3) == 3;
  const MinimalForm product = MinimalFormOf(BitsOf(t), FormKind::ProductOfSums, 1);
  EXPECT_TRUE(product.Proven);
  EXPECT_EQ(product.FormCost, (Cost{8192, 8192 * 13}));
  const std::string text = FormText(product.Forms[0], FormKind::ProductOfSums, t.Letters);
  EXPECT_EQ(CheckForm(text, FormKind::ProductOfSums, t), CheckResult::Equal);
  // Each fault in the text is seen: a sum left out, a literal turned.
  EXPECT_EQ(CheckForm(text.substr(0, text.rfind('(')), FormKind::ProductOfSums, t), CheckResult::Differs);
  std::string turned = text;
  turned.insert(turned.find('+'), "'");
  EXPECT_EQ(CheckForm(turned, FormKind::ProductOfSums, t), CheckResult::Differs);
}

// The lines and Espresso's product counts, as bench/espresso_side_by_side.py
// --record wrote them.
struct Recorded {
  std::string line, dontCare;
  int sum, product;
};

std::vector<Recorded> RecordedLines() {
  std::ifstream in(TALIX_TESTS_DIR "/unit/espresso_counts.txt");
  std::vector<Recorded> lines;
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream fields(row);
    Recorded r;
    std::string variables;
    std::getline(fields, variables, '\t');
    fields >> r.sum >> r.product;
    fields.ignore();
    std::getline(fields, r.line, '\t');
    std::getline(fields, r.dontCare);
    lines.push_back(r);
  }
  return lines;
}

TruthFunction FunctionOfText(std::string_view text, const std::string& dontCare) {
  static LineBuffer line;
  line = MakeLine(text);
  EvalContext e(line, TrimmedLength(line));
  CollectVariables(e);
  TruthFunction f = FunctionOfLine(e);
  if (dontCare != "-") {
    DontCares free;
    EXPECT_EQ(free.Add(dontCare), "");
    free.MarkIn(f);
  }
  return f;
}

// The form as given, proven or not, and the heuristic's cover alone (the
// fallback before the search betters it), each a cover of the function.
TEST_F(MinimumByConstruction, NeverMoreProductsThanEspresso) {
  const std::vector<Recorded> lines = RecordedLines();
  ASSERT_FALSE(lines.empty());
  int heuristicWorse = 0;
  for (const Recorded& r : lines) {
    const FunctionBits f = BitsOf(FunctionOfText(r.line, r.dontCare));
    for (const auto& [kind, espresso] : {std::pair{FormKind::SumOfProducts, r.sum}, {FormKind::ProductOfSums, r.product}}) {
      const std::string what = r.line + (kind == FormKind::SumOfProducts ? " (sum)" : " (product)");
      const FunctionBits on = kind == FormKind::SumOfProducts ? f : ComplementOf(f);
      const MinimalForm form = MinimalFormOf(f, kind, 1);
      ExpectCovers(form, on, what);
      EXPECT_LE(form.FormCost.Products, espresso) << what;
      Budget primeBudget{std::int64_t{1} << 26}, budget{std::int64_t{1} << 27};
      const std::optional<std::vector<Cube>> primes = PrimeImplicants(on, primeBudget);
      const std::vector<Cube> cover =
          HeuristicCover(on, primes ? Essentials(on, *primes) : std::vector<Cube>{}, MaxProducts, budget).value();
      ExpectCovers(MinimalForm{kind, {cover}, 1, true, false, CostOf(cover)}, on, what + " by the heuristic");
      heuristicWorse += int(cover.size()) > espresso;
    }
  }
  // The heuristic alone is Espresso's match on nearly all: at most 1 in 8.
  EXPECT_LE(heuristicWorse * 8, int(lines.size()) * 2);
}

}  // namespace
