#include "forms/shared_heuristic.h"

#include <algorithm>
#include <numeric>

#include "forms/cover.h"

namespace forms {

namespace {

bool SubsetOf(const OutputSet& x, const OutputSet& y) {
  for (std::size_t w = 0; w < x.size(); ++w)
    if (x[w] & ~y[w]) return false;
  return true;
}

// Every minterm of `inner` lies in `outer`.
bool CubeInside(const Cube& inner, const Cube& outer) {
  return (outer.Care & ~inner.Care) == 0 && (inner.Ones & outer.Care) == outer.Ones;
}

bool CubesMeet(const Cube& x, const Cube& y) { return ((x.Ones ^ y.Ones) & x.Care & y.Care) == 0; }

// The smallest cube that holds the minterms gathered, word by word.
struct Supercube {
  std::uint32_t And = ~std::uint32_t{0}, Or = 0;
  bool Empty = true;

  void AddWord(std::size_t w, std::uint64_t bits, int count) {
    if (bits == 0) return;
    const int low = count < 6 ? count : 6;
    std::uint32_t all = std::uint32_t(w) << low, any = all;
    for (int j = 0; j < low; ++j) {
      if ((bits & ~PositionBit[j]) == 0) all |= std::uint32_t{1} << j;
      if (bits & PositionBit[j]) any |= std::uint32_t{1} << j;
    }
    And &= all;
    Or |= any;
    Empty = false;
  }

  Cube Of(int count) const {
    const std::uint32_t care = ~(And ^ Or) & ((std::uint32_t{1} << count) - 1);
    return {care, And & care};
  }
};

class Improver {
 public:
  Improver(const Outputs& outputs, Budget& budget)
      : outputs_(outputs), count_(outputs.Count), budget_(budget), scratch_(WordCount(count_), 0) {}

  std::vector<SharedProduct> Run(std::vector<SharedProduct> start) {
    cover_ = std::move(start);
    Irredundant();
    std::vector<SharedProduct> best = cover_;
    Cost least = CostNow();
    for (int stale = 0; stale < 3 && budget_.Left > 0; ++round_) {
      Expand();
      Irredundant();
      if (CostNow() >= least) {
        cover_ = best;
        LastGasp();
      }
      if (CostNow() < least) {
        best = cover_;
        least = CostNow();
        stale = 0;
      } else {
        ++stale;
      }
      Reduce();
    }
    return best;
  }

 private:
  Cost CostNow() const {
    Cost cost{int(cover_.size()), 0};
    for (const SharedProduct& p : cover_) cost.Literals += LiteralCount(p.Product);
    return cost;
  }

  std::size_t Size() const { return outputs_.Size(); }

  std::size_t WordsOf(const Cube& c) const { return CubeWords(c, count_); }

  bool Fits(const Cube& c, const OutputSet& outputs) {
    budget_.Spend(std::int64_t(WordsOf(c)));
    for (std::size_t o = 0; o < Size(); ++o)
      if (Has(outputs, o) && !CubeWithin(c, count_, outputs_.Upper[o])) return false;
    return true;
  }

  // The on-set minterms of output o in product i that no other product
  // serving o covers; gathers them into `gathered`, and tells whether any.
  bool OwnPart(std::size_t i, std::size_t o, Supercube* gathered) {
    const Cube c = cover_[i].Product;
    const Words& on = outputs_.On(o);
    std::size_t work = WordsOf(c);
    ForEachWord(c, count_, [&](std::size_t w, std::uint64_t mask) {
      scratch_[w] = on[w] & mask;
      return true;
    });
    for (std::size_t j = 0; j < cover_.size(); ++j) {
      const Cube& q = cover_[j].Product;
      if (j == i || !Has(cover_[j].Outputs, o) || !CubesMeet(c, q)) continue;
      const Cube both{c.Care | q.Care, c.Ones | q.Ones};
      work += WordsOf(both);
      ForEachWord(both, count_, [&](std::size_t w, std::uint64_t mask) {
        scratch_[w] &= ~mask;
        return true;
      });
    }
    bool any = false;
    ForEachWord(c, count_, [&](std::size_t w, std::uint64_t) {
      any = any || scratch_[w] != 0;
      if (gathered) gathered->AddWord(w, scratch_[w], count_);
      scratch_[w] = 0;
      return true;
    });
    budget_.Spend(std::int64_t(work + cover_.size()));
    return any;
  }

