#include "forms/map_sum.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace forms {

namespace {

// At most 64 assignments: a set of them is one word.
using Minterms = std::uint64_t;

struct Prime {
  Cube Product;
  Minterms Covers = 0;  // of the true assignments
  int Literals = 0;
};

struct Cost {
  int Products = 0;
  int Literals = 0;

  bool operator<(const Cost& o) const {
    return Products != o.Products ? Products < o.Products : Literals < o.Literals;
  }
};

Minterms CubeMinterms(const Cube& c, int count) {
  Minterms set = 0;
  for (std::uint32_t m = 0; m < (1u << count); ++m)
    if (Covers(c, m)) set |= Minterms{1} << m;
  return set;
}

// Every cube, as (care, ones) with ones within care.
template <class Each>
void ForEachCube(int count, Each each) {
  const std::uint32_t all = (1u << count) - 1;
  for (std::uint32_t care = 0; care <= all; ++care)
    for (std::uint32_t ones = care;; ones = (ones - 1) & care) {
      each(Cube{care, ones});
      if (ones == 0) break;
    }
}

// An implicant none of whose literals can go: dropping any one reaches a
// false assignment.
std::vector<Prime> PrimesOf(int count, Minterms on, Minterms allowed) {
  const auto implicant = [&](const Cube& c) { return (CubeMinterms(c, count) & ~allowed) == 0; };
  std::vector<Prime> primes;
  ForEachCube(count, [&](const Cube& c) {
    if (!implicant(c)) return;
    for (std::uint32_t bit = 1; bit <= c.Care; bit <<= 1)
      if ((c.Care & bit) && implicant({c.Care & ~bit, c.Ones & ~bit})) return;
    const Minterms covers = CubeMinterms(c, count) & on;
    if (covers != 0) primes.push_back({c, covers, std::popcount(c.Care)});
  });
  return primes;
}

class Cover {
 public:
  explicit Cover(std::vector<Prime> primes) : primes_(std::move(primes)) {}

  std::vector<Cube> Best(Minterms on) {
    Search(on, {});
    std::vector<Cube> products;
    for (std::size_t i : best_) products.push_back(primes_[i].Product);
    return products;
  }

 private:
  // Minterms no two of which one prime covers: each needs a product of its own.
  int LowerBound(Minterms left) const {
    int bound = 0;
    for (Minterms free = left; free != 0;) {
      const int m = std::countr_zero(free);
      ++bound;
      Minterms near = Minterms{1} << m;
      for (const Prime& p : primes_)
        if (p.Covers >> m & 1) near |= p.Covers;
      free &= ~near;
    }
    return bound;
  }

  // The uncovered minterm with the fewest primes to cover it is branched on.
  int HardestMinterm(Minterms left) const {
    int hardest = -1, fewest = 1 << 30;
    for (Minterms rest = left; rest != 0; rest &= rest - 1) {
      const int m = std::countr_zero(rest);
      int n = 0;
      for (const Prime& p : primes_) n += int(p.Covers >> m & 1);
      if (n < fewest) hardest = m, fewest = n;
    }
    return hardest;
  }

  void Search(Minterms left, Cost cost) {
    if (left == 0) {
      if (!found_ || cost < bestCost_) best_ = chosen_, bestCost_ = cost, found_ = true;
      return;
    }
    if (found_ && !(Cost{cost.Products + LowerBound(left), cost.Literals} < bestCost_)) return;
    const int m = HardestMinterm(left);
    for (std::size_t i = 0; i < primes_.size(); ++i) {
      if (!(primes_[i].Covers >> m & 1)) continue;
      chosen_.push_back(i);
      Search(left & ~primes_[i].Covers, {cost.Products + 1, cost.Literals + primes_[i].Literals});
      chosen_.pop_back();
    }
  }

  std::vector<Prime> primes_;
  std::vector<std::size_t> chosen_, best_;
  Cost bestCost_;
  bool found_ = false;
};

// Products in the order of their first variables: a' before a before a
// product without a.
bool WrittenBefore(const Cube& x, const Cube& y, int count) {
  const auto rank = [](const Cube& c, std::uint32_t bit) { return (c.Care & bit) == 0 ? 2 : (c.Ones & bit) != 0; };
  for (int i = count - 1; i >= 0; --i) {
    const std::uint32_t bit = 1u << i;
    if (rank(x, bit) != rank(y, bit)) return rank(x, bit) < rank(y, bit);
  }
  return false;
}

}  // namespace

std::vector<Cube> MinimalSumForMap(const TruthFunction& f) {
  Minterms on = 0, allowed = 0;
  for (std::size_t m = 0; m < f.Values.size(); ++m) {
    const bool dontCare = !f.DontCare.empty() && f.DontCare[m];
    if (f.Values[m] && !dontCare) on |= Minterms{1} << m;
    if (f.Values[m] || dontCare) allowed |= Minterms{1} << m;
  }
  if (on == 0) return {};
  std::vector<Cube> sum = Cover(PrimesOf(f.Count, on, allowed)).Best(on);
  std::sort(sum.begin(), sum.end(), [&](const Cube& x, const Cube& y) { return WrittenBefore(x, y, f.Count); });
  return sum;
}

}  // namespace forms
