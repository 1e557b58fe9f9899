#include "forms/heuristic.h"

#include <algorithm>
#include <numeric>

#include "forms/cover.h"
#include "forms/cover_table.h"

namespace forms {

namespace {

// The work one irredundant cover may take as a covering problem.
constexpr std::int64_t IrredundantBudget = std::int64_t{1} << 22;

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
  // prime, until all are covered; nothing past `maxProducts` cubes.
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

  // Expand (Brayton et al., 1984, sec. 5.2, in short): each cube, largest
  // first, grows toward the near cubes of the cover it can take in with it
  // (their supercube stays within the on-set and don't-cares), the nearest
  // first, and is then raised to a prime; the cubes it holds then leave
  // the cover.
  void ExpandAll(std::vector<Cube>& cover, int round) {
    if (Exhausted()) return;
    std::stable_sort(cover.begin(), cover.end(),
                     [](const Cube& x, const Cube& y) { return LiteralCount(x) < LiteralCount(y); });
    std::vector<bool> gone(cover.size(), false);
    for (std::size_t i = 0; i < cover.size(); ++i) {
      if (gone[i]) continue;
      budget_.Spend(std::int64_t(cover.size()));
      cover[i] = Expand(Toward(cover[i], cover, gone, i), round);
      for (std::size_t j = 0; j < cover.size(); ++j)
        if (j != i && !gone[j] && Holds(cover[i], cover[j])) gone[j] = true;
    }
    Keep(cover, gone);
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

  // Irredundant cover (Brayton et al., 1984, sec. 5.4): the cubes that
  // alone cover some minterm (relatively essential) stay; of the others,
  // the fewest that cover what those leave, as a covering problem solved
  // in a small budget of its own, or greedily when that cannot be set up.
  void Irredundant(std::vector<Cube>& cover) {
    std::vector<bool> none(cover.size(), false);
    Words left = f_.On;
    std::vector<Cube> redundant;
    std::vector<Cube> kept;
    for (std::size_t i = 0; i < cover.size(); ++i) {
      if (Exhausted()) return;
      if (OwnPart(cover, none, i)) {
        kept.push_back(cover[i]);
        ClearCube(cover[i], f_.Count, left);
      } else {
        redundant.push_back(cover[i]);
      }
    }
    if (redundant.empty()) return;
    std::vector<Cube> needed;
    for (const Cube& c : redundant)
      if (CubeMeets(c, f_.Count, left)) needed.push_back(c);
    Budget small{std::min<std::int64_t>(budget_.Left, IrredundantBudget)};
    const std::int64_t before = small.Left;
    std::optional<std::vector<std::vector<int>>> rows = TableRows(f_.Count, left, needed, small);
    std::optional<CoveringChoice> chosen;
    if (rows) {
      CoveringMatrix matrix{std::move(*rows), {}};
      for (const Cube& c : needed) matrix.Literals.push_back(LiteralCount(c));
      chosen = SolveCovering(matrix, 1, small);
    }
    budget_.Spend(before - small.Left);
    if (!chosen) {
      GreedyIrredundant(cover);
      return;
    }
    for (const int c : chosen->Covers[0]) kept.push_back(needed[std::size_t(c)]);
    cover = std::move(kept);
  }

  // Drops, smallest first, each cube whose on-set minterms the others cover.
  void GreedyIrredundant(std::vector<Cube>& cover) {
    std::vector<std::size_t> order(cover.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return LiteralCount(cover[x]) > LiteralCount(cover[y]); });
    std::vector<bool> dropped(cover.size(), false);
    for (const std::size_t i : order) {
      if (Exhausted()) break;
      if (!OwnPart(cover, dropped, i)) dropped[i] = true;
    }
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
      if (Exhausted()) return;
      if (OwnPart(cover, dropped, i))
        cover[i] = SmallestHolding(cover[i]);
      else
        dropped[i] = true;
    }
    Keep(cover, dropped);
  }

