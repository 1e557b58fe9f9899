/*
 * Checks that MinimalSumForMap returns a correct sum of products and, for up to four variables,
 * one of least cost. Sets of assignments are 64-bit masks with bit m standing for minterm m, which
 * limits functions to six variables. The tests build functions with FromBits and pass them to
 * ExpectMinimal, which compares the cover with the function and the cost with an exhaustive search
 * by CheapestCover.
 */
#include "forms/map_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <unordered_map>

#include "forms/map_cases.h"

namespace {

using forms::Cube;
using forms::TruthFunction;

struct Cost {
  int products = 0, literals = 0;
  friend bool operator==(const Cost&, const Cost&) = default;
};

std::uint64_t SetOf(const Cube& c, int count) {
  std::uint64_t set = 0;
  // The cast comes before the shift because m can reach 63. The cube "1-0" covers 4 and 6, giving
  // 16 + 64 = 80.
  for (std::uint32_t m = 0; m < (1u << count); ++m) set |= std::uint64_t(forms::Covers(c, m)) << m;
  return set;
}

Cost CostOf(const std::vector<Cube>& sum) {
  Cost cost{int(sum.size()), 0};
  for (const Cube& c : sum) cost.literals += std::popcount(c.Care);
  return cost;
}

// The cheapest sum over every implicant, by covering the lowest true
// assignment left in every way, remembering each set of assignments left.
class CheapestCover {
 public:
  CheapestCover(int count, std::uint64_t allowed) {
    for (std::uint32_t care = 0; care < (1u << count); ++care)
      for (std::uint32_t ones = 0; ones < (1u << count); ++ones) {
        const std::uint64_t set = SetOf({care, ones}, count);
        // Dropping ones outside care keeps each cube from being listed twice. What remains may
        // cover only allowed assignments, but need not be prime.
        if ((ones & ~care) == 0 && (set & ~allowed) == 0) implicants_.push_back({set, std::popcount(care)});
      }
  }

  Cost Of(std::uint64_t left) {
    if (left == 0) return {};
    if (const auto known = memo_.find(left); known != memo_.end()) return known->second;
    Cost best{1 << 20, 0};
    for (const auto& [set, literals] : implicants_) {
      // left & -left is the lowest assignment left, for example 4 from 12. Every cover must
      // include it, so trying only the implicants that hold it misses no cover.
      if ((set & left & -left) == 0) continue;
      const Cost rest = Of(left & ~set);
      const Cost with{rest.products + 1, rest.literals + literals};
      if (with.products < best.products || (with.products == best.products && with.literals < best.literals))
        best = with;
    }
    return memo_[left] = best;
  }

 private:
  std::vector<std::pair<std::uint64_t, int>> implicants_;
  std::unordered_map<std::uint64_t, Cost> memo_;
};

void ExpectMinimal(const TruthFunction& f) {
  std::uint64_t on = 0, allowed = 0;
  for (std::size_t m = 0; m < f.Values.size(); ++m) {
    const bool dc = !f.DontCare.empty() && f.DontCare[m];
    // A don't-care is never required, even if its value is true, but it may be covered.
    on |= std::uint64_t(f.Values[m] && !dc) << m;
    allowed |= std::uint64_t(f.Values[m] || dc) << m;
  }
  const std::vector<Cube> sum = forms::MinimalSumForMap(f);
  std::uint64_t covered = 0;
  for (const Cube& c : sum) covered |= SetOf(c, f.Count);
  EXPECT_EQ(covered & on, on);
  EXPECT_EQ(covered & ~allowed, 0u);
  // With five or six variables only the cover is checked, not the cost.
  if (f.Count <= 4) {
    EXPECT_EQ(CostOf(sum), CheapestCover(f.Count, allowed).Of(on)) << on << " " << allowed;
  }
}

TruthFunction FromBits(int count, std::uint64_t ones, std::uint64_t dontCares) {
  TruthFunction f = mapcases::Function(std::string("abcdef").substr(0, std::size_t(count)), {});
  f.DontCare.assign(f.Values.size(), false);
  for (std::size_t m = 0; m < f.Values.size(); ++m) {
    f.Values[m] = ones >> m & 1;
    f.DontCare[m] = dontCares >> m & 1;
  }
  return f;
}

TEST(MinimalSumForMap, IsAsCheapAsEveryOtherSumForEveryFunctionOfUpToThreeVariables) {
  for (int count = 1; count <= 3; ++count)
    for (std::uint64_t ones = 0; ones < (1u << (1u << count)); ++ones) ExpectMinimal(FromBits(count, ones, 0));
}

TEST(MinimalSumForMap, TakesDontCaresEitherWay) {
  for (std::uint64_t ones = 0; ones < 16; ++ones)
    for (std::uint64_t dc = 0; dc < 16; ++dc) ExpectMinimal(FromBits(2, ones & ~dc, dc));
  std::mt19937_64 random(21);
  for (int n = 0; n < 300; ++n) {
    // Combining two draws sets each bit one time in four; 0xff keeps the eight assignments of
    // three variables.
    const std::uint64_t dc = random() & random() & 0xff;
    ExpectMinimal(FromBits(3, random() & 0xff & ~dc, dc));
  }
}

TEST(MinimalSumForMap, GivesAnEqualSumForRandomFunctionsOfFourToSixVariables) {
  std::mt19937_64 random(4);
  for (int count = 4; count <= 6; ++count)
    for (int n = 0; n < 100; ++n) {
      // Six variables would need a shift by 64, which is undefined, so the full mask is given
      // directly.
      const std::uint64_t mask = count == 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1u << count)) - 1;
      ExpectMinimal(FromBits(count, random() & mask, random() & random() & random() & mask));
    }
}

TEST(MinimalSumForMap, FindsTheCheapestCoverOfACyclicFunction) {
  // Each of its eight minterms lies in two of its eight primes, all of
  // three literals; no prime is essential, and four of them cover it.
  const TruthFunction f = mapcases::Function("abcd", {0, 2, 4, 5, 7, 10, 11, 15});
  const std::vector<Cube> sum = forms::MinimalSumForMap(f);
  // A product of three literals covers two of the sixteen assignments, so eight minterms need at
  // least four products, with 4 * 3 = 12 literals.
  EXPECT_EQ(CostOf(sum), (Cost{4, 12}));
}

}  // namespace
