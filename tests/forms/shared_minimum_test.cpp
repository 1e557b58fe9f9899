// The minimal shared sum of products, against an exhaustive search over
// the sets of products of small functions, on textbook outputs, and on the
// way out when the budget is too small for the exact method. Every cover
// is checked: each output's sum of its products is the output where it
// matters.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "forms/minimal.h"
#include "forms/shared_cover.h"

namespace forms {
namespace {

// An output of at most six inputs, its on-set and don't-cares as one word each.
struct Output {
  std::uint64_t On = 0, DontCare = 0;
};

std::vector<FunctionBits> BitsOf(int count, const std::vector<Output>& outputs) {
  std::vector<FunctionBits> bits;
  for (const Output& o : outputs) bits.push_back({count, Words{o.On & ~o.DontCare}, Words{o.DontCare}});
  return bits;
}

// The outputs given by their on-set minterms over `count` inputs.
std::vector<FunctionBits> Minterms(int count, const std::vector<std::vector<int>>& onSets) {
  std::vector<Output> outputs;
  for (const std::vector<int>& on : onSets) {
    Output o;
    for (const int m : on) o.On |= std::uint64_t{1} << m;
    outputs.push_back(o);
  }
  return BitsOf(count, outputs);
}

// Every output uses only products within its on-set and don't-cares, each
// at most once and in rising order, and its products cover its on-set.
void ExpectCorrect(const SharedCover& cover, const std::vector<FunctionBits>& outputs) {
  ASSERT_EQ(cover.Uses.size(), outputs.size());
  for (std::size_t p = 0; p < cover.Products.size(); ++p)
    for (std::size_t q = 0; q < p; ++q) EXPECT_FALSE(cover.Products[p] == cover.Products[q]) << "product " << p;
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    const FunctionBits& f = outputs[o];
    Words sum(f.On.size(), 0), upper = f.On;
    for (std::size_t w = 0; w < upper.size(); ++w) upper[w] |= f.DontCare[w];
    EXPECT_TRUE(std::is_sorted(cover.Uses[o].begin(), cover.Uses[o].end()));
    for (const int p : cover.Uses[o]) {
      ASSERT_LT(std::size_t(p), cover.Products.size());
      EXPECT_TRUE(CubeWithin(cover.Products[std::size_t(p)], f.Count, upper)) << "output " << o << " product " << p;
      SetCube(cover.Products[std::size_t(p)], f.Count, sum);
    }
    for (std::size_t w = 0; w < sum.size(); ++w) EXPECT_EQ(f.On[w] & ~sum[w], 0u) << "output " << o;
  }
}

Cost SharedCost(const SharedCover& cover) { return CostOf(cover.Products); }

// The cost of the minimum by brute force: the cubes within some output's
// on-set and don't-cares, tried in sets of one, two, ... products until
// one covers every output (each output taking those of the set it holds);
// the fewest literals among the sets of that size.
class ExhaustiveMinimum {
 public:
  ExhaustiveMinimum(int count, const std::vector<Output>& outputs) : outputs_(outputs) {
    const std::uint64_t live = (std::uint64_t{1} << (1 << count)) - 1;
    for (std::uint32_t care = 0; care < (1u << count); ++care)
      for (std::uint32_t ones = care;; ones = (ones - 1) & care) {
        std::uint64_t minterms = 0;
        for (std::uint32_t m = 0; m < (1u << count); ++m)
          if ((m & care) == ones) minterms |= std::uint64_t{1} << m;
        if (std::any_of(outputs.begin(), outputs.end(),
                        [&](const Output& o) { return (minterms & ~((o.On | o.DontCare) & live)) == 0; }))
          cubes_.push_back({minterms, __builtin_popcount(care)});
        if (ones == 0) break;
      }
  }

  Cost Find() {
    for (int size = 0;; ++size) {
      best_ = 1 << 30;
      chosen_.clear();
      Choose(0, size, 0);
      if (best_ < (1 << 30)) return {size, best_};
    }
  }

 private:
  struct Candidate {
    std::uint64_t Minterms;
    int Literals;
  };

  bool Covers() const {
    return std::all_of(outputs_.begin(), outputs_.end(), [&](const Output& o) {
      std::uint64_t sum = 0;
      for (const std::size_t c : chosen_)
        if ((cubes_[c].Minterms & ~(o.On | o.DontCare)) == 0) sum |= cubes_[c].Minterms;
      return (o.On & ~o.DontCare & ~sum) == 0;
    });
  }

