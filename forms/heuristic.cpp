#include "forms/heuristic.h"

#include <algorithm>
#include <numeric>

#include "forms/cover.h"

namespace forms {

namespace {

// The cube c with the literal of minterm bit `bit` complemented.
Cube Flipped(const Cube& c, std::uint32_t bit) { return {c.Care, c.Ones ^ bit}; }

// The minterms two cubes share, or nothing when they share none.
std::optional<Cube> Meet(const Cube& x, const Cube& y) {
  if ((x.Ones ^ y.Ones) & x.Care & y.Care) return std::nullopt;
  return Cube{x.Care | y.Care, x.Ones | y.Ones};
}

class Minimiser {
 public:
  Minimiser(const FunctionBits& f, Budget& budget)
      : f_(f), budget_(budget), upper_(f.On.size()), scratch_(f.On.size()) {
    for (std::size_t w = 0; w < upper_.size(); ++w) upper_[w] = f.On[w] | f.DontCare[w];
  }

  // Each minterm of the on-set that no cube covers yet is expanded into a
  // prime, until all are covered or there are too many products.
  std::optional<std::vector<Cube>> FirstCover(std::size_t maxProducts, int round) {
    std::vector<Cube> cover;
    Words covered(f_.On.size(), 0);
    for (std::size_t w = 0; w < covered.size(); ++w)
      while (std::uint64_t left = f_.On[w] & ~covered[w]) {
        if (cover.size() == maxProducts) return std::nullopt;
        const std::uint32_t m = std::uint32_t(w * 64 + std::size_t(__builtin_ctzll(left)));
        cover.push_back(Expand(Cube{Everything(), m}, round));
        SetCube(cover.back(), f_.Count, covered);
      }
    return cover;
  }

  // Raises literals while the cube stays within the on-set and don't-cares,
  // each time the one that brings in the most of the on-set; ties go by
  // variable, in an order that each round turns further.
  Cube Expand(Cube c, int round) {
    for (;;) {
      std::uint32_t pick = 0;
      std::uint64_t gain = 0;
      for (int k = 0; k < f_.Count; ++k) {
        const std::uint32_t bit = std::uint32_t{1} << ((k + round) % f_.Count);
        if (!(c.Care & bit)) continue;
        const Cube other = Flipped(c, bit);
        budget_.Spend(std::int64_t(WordsOf(c)));
        if (!CubeWithin(other, f_.Count, upper_)) continue;
        const std::uint64_t brought = CountInCube(other, f_.Count, f_.On) + 1;
        if (brought > gain) {
          gain = brought;
          pick = bit;
        }
      }
      if (pick == 0) return c;
      c.Care &= ~pick;
      c.Ones &= ~pick;
    }
  }

  // Drops, smallest first, each cube whose on-set minterms the others cover.
  void Irredundant(std::vector<Cube>& cover) {
    std::vector<std::size_t> order(cover.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return LiteralCount(cover[x]) > LiteralCount(cover[y]); });
    std::vector<bool> dropped(cover.size(), false);
    for (const std::size_t i : order)
      if (!OwnPart(cover, dropped, i)) dropped[i] = true;
    Keep(cover, dropped);
  }

  // Each cube, largest first, shrinks to the smallest cube that holds what
  // it alone covers; a cube left with nothing is dropped.
  void Reduce(std::vector<Cube>& cover) {
    std::vector<std::size_t> order(cover.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return LiteralCount(cover[x]) < LiteralCount(cover[y]); });
    std::vector<bool> dropped(cover.size(), false);
    for (const std::size_t i : order) {
      if (OwnPart(cover, dropped, i))
        cover[i] = SmallestHolding(cover[i]);
      else
        dropped[i] = true;
    }
    Keep(cover, dropped);
  }

  bool Exhausted() const { return budget_.Left < 0; }

 private:
  std::uint32_t Everything() const { return (std::uint32_t{1} << f_.Count) - 1; }

  std::size_t WordsOf(const Cube& c) const {
    const int low = f_.Count < 6 ? f_.Count : 6;
    return std::size_t{1} << (f_.Count - low - __builtin_popcount(c.Care >> low));
  }

  static void Keep(std::vector<Cube>& cover, const std::vector<bool>& dropped) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < cover.size(); ++i)
      if (!dropped[i]) cover[n++] = cover[i];
    cover.resize(n);
  }

  // Leaves in scratch_ (within cube i's words) the on-set minterms of cube i
  // that no other cube left in the cover holds; true iff there are some.
  bool OwnPart(const std::vector<Cube>& cover, const std::vector<bool>& dropped, std::size_t i) {
    const Cube& c = cover[i];
    ForEachWord(c, f_.Count, [&](std::size_t w, std::uint64_t mask) {
      scratch_[w] = f_.On[w] & mask;
      return true;
    });
    for (std::size_t j = 0; j < cover.size(); ++j) {
      if (j == i || dropped[j]) continue;
      if (const std::optional<Cube> both = Meet(c, cover[j])) {
        budget_.Spend(std::int64_t(WordsOf(*both)));
        ClearCube(*both, f_.Count, scratch_);
      }
    }
    budget_.Spend(std::int64_t(cover.size() + WordsOf(c)));
    return CubeMeets(c, f_.Count, scratch_);
  }

  // The smallest cube holding the minterms of scratch_ within c.
  Cube SmallestHolding(const Cube& c) const {
    const int low = f_.Count < 6 ? f_.Count : 6;
    std::uint32_t all = ~0u, any = 0;
    ForEachWord(c, f_.Count, [&](std::size_t w, std::uint64_t mask) {
      const std::uint64_t bits = scratch_[w] & mask;
      if (bits == 0) return true;
      std::uint32_t inWordAll = 0, inWordAny = 0;
      for (int j = 0; j < low; ++j) {
        if ((bits & ~PositionBit[j]) == 0) inWordAll |= 1u << j;
        if (bits & PositionBit[j]) inWordAny |= 1u << j;
      }
      all &= std::uint32_t(w << low) | inWordAll;
      any |= std::uint32_t(w << low) | inWordAny;
      return true;
    });
    const std::uint32_t care = (all | ~any) & Everything();
    return {care, all & care};
  }

  const FunctionBits& f_;
  Budget& budget_;
  Words upper_;
  Words scratch_;
};

}  // namespace

std::optional<std::vector<Cube>> HeuristicCover(const FunctionBits& f, std::size_t maxProducts, Budget& budget) {
  Minimiser minimiser(f, budget);
  std::optional<std::vector<Cube>> first = minimiser.FirstCover(maxProducts, 0);
  if (!first) return std::nullopt;
  std::vector<Cube> cover = std::move(*first);
  minimiser.Irredundant(cover);
  std::vector<Cube> best = cover;
  for (int round = 1; round < 2 * std::max(f.Count, 1) && !minimiser.Exhausted(); ++round) {
    minimiser.Reduce(cover);
    for (Cube& c : cover) c = minimiser.Expand(c, round);
    minimiser.Irredundant(cover);
    if (CostOf(cover) < CostOf(best)) best = cover;
  }
  return best;
}

}  // namespace forms
