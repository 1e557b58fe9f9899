#include "forms/shared_primes.h"

#include <algorithm>

namespace forms {

namespace {

// The product functions' words kept at once along one path of the search;
// the words of the table of every cube's tag.
constexpr std::size_t MaxPathWords = std::size_t{1} << 24;
constexpr std::size_t MaxTableWords = std::size_t{1} << 23;

// A product of outputs as its words that are not 0: as the set of outputs
// grows, most of them are.
struct SparseWords {
  std::vector<std::uint32_t> Index;
  std::vector<std::uint64_t> Bits;

  std::size_t Size() const { return Index.size(); }
};

bool WordsWithin(const SparseWords& x, const Words& y) {
  for (std::size_t k = 0; k < x.Size(); ++k)
    if (x.Bits[k] & ~y[x.Index[k]]) return false;
  return true;
}

bool WordsMeet(const SparseWords& x, const Words& y) {
  for (std::size_t k = 0; k < x.Size(); ++k)
    if (x.Bits[k] & y[x.Index[k]]) return true;
  return false;
}

// The multiple-output primes, found as the primes of g_T, the product of
// the outputs T, for each set T that is closed (no other output's on-set
// and don't-cares hold all of g_T): a prime is kept where T is its tag.
// The closed sets are enumerated once each, in the manner of closed item
// set mining: a set grows by a later output and its closure, and is
// dropped when the closure brings in an earlier one (it is met elsewhere).
// The work of a step is that of the words of g_T not 0.
class SharedPrimeFinder {
 public:
  SharedPrimeFinder(const Outputs& outputs, Budget& budget) : outputs_(outputs), budget_(budget) {}

  std::optional<std::vector<SharedProduct>> Find() {
    if (outputs_.Words * (outputs_.Size() + 1) > MaxPathWords) return std::nullopt;
    SparseWords all;
    for (std::size_t w = 0; w < outputs_.Words; ++w) {
      all.Index.push_back(std::uint32_t(w));
      all.Bits.push_back(LiveMask(outputs_.Count));
    }
    OutputSet closed = outputs_.NoOutputs();
    Close(all, closed, outputs_.Size());
    Visit(all, closed, -1);
    if (failed_) return std::nullopt;
    return std::move(primes_);
  }

 private:
  bool Spend(std::size_t work) {
    if (!budget_.Spend(std::int64_t(work) + 1)) failed_ = true;
    return !failed_;
  }

  // Adds to `closed` the outputs that hold g; false when one of them comes
  // before `limit`.
  bool Close(const SparseWords& g, OutputSet& closed, std::size_t limit) {
    for (std::size_t o = 0; o < outputs_.Size(); ++o) {
      if (Has(closed, o)) continue;
      Spend(g.Size());
      if (!WordsWithin(g, outputs_.Upper[o])) continue;
      if (o < limit) return false;
      Add(closed, o);
    }
    return true;
  }

  // Some output of `closed`, or from `from` on, has an on-set minterm in g:
  // only then can a prime of this set or of a larger one be of use.
  bool Useful(const SparseWords& g, const OutputSet& closed, std::size_t from) {
    for (std::size_t o = 0; o < outputs_.Size(); ++o) {
      if (!Has(closed, o) && o < from) continue;
      Spend(g.Size());
      if (WordsMeet(g, outputs_.On(o))) return true;
    }
    return false;
  }

  void Visit(const SparseWords& g, const OutputSet& closed, int added) {
    if (failed_ || !Spend(g.Size())) return;
    if (closed != outputs_.NoOutputs()) AddPrimes(g, closed);
    for (std::size_t e = std::size_t(added + 1); e < outputs_.Size() && !failed_; ++e) {
      if (Has(closed, e)) continue;
      SparseWords next;
      for (std::size_t k = 0; k < g.Size(); ++k)
        if (const std::uint64_t bits = g.Bits[k] & outputs_.Upper[e][g.Index[k]]) {
          next.Index.push_back(g.Index[k]);
          next.Bits.push_back(bits);
        }
      OutputSet grown = closed;
      Add(grown, e);
      if (!Useful(next, grown, e + 1) || !Close(next, grown, e)) continue;
      Visit(next, grown, int(e));
    }
  }

  // Whether the prime of g_closed has the tag `closed`: as it lies within
  // g_closed, whether no other output's on-set and don't-cares hold it.
  bool TagIs(const Cube& p, const OutputSet& closed) const {
    for (std::size_t o = 0; o < outputs_.Size(); ++o)
      if (!Has(closed, o) && CubeWithin(p, outputs_.Count, outputs_.Upper[o])) return false;
    return true;
  }

  // The primes of g that hold an on-set minterm of an output of `closed`
  // and that no other output's on-set and don't-cares hold.
  void AddPrimes(const SparseWords& g, const OutputSet& closed) {
    FunctionBits product{outputs_.Count, Words(outputs_.Words, 0), Words(outputs_.Words, 0)};
    Spend(outputs_.Words);
    for (std::size_t k = 0; k < g.Size(); ++k) {
      const std::size_t w = g.Index[k];
      for (std::size_t o = 0; o < outputs_.Size(); ++o)
        if (Has(closed, o)) product.On[w] |= g.Bits[k] & outputs_.On(o)[w];
      product.DontCare[w] = g.Bits[k] & ~product.On[w];
    }
    std::optional<std::vector<Cube>> primes = PrimeImplicants(product, budget_);
    if (!primes) {
      failed_ = true;
      return;
    }
    for (const Cube& p : *primes) {
      Spend(outputs_.Size() * CubeWords(p, outputs_.Count));
      if (TagIs(p, closed)) primes_.push_back({p, closed});
    }
    if (primes_.size() > MaxSharedPrimes) failed_ = true;
  }