  void Choose(std::size_t from, int left, int literals) {
    if (left == 0) {
      if (literals < best_ && Covers()) best_ = literals;
      return;
    }
    for (std::size_t c = from; c < cubes_.size(); ++c) {
      chosen_.push_back(c);
      Choose(c + 1, left - 1, literals + cubes_[c].Literals);
      chosen_.pop_back();
    }
  }

  std::vector<Output> outputs_;
  std::vector<Candidate> cubes_;
  std::vector<std::size_t> chosen_;
  int best_ = 0;
};

void ExpectExhaustiveMinimum(int count, const std::vector<Output>& outputs) {
  const std::vector<FunctionBits> bits = BitsOf(count, outputs);
  Budget budget{SharedBudget};
  const SharedCover cover = SharedMinimum(bits, budget);
  ExpectCorrect(cover, bits);
  EXPECT_TRUE(cover.Proven);
  const Cost least = ExhaustiveMinimum(count, outputs).Find();
  EXPECT_EQ(SharedCost(cover), least);
}

// An output's value at one minterm: 0, 1 or don't-care, three to a digit.
Output OutputOfDigits(int count, int digits) {
  Output o;
  for (int m = 0; m < (1 << count); ++m, digits /= 3) {
    if (digits % 3 == 1) o.On |= std::uint64_t{1} << m;
    if (digits % 3 == 2) o.DontCare |= std::uint64_t{1} << m;
  }
  return o;
}

TEST(SharedMinimum, EveryPairOfOutputsOfTwoInputsMatchesTheExhaustiveMinimum) {
  for (int first = 0; first < 81; ++first)
    for (int second = 0; second < 81; ++second) {
      SCOPED_TRACE(testing::Message() << "outputs " << first << " " << second);
      ExpectExhaustiveMinimum(2, {OutputOfDigits(2, first), OutputOfDigits(2, second)});
      if (HasFailure()) return;
    }
}

TEST(SharedMinimum, RandomOutputsOfThreeInputsMatchTheExhaustiveMinimum) {
  std::mt19937 random(2801);
  for (const int outputs : {2, 3})
    for (int trial = 0; trial < 150; ++trial) {
      std::vector<Output> f;
      for (int o = 0; o < outputs; ++o) f.push_back(OutputOfDigits(3, int(random() % 6561)));
      SCOPED_TRACE(testing::Message() << outputs << " outputs, trial " << trial);
      ExpectExhaustiveMinimum(3, f);
      if (HasFailure()) return;
    }
}

// Two outputs whose own minima share nothing: a'b' + a'c and ab + bc.
// Shared, a'bc serves both, in place of a'c and bc.
TEST(SharedMinimum, SharingAProductBeatsEachOutputsOwnMinimum) {
  const std::vector<FunctionBits> outputs = Minterms(3, {{0, 1, 3}, {3, 6, 7}});
  Budget budget{SharedBudget};
  const SharedCover cover = SharedMinimum(outputs, budget);
  ExpectCorrect(cover, outputs);
  const Cube aNotBNot{0b110, 0b000}, aNotBC{0b111, 0b011}, aB{0b110, 0b110};
  EXPECT_EQ(cover.Products, (std::vector<Cube>{aNotBNot, aB, aNotBC}));
  EXPECT_EQ(cover.Uses, (std::vector<std::vector<int>>{{0, 2}, {1, 2}}));
  EXPECT_TRUE(cover.Proven);
  for (const FunctionBits& f : outputs) EXPECT_EQ(MinimalFormOf(f, FormKind::SumOfProducts, 1).FormCost, (Cost{2, 4}));
}

// The same outputs over 13 inputs, the last ten free: too many minterms for
// the heuristic to start from, and no budget for the exact method. The
// heuristic still finds a'bc, where the own minima's a'c and bc meet.
TEST(SharedMinimum, OutOfBudgetSharingIsStillFound) {
  std::vector<FunctionBits> outputs(2, FunctionBits{13, Words(WordCount(13), 0), Words(WordCount(13), 0)});
  for (std::uint32_t m = 0; m < (1u << 13); ++m) {
    const std::uint32_t abc = m >> 10;
    const auto set = [&](FunctionBits& f) { f.On[m / 64] |= std::uint64_t{1} << (m % 64); };
    if (abc == 0 || abc == 1 || abc == 3) set(outputs[0]);
    if (abc == 3 || abc == 6 || abc == 7) set(outputs[1]);
  }
  Budget none{1};
  const SharedCover cover = SharedMinimum(outputs, none);
  ExpectCorrect(cover, outputs);
  const Cube aNotBNot{0b1100000000000, 0}, aB{0b1100000000000, 0b1100000000000},
      aNotBC{0b1110000000000, 0b0110000000000};
  EXPECT_EQ(cover.Products, (std::vector<Cube>{aNotBNot, aB, aNotBC}));
  EXPECT_FALSE(cover.Proven);
}

// Textbook cases, with the product counts that Espresso's exact mode
// (espresso -Dexact) finds for them too; for the decoder it has 19
// literals, one more.
TEST(SharedMinimum, TextbookOutputs) {
  struct Case {
    const char* Name;
    int Count;
    std::vector<std::vector<int>> On;
    std::vector<int> DontCare;
    Cost Least;
  };
  const std::vector<Case> cases = {
      // Sum and carry: the carry's products ab, ac, bc; the sum has only its minterms.
      {"full adder", 3, {{1, 2, 4, 7}, {3, 5, 6, 7}}, {}, {7, 18}},
      // Segments a to g of a BCD digit; 10 to 15 never come.
      {"seven-segment decoder",
       4,
       {{0, 2, 3, 5, 6, 7, 8, 9},
        {0, 1, 2, 3, 4, 7, 8, 9},
        {0, 1, 3, 4, 5, 6, 7, 8, 9},
        {0, 2, 3, 5, 6, 8, 9},
        {0, 2, 6, 8},
        {0, 4, 5, 6, 8, 9},
        {2, 3, 4, 5, 6, 8, 9}},
       {10, 11, 12, 13, 14, 15},
       {9, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<FunctionBits> outputs = Minterms(c.Count, c.On);
    for (FunctionBits& f : outputs)
      for (const int m : c.DontCare) f.DontCare[0] |= std::uint64_t{1} << m;
    Budget budget{SharedBudget};
    const SharedCover cover = SharedMinimum(outputs, budget);
    ExpectCorrect(cover, outputs);
    EXPECT_TRUE(cover.Proven);
    EXPECT_EQ(SharedCost(cover), c.Least);
  }
}

// An output that is always 0 uses no product; one that is always 1 (or 1
// where it matters) uses the product of no literals, which the others
// cannot use.
TEST(SharedMinimum, ConstantOutputs) {
  Output never, always{0xff, 0}, mostly{0x0f, 0xf0}, andOfAll{0x80, 0};
  const std::vector<FunctionBits> outputs = BitsOf(3, {never, andOfAll, always, mostly});
  Budget budget{SharedBudget};
  const SharedCover cover = SharedMinimum(outputs, budget);
  ExpectCorrect(cover, outputs);
  EXPECT_EQ(cover.Products, (std::vector<Cube>{Cube{0, 0}, Cube{0b111, 0b111}}));
  EXPECT_EQ(cover.Uses, (std::vector<std::vector<int>>{{}, {1}, {0}, {0}}));
  EXPECT_TRUE(cover.Proven);
}

// Without inputs an output is a constant, or free.
TEST(SharedMinimum, OutputsOfNoInputs) {
  const std::vector<FunctionBits> outputs = BitsOf(0, {{1, 0}, {0, 0}, {0, 1}, {1, 0}});
  Budget budget{SharedBudget};
  const SharedCover cover = SharedMinimum(outputs, budget);
  ExpectCorrect(cover, outputs);
  EXPECT_EQ(cover.Products, (std::vector<Cube>{Cube{0, 0}}));
  EXPECT_EQ(cover.Uses, (std::vector<std::vector<int>>{{0}, {}, {}, {0}}));
  EXPECT_TRUE(cover.Proven);
}

// The parity of `count` inputs: 2^(count - 1) products, none shared.
FunctionBits Parity(int count) {
  FunctionBits f{count, Words(WordCount(count), 0), Words(WordCount(count), 0)};
  for (std::uint32_t m = 0; m < (1u << count); ++m)
    if (__builtin_popcount(m) % 2) f.On[m / 64] |= std::uint64_t{1} << (m % 64);
  return f;
}

// A cover of MaxSharedProducts products is given; of one more, not,
// whether by the exact method or by the heuristic (without the budget for
// the other), nor where an output's own minimum alone has more.
TEST(SharedMinimum, ACoverOfMoreThanMaxSharedProductsIsNotGiven) {
  auto constant = [](int count, std::uint64_t value) {
    return FunctionBits{count, Words(WordCount(count), value), Words(WordCount(count), 0)};
  };
  Budget budget{SharedBudget};
  const std::vector<FunctionBits> most = {Parity(13), constant(13, 0)};
  const SharedCover given = SharedMinimum(most, budget);
  ExpectCorrect(given, most);
  EXPECT_EQ(given.Products.size(), MaxSharedProducts);
  EXPECT_TRUE(given.Proven);
  FunctionBits firstInput = constant(14, 0);  // a: the upper half of the minterms
  std::fill(firstInput.On.begin() + long(firstInput.On.size() / 2), firstInput.On.end(), ~std::uint64_t{0});
  const std::vector<std::vector<FunctionBits>> tooMany = {{Parity(13), constant(13, ~std::uint64_t{0})},
                                                          {Parity(14), firstInput}};
  for (const std::vector<FunctionBits>& outputs : tooMany)
    for (const std::int64_t left : {SharedBudget, std::int64_t{1}}) {
      SCOPED_TRACE(testing::Message() << outputs[0].Count << " inputs, budget " << left);
      Budget some{left};
      const SharedCover none = SharedMinimum(outputs, some);
      EXPECT_TRUE(none.Products.empty());
      EXPECT_EQ(none.Uses, (std::vector<std::vector<int>>{{}, {}}));
      EXPECT_FALSE(none.Proven);
    }
}

// Random outputs of `count` inputs with don't-cares, about half of the
// minterms 1 and one in `dontCareIn` free.
std::vector<FunctionBits> RandomOutputs(int count, int outputs, int dontCareIn, unsigned seed) {
  std::mt19937_64 random(seed);
  std::vector<FunctionBits> f;
  for (int o = 0; o < outputs; ++o) {
    FunctionBits bits{count, Words(WordCount(count)), Words(WordCount(count), 0)};
    for (std::size_t w = 0; w < bits.On.size(); ++w) {
      for (int b = 0; b < 64; ++b)
        if (int(random() % std::uint64_t(dontCareIn)) == 0) bits.DontCare[w] |= std::uint64_t{1} << b;
      bits.On[w] = random() & ~bits.DontCare[w] & LiveMask(count);
      bits.DontCare[w] &= LiveMask(count);
    }
    f.push_back(std::move(bits));
  }
  return f;
}

// The outputs' own minimal covers, with the products they share counted once.
Cost MergedOwnMinima(const std::vector<FunctionBits>& outputs) {
  std::vector<Cube> merged;
  for (const FunctionBits& f : outputs) {
    const MinimalForm form = MinimalFormOf(f, FormKind::SumOfProducts, 1);
    for (const Cube& c : form.Forms[0])
      if (std::find(merged.begin(), merged.end(), c) == merged.end()) merged.push_back(c);
  }
  return CostOf(merged);
}

// Where the budget does not let the exact method finish, the cover is
// still correct, not labelled proven, never worse than the outputs' own
// minima merged, and no better than the proven minimum.
TEST(SharedMinimum, OutOfBudgetGivesACorrectCoverNoWorseThanTheMergedMinima) {
  struct Case {
    int Count, Outputs, DontCareIn;
    unsigned Seed;
  };
  for (const Case c : {Case{4, 3, 4, 1}, Case{5, 6, 4, 2}, Case{6, 4, 5, 3}, Case{7, 5, 3, 4}}) {
    SCOPED_TRACE(testing::Message() << c.Count << " inputs, " << c.Outputs << " outputs");
    const std::vector<FunctionBits> outputs = RandomOutputs(c.Count, c.Outputs, c.DontCareIn, c.Seed);
    Budget tiny{1};
    const SharedCover fallback = SharedMinimum(outputs, tiny);
    ExpectCorrect(fallback, outputs);
    EXPECT_FALSE(fallback.Proven);
    EXPECT_LE(SharedCost(fallback), MergedOwnMinima(outputs));
    Budget budget{SharedBudget};
    const SharedCover exact = SharedMinimum(outputs, budget);
    ExpectCorrect(exact, outputs);
    if (exact.Proven) {
      EXPECT_LE(SharedCost(exact), SharedCost(fallback));
    }
  }
}

}  // namespace
}  // namespace forms
