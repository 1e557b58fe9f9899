#include "forms/primes.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace forms {

namespace {

using CubeList = std::vector<Cube>;

// More primes than this (16 MiB of them) are not listed: no covering
// matrix of them could be set up, and a form of more products than
// MaxProducts is not written.
constexpr std::size_t MaxPrimes = std::size_t{1} << 21;

// Splitting on the first of k variables halves the minterms. The halves of
// a function of more than six variables are the halves of its words; of
// fewer, the halves of its one word.
class PrimeFinder {
 public:
  explicit PrimeFinder(Budget& budget) : budget_(budget) {}

  // f: the function of k variables, as WordCount(k) words.
  CubeList Primes(const std::uint64_t* f, int k) {
    if (exhausted_) return {};
    const std::size_t words = WordCount(k);
    if (!budget_.Spend(std::int64_t(words))) {
      exhausted_ = true;
      return {};
    }
    if (IsConstant(f, k, 0)) return {};
    if (IsConstant(f, k, LiveMask(k))) return {Cube{}};
    if (k > MaxMemoVariables) return Split(f, f + words / 2, k);
    if (k > 6) return Remembered(f, k);
    auto& memo = memo_[k];
    if (const auto found = memo.find(*f); found != memo.end()) return found->second;
    const int half = 1 << (k - 1);
    const std::uint64_t low = *f & LiveMask(k - 1), high = (*f >> half) & LiveMask(k - 1);
    CubeList primes = Split(&low, &high, k);
    if (!exhausted_) memo.emplace(*f, primes);
    return primes;
  }

  bool Exhausted() const { return exhausted_; }

 private:
  // The subfunctions of up to this many variables are remembered: the
  // splits meet the same ones again and again.
  static constexpr int MaxMemoVariables = 12;

  struct WordsHash {
    std::size_t operator()(const std::vector<std::uint64_t>& words) const {
      std::uint64_t h = 0x9E3779B97F4A7C15ull;
      for (const std::uint64_t w : words) h = (h ^ w) * 0xBF58476D1CE4E5B9ull + (h >> 29);
      return std::size_t(h);
    }
  };

  CubeList Remembered(const std::uint64_t* f, int k) {
    std::vector<std::uint64_t> key(f, f + WordCount(k));
    auto& memo = wideMemo_[k];
    if (const auto found = memo.find(key); found != memo.end()) return found->second;
    CubeList primes = Split(f, f + key.size() / 2, k);
    if (!exhausted_) memo.emplace(std::move(key), primes);
    return primes;
  }

  static bool IsConstant(const std::uint64_t* f, int k, std::uint64_t word) {
    return std::all_of(f, f + WordCount(k), [&](std::uint64_t w) { return (w & LiveMask(k)) == word; });
  }

  // f = x'f0 + x f1 for the first variable x: a prime of f is a prime of
  // f0 f1, or x' (x) with a prime of f0 (f1) that is not one of f0 f1.
  CubeList Split(const std::uint64_t* f0, const std::uint64_t* f1, int k) {
    const std::size_t words = WordCount(k - 1);
    if (std::equal(f0, f0 + words, f1)) return Primes(f0, k - 1);
    std::vector<std::uint64_t> both(words);
    for (std::size_t w = 0; w < words; ++w) both[w] = f0[w] & f1[w];
    const CubeList common = Primes(both.data(), k - 1);
    const bool f0InF1 = std::equal(f0, f0 + words, both.begin());
    const bool f1InF0 = std::equal(f1, f1 + words, both.begin());
    const std::uint32_t x = std::uint32_t{1} << (k - 1);
    CubeList low, high;
    if (!f0InF1) AddOutside(Primes(f0, k - 1), common, Cube{x, 0}, low);
    if (!f1InF0) AddOutside(Primes(f1, k - 1), common, Cube{x, x}, high);
    // In CubeBefore order the primes that name x come after all of
    // `common`, and each list stays in order with x added: a merge.
    CubeList primes = common;
    primes.reserve(common.size() + low.size() + high.size());
    std::merge(low.begin(), low.end(), high.begin(), high.end(), std::back_inserter(primes), CubeBefore);
    if (!budget_.Spend(std::int64_t(primes.size())) || primes.size() > MaxPrimes) exhausted_ = true;
    return primes;
  }

  static void AddOutside(const CubeList& part, const CubeList& common, Cube literal, CubeList& out) {
    CubeList only;
    std::set_difference(part.begin(), part.end(), common.begin(), common.end(), std::back_inserter(only),
                        CubeBefore);
    for (const Cube& c : only) out.push_back({c.Care | literal.Care, c.Ones | literal.Ones});
  }

  Budget& budget_;
  bool exhausted_ = false;
  std::unordered_map<std::uint64_t, CubeList> memo_[7];
  std::unordered_map<std::vector<std::uint64_t>, CubeList, WordsHash> wideMemo_[MaxMemoVariables + 1];
};

}  // namespace

std::optional<std::vector<Cube>> PrimeImplicants(const FunctionBits& f, Budget& budget) {
  Words upper(f.On.size());
  for (std::size_t w = 0; w < upper.size(); ++w) upper[w] = f.On[w] | f.DontCare[w];
  PrimeFinder finder(budget);
  CubeList primes = finder.Primes(upper.data(), f.Count);
  if (finder.Exhausted()) return std::nullopt;
  std::erase_if(primes, [&](const Cube& c) { return !CubeMeets(c, f.Count, f.On); });
  return primes;
}

}  // namespace forms