  // Whether output o has on-set minterms in product i that no other
  // product serving o covers: OwnPart without the gathering, word by word
  // so that it stops at the first such minterm, and each word at the first
  // products that cover its minterms, the largest tried first.
  bool HasOwnPart(std::size_t i, std::size_t o) {
    const Cube c = cover_[i].Product;
    const int low = count_ < 6 ? count_ : 6;
    meeting_.clear();
    for (std::size_t j = 0; j < cover_.size(); ++j)
      if (j != i && Has(cover_[j].Outputs, o) && CubesMeet(c, cover_[j].Product))
        meeting_.push_back(cover_[j].Product);
    std::sort(meeting_.begin(), meeting_.end(),
              [](const Cube& x, const Cube& y) { return LiteralCount(x) < LiteralCount(y); });
    std::vector<std::uint64_t>& masks = meetingMasks_;
    masks.clear();
    for (const Cube& q : meeting_) masks.push_back(InWordMask(q, count_));
    const Words& on = outputs_.On(o);
    std::int64_t work = std::int64_t(cover_.size());
    const bool covered = ForEachWord(c, count_, [&](std::size_t w, std::uint64_t mask) {
      std::uint64_t left = on[w] & mask;
      for (std::size_t k = 0; k < meeting_.size() && left != 0; ++k, ++work)
        if ((std::uint32_t(w) & (meeting_[k].Care >> low)) == (meeting_[k].Ones >> low)) left &= ~masks[k];
      ++work;
      return left == 0;
    });
    budget_.Spend(work);
    return !covered;
  }

  void Drop(const std::vector<bool>& dropped) {
    std::vector<SharedProduct> kept;
    for (std::size_t i = 0; i < cover_.size(); ++i)
      if (!dropped[i]) kept.push_back(std::move(cover_[i]));
    cover_ = std::move(kept);
  }

  // Indices of the products, smallest (most literals) first; those of as
  // many literals from a place that each round moves on, so that a round
  // stuck where the last one was can go another way.
  std::vector<std::size_t> SmallestFirst() const {
    std::vector<std::size_t> order(cover_.size());
    std::iota(order.begin(), order.end(), 0);
    if (!order.empty())
      std::rotate(order.begin(), order.begin() + long((std::size_t(round_) * 7919) % order.size()), order.end());
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return LiteralCount(cover_[x].Product) > LiteralCount(cover_[y].Product);
    });
    return order;
  }