  // Last gasp (Brayton et al., 1984, sec. 5.8): each cube reduced on its
  // own against all the others, not in turn; each reduced cube expanded,
  // and the primes that hold two or more of the reduced cubes offered to
  // the irredundant cover beside the old cubes.
  void LastGasp(std::vector<Cube>& cover, int round) {
    std::vector<bool> none(cover.size(), false);
    std::vector<Cube> reduced;
    for (std::size_t i = 0; i < cover.size(); ++i) {
      if (Exhausted()) return;
      if (OwnPart(cover, none, i)) reduced.push_back(SmallestHolding(cover[i]));
    }
    std::vector<Cube> offered = cover;
    for (const Cube& r : reduced) {
      const Cube grown = Expand(r, round);
      const auto holds = [&](const Cube& c) { return (grown.Care & c.Care) == grown.Care && (c.Ones & grown.Care) == grown.Ones; };
      if (std::count_if(reduced.begin(), reduced.end(), holds) >= 2 &&
          std::find(offered.begin(), offered.end(), grown) == offered.end())
        offered.push_back(grown);
    }
    if (offered.size() == cover.size()) return;
    Irredundant(offered);
    if (CostOf(offered) < CostOf(cover)) cover = std::move(offered);
  }

  bool Exhausted() const { return budget_.Left < 0; }

 private:
  std::uint32_t Everything() const { return (std::uint32_t{1} << f_.Count) - 1; }

  static bool Holds(const Cube& big, const Cube& small) {
    return (big.Care & small.Care) == big.Care && (small.Ones & big.Care) == big.Ones;
  }

  static Cube Supercube(const Cube& x, const Cube& y) {
    const std::uint32_t care = x.Care & y.Care & ~(x.Ones ^ y.Ones);
    return {care, x.Ones & care};
  }

  // Cube i grown by supercubes with the other cubes left, nearest first
  // (those that cost it one literal, then two, then three), while each
  // stays an implicant.
  Cube Toward(Cube c, const std::vector<Cube>& cover, const std::vector<bool>& gone, std::size_t i) {
    for (int lost = 1; lost <= 3; ++lost) {
      if (!budget_.Spend(std::int64_t(cover.size()))) return c;
      for (std::size_t j = 0; j < cover.size(); ++j) {
        if (j == i || gone[j] || Holds(c, cover[j])) continue;
        const Cube grown = Supercube(c, cover[j]);
        if (LiteralCount(c) - LiteralCount(grown) == lost && Implicant(grown)) c = grown;
      }
    }
    return c;
  }

  // The cube lies within the on-set and don't-cares; the words looked at
  // are spent.
  bool Implicant(const Cube& c) {
    std::int64_t words = 0;
    const bool within = ForEachWord(c, f_.Count, [&](std::size_t w, std::uint64_t mask) {
      ++words;
      return (upper_[w] & mask) == mask;
    });
    budget_.Spend(words);
    return within;
  }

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

std::optional<std::vector<Cube>> HeuristicCover(const FunctionBits& f, const std::vector<Cube>& essentials,
                                                std::size_t maxProducts, Budget& budget) {
  // The essentials cover their minterms: for the rest those are free.
  FunctionBits rest = f;
  for (const Cube& e : essentials) {
    ClearCube(e, f.Count, rest.On);
    SetCube(e, f.Count, rest.DontCare);
  }
  Minimiser minimiser(rest, budget);
  std::optional<std::vector<Cube>> first = minimiser.FirstCover(maxProducts - std::min(maxProducts, essentials.size()), 0);
  if (!first) return std::nullopt;
  std::vector<Cube> cover = std::move(*first);
  minimiser.ExpandAll(cover, 0);
  minimiser.Irredundant(cover);
  // Reduce, expand and irredundant while the cost falls; then the last
  // gasp, and again while that helps. Each round turns the order in which
  // ties between literals are broken.
  int round = 1;
  for (Cost before = CostOf(cover); !minimiser.Exhausted();) {
    for (Cost inner = CostOf(cover); !minimiser.Exhausted(); inner = CostOf(cover)) {
      minimiser.Reduce(cover);
      minimiser.ExpandAll(cover, round);
      minimiser.Irredundant(cover);
      ++round;
      if (!(CostOf(cover) < inner)) break;
    }
    minimiser.LastGasp(cover, round++);
    if (!(CostOf(cover) < before)) break;
    before = CostOf(cover);
  }
  // Make sparse: each cube raised to a prime, fewest literals, and the
  // cover made irredundant again.
  for (Cube& c : cover) c = minimiser.Expand(c, round);
  minimiser.Irredundant(cover);
  cover.insert(cover.end(), essentials.begin(), essentials.end());
  return cover;
}

}  // namespace forms