  const Outputs& outputs_;
  Budget& budget_;
  std::vector<SharedProduct> primes_;
  bool failed_ = false;
};

// For few inputs, the tags of all 3^Count cubes at once. A cube is a
// number in base three, digit i for minterm bit i: 0 or 1 for a literal, 2
// for none. A minterm's tag is read off the outputs; the tag of a cube
// without bit i is the meet of the tags of its two halves, which come
// before it. A cube is prime where each cube one literal larger has a
// smaller tag (a larger cube of the same tag has such a cube below it).
class PrimeTable {
 public:
  PrimeTable(const Outputs& outputs) : outputs_(outputs), words_((outputs.Size() + 63) / 64) {
    power_.push_back(1);
    for (int i = 0; i < outputs.Count; ++i) power_.push_back(power_.back() * 3);
  }

  bool Fits() const { return power_.back() * words_ * 2 <= MaxTableWords; }

  std::optional<std::vector<SharedProduct>> Find(Budget& budget) {
    if (!Fits() || !budget.Spend(std::int64_t(power_.back() * words_ * std::size_t(outputs_.Count + 2))))
      return std::nullopt;
    Fill();
    std::vector<SharedProduct> primes;
    std::vector<int> digit(std::size_t(outputs_.Count), 0);
    for (std::size_t c = 0; c < power_.back(); Next(digit), ++c) {
      if (!Useful(c) || !Prime(c, digit)) continue;
      if (primes.size() == MaxSharedPrimes) return std::nullopt;
      primes.push_back({CubeOf(digit), OutputSet(Tag(c), Tag(c) + words_)});
      primes.back().Outputs.resize(outputs_.NoOutputs().size());
    }
    return primes;
  }

 private:
  const std::uint64_t* Tag(std::size_t c) const { return &tags_[c * words_]; }

  static void Next(std::vector<int>& digit) {
    for (int& d : digit) {
      if (++d < 3) return;
      d = 0;
    }
  }

  void Fill() {
    const std::size_t cubes = power_.back();
    tags_.assign(cubes * words_, 0);
    meets_.assign(cubes * words_, 0);
    std::vector<int> digit(std::size_t(outputs_.Count), 0);
    for (std::size_t c = 0; c < cubes; Next(digit), ++c) {
      const auto free = std::find(digit.begin(), digit.end(), 2);
      if (free == digit.end()) {
        FillMinterm(c, digit);
        continue;
      }
      const std::size_t step = power_[std::size_t(free - digit.begin())];
      for (std::size_t w = 0; w < words_; ++w) {
        tags_[c * words_ + w] = tags_[(c - 2 * step) * words_ + w] & tags_[(c - step) * words_ + w];
        meets_[c * words_ + w] = meets_[(c - 2 * step) * words_ + w] | meets_[(c - step) * words_ + w];
      }
    }
  }

  void FillMinterm(std::size_t c, const std::vector<int>& digit) {
    std::uint32_t m = 0;
    for (std::size_t i = 0; i < digit.size(); ++i) m |= std::uint32_t(digit[i]) << i;
    for (std::size_t o = 0; o < outputs_.Size(); ++o) {
      const std::uint64_t bit = std::uint64_t{1} << (o % 64);
      if ((outputs_.Upper[o][m / 64] >> (m % 64)) & 1) tags_[c * words_ + o / 64] |= bit;
      if ((outputs_.On(o)[m / 64] >> (m % 64)) & 1) meets_[c * words_ + o / 64] |= bit;
    }
  }

  // Some output of the tag has an on-set minterm in the cube.
  bool Useful(std::size_t c) const {
    for (std::size_t w = 0; w < words_; ++w)
      if (tags_[c * words_ + w] & meets_[c * words_ + w]) return true;
    return false;
  }

  bool Prime(std::size_t c, const std::vector<int>& digit) const {
    for (std::size_t i = 0; i < digit.size(); ++i) {
      if (digit[i] == 2) continue;
      const std::size_t larger = c + std::size_t(2 - digit[i]) * power_[i];
      if (std::equal(Tag(c), Tag(c) + words_, Tag(larger))) return false;
    }
    return true;
  }

  static Cube CubeOf(const std::vector<int>& digit) {
    Cube cube;
    for (std::size_t i = 0; i < digit.size(); ++i) {
      if (digit[i] == 2) continue;
      cube.Care |= std::uint32_t{1} << i;
      cube.Ones |= std::uint32_t(digit[i]) << i;
    }
    return cube;
  }

  const Outputs& outputs_;
  const std::size_t words_;
  std::vector<std::size_t> power_;
  std::vector<std::uint64_t> tags_, meets_;
};

}  // namespace

std::optional<std::vector<SharedProduct>> SharedPrimesByTable(const Outputs& outputs, Budget& budget) {
  return PrimeTable(outputs).Find(budget);
}

std::optional<std::vector<SharedProduct>> SharedPrimesByClosedSets(const Outputs& outputs, Budget& budget) {
  return SharedPrimeFinder(outputs, budget).Find();
}

std::optional<std::vector<SharedProduct>> SharedPrimes(const Outputs& outputs, Budget& budget) {
  if (PrimeTable(outputs).Fits()) return SharedPrimesByTable(outputs, budget);
  return SharedPrimesByClosedSets(outputs, budget);
}

}  // namespace forms