  // Products serving the fewest outputs first, then the smallest.
  std::vector<std::size_t> LeastSharedFirst() const {
    std::vector<int> serves(cover_.size(), 0);
    for (std::size_t i = 0; i < cover_.size(); ++i)
      for (const std::uint64_t w : cover_[i].Outputs) serves[i] += __builtin_popcountll(w);
    std::vector<std::size_t> order = SmallestFirst();
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return serves[x] < serves[y]; });
    return order;
  }

  // Drops each product whose outputs all do without it, those serving the
  // fewest outputs and the smallest first; then each product stops serving
  // the outputs that do without it.
  void Irredundant() {
    std::vector<bool> dropped(cover_.size(), false);
    for (const std::size_t i : LeastSharedFirst()) {
      bool needed = false;
      for (std::size_t o = 0; o < Size() && !needed; ++o) needed = Has(cover_[i].Outputs, o) && HasOwnPart(i, o);
      if (!needed) {
        dropped[i] = true;
        std::fill(cover_[i].Outputs.begin(), cover_[i].Outputs.end(), 0);
      }
    }
    Drop(dropped);
    for (std::size_t i : SmallestFirst())
      for (std::size_t o = 0; o < Size(); ++o)
        if (Has(cover_[i].Outputs, o) && !HasOwnPart(i, o)) Remove(cover_[i].Outputs, o);
  }

  // Each product, largest first, shrinks to the smallest cube holding what
  // it alone covers, and serves only the outputs it alone covers some of.
  void Reduce() {
    std::vector<std::size_t> order = SmallestFirst();
    std::reverse(order.begin(), order.end());
    std::vector<bool> dropped(cover_.size(), false);
    for (const std::size_t i : order) {
      Supercube own;
      OutputSet serves(cover_[i].Outputs.size(), 0);
      for (std::size_t o = 0; o < Size(); ++o)
        if (Has(cover_[i].Outputs, o) && OwnPart(i, o, &own)) Add(serves, o);
      cover_[i].Outputs = serves;
      if (own.Empty) {
        dropped[i] = true;
      } else {
        cover_[i].Product = own.Of(count_);
      }
    }
    Drop(dropped);
  }

  // Where the loop is stuck: each product reduced as far as the others, all
  // as they are, allow, and the reduced ones expanded among themselves; the
  // new products join the cover, and what is then redundant goes.
  void LastGasp() {
    const std::vector<SharedProduct> kept = cover_;
    std::vector<SharedProduct> reduced;
    for (std::size_t i = 0; i < cover_.size(); ++i) {
      Supercube own;
      OutputSet serves(cover_[i].Outputs.size(), 0);
      for (std::size_t o = 0; o < Size(); ++o)
        if (Has(cover_[i].Outputs, o) && OwnPart(i, o, &own)) Add(serves, o);
      if (!own.Empty) reduced.push_back({own.Of(count_), serves});
    }
    cover_ = std::move(reduced);
    Expand();
    std::vector<SharedProduct> grown = std::move(cover_);
    cover_ = kept;
    for (SharedProduct& p : grown)
      if (std::none_of(kept.begin(), kept.end(), [&](const SharedProduct& k) { return k.Product == p.Product; }))
        cover_.push_back(std::move(p));
    Irredundant();
  }

  // The other products that the product would cover whole, outputs and all.
  int Swallowed(const Cube& c, const OutputSet& outputs, std::size_t self, const std::vector<bool>& gone) {
    int n = 0;
    for (std::size_t j = 0; j < cover_.size(); ++j)
      n += j != self && !gone[j] && CubeInside(cover_[j].Product, c) && SubsetOf(cover_[j].Outputs, outputs);
    budget_.Spend(std::int64_t(cover_.size()));
    return n;
  }

  std::uint64_t OnIn(const Cube& c, const OutputSet& outputs) const {
    std::uint64_t n = 0;
    for (std::size_t o = 0; o < Size(); ++o)
      if (Has(outputs, o)) n += CountInCube(c, count_, outputs_.On(o));
    return n;
  }

  // One raise of the product: an input literal dropped (Bit) or an output
  // added (Output), and what it gains.
  struct Raise {
    std::uint32_t Bit = 0;
    std::size_t Output = 0;
    int Swallows = -1;
    std::uint64_t Brings = 0;
  };

  // The raise that covers the most other products; among those that cover
  // none, the input literal that brings in the most of the on-sets.
  Raise BestRaise(const SharedProduct& p, std::size_t self, const std::vector<bool>& gone) {
    Raise best;
    for (std::uint32_t bits = p.Product.Care; bits != 0; bits &= bits - 1) {
      const std::uint32_t bit = bits & -bits;
      const Cube half{p.Product.Care, p.Product.Ones ^ bit};
      if (!Fits(half, p.Outputs)) continue;
      const Cube raised{p.Product.Care & ~bit, p.Product.Ones & ~bit};
      const Raise r{bit, 0, Swallowed(raised, p.Outputs, self, gone), OnIn(half, p.Outputs) + 1};
      if (r.Swallows > best.Swallows || (r.Swallows == best.Swallows && r.Brings > best.Brings)) best = r;
    }
    for (std::size_t o = 0; o < Size(); ++o) {
      if (Has(p.Outputs, o) || !CubeWithin(p.Product, count_, outputs_.Upper[o])) continue;
      OutputSet more = p.Outputs;
      Add(more, o);
      const int swallows = Swallowed(p.Product, more, self, gone);
      if (swallows > 0 && swallows > best.Swallows) best = {0, o, swallows, 0};
    }
    return best;
  }

  // Raises the product while a raise stays within the on-sets and
  // don't-cares of its outputs, then lets it serve every output that holds
  // it and has on-set minterms in it.
  void ExpandOne(std::size_t i, const std::vector<bool>& gone) {
    SharedProduct& p = cover_[i];
    for (;;) {
      const Raise r = BestRaise(p, i, gone);
      if (r.Swallows < 0) break;
      if (r.Bit != 0) {
        p.Product.Care &= ~r.Bit;
        p.Product.Ones &= ~r.Bit;
      } else {
        Add(p.Outputs, r.Output);
      }
    }
    for (std::size_t o = 0; o < Size(); ++o)
      if (!Has(p.Outputs, o) && CubeWithin(p.Product, count_, outputs_.Upper[o]) &&
          CubeMeets(p.Product, count_, outputs_.On(o)))
        Add(p.Outputs, o);
  }

  // Expands each product, largest first, while the budget lasts; those an
  // expanded one covers go.
  void Expand() {
    std::vector<std::size_t> order = SmallestFirst();
    std::reverse(order.begin(), order.end());
    std::vector<bool> gone(cover_.size(), false);
    for (const std::size_t i : order) {
      if (budget_.Left <= 0) break;
      if (gone[i]) continue;
      ExpandOne(i, gone);
      for (std::size_t j = 0; j < cover_.size(); ++j)
        if (j != i && !gone[j] && CubeInside(cover_[j].Product, cover_[i].Product) &&
            SubsetOf(cover_[j].Outputs, cover_[i].Outputs))
          gone[j] = true;
    }
    Drop(gone);
  }

  const Outputs& outputs_;
  const int count_;
  Budget& budget_;
  Words scratch_;
  std::vector<Cube> meeting_;
  std::vector<std::uint64_t> meetingMasks_;
  std::vector<SharedProduct> cover_;
  int round_ = 0;
};

}  // namespace

std::vector<SharedProduct> ImprovedSharedCover(const Outputs& outputs, std::vector<SharedProduct> start,
                                               Budget& budget) {
  if (outputs.Size() == 0) return start;
  return Improver(outputs, budget).Run(std::move(start));
}

}  // namespace forms
