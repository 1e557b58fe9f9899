// The split line's check: the keys' values for every outer assignment, then
// the inner program once for each key combination that occurs.

#include <algorithm>
#include <optional>

#include "table/fast_check/widths.h"

using namespace fastcheck;

namespace {

using KeyValues = std::vector<std::vector<std::uint64_t>>;

constexpr std::uint64_t Absent = NoFalseAssignment;

// The first outer assignment that gives key combination c, or Absent: word
// by word, for few keys.
std::uint64_t FirstWithCombination(const KeyValues& keys, std::size_t c, std::uint64_t outer) {
  const std::uint64_t words = (outer + 63) / 64;
  const std::uint64_t lastWord = outer % 64 == 0 ? AllOnes : (std::uint64_t{1} << (outer % 64)) - 1;
  for (std::uint64_t w = 0; w < words; ++w) {
    std::uint64_t match = w + 1 == words ? lastWord : AllOnes;
    for (std::size_t k = 0; k < keys.size(); ++k) match &= (c >> k) & 1 ? keys[k][w] : ~keys[k][w];
    if (match != 0) return w * 64 + std::uint64_t(__builtin_ctzll(match));
  }
  return Absent;
}

// For each key combination the first outer assignment that gives it, or
// Absent; nothing once more than `most` occur.
std::optional<std::vector<std::uint64_t>> FirstOccurrences(const KeyValues& keys, std::uint64_t outer,
                                                           std::uint64_t most) {
  std::vector<std::uint64_t> first(std::size_t{1} << keys.size(), Absent);
  std::uint64_t occurring = 0;
  // Combination by combination costs 2^keys passes over outer / 64 words;
  // assignment by assignment one pass over outer bits.
  if (first.size() < 64) {
    for (std::size_t c = 0; c < first.size(); ++c)
      occurring += (first[c] = FirstWithCombination(keys, c, outer)) != Absent;
    return occurring > most ? std::nullopt : std::optional(first);
  }
  for (std::uint64_t n = 0; n < outer; ++n) {
    std::size_t combination = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) combination |= std::size_t((keys[k][n / 64] >> (n % 64)) & 1) << k;
    if (first[combination] != Absent) continue;
    first[combination] = n;
    if (++occurring > most) return std::nullopt;
  }
  return first;
}

// Whether some occurring key combination gives false: runs of them in one
// go, in the order of the combinations.
bool SomeCombinationFalse(const SplitLine& line, RangeCheck check, const std::vector<std::uint64_t>& first) {
  for (std::uint64_t t = 0; t < first.size();) {
    if (first[t] == Absent) {
      ++t;
      continue;
    }
    std::uint64_t end = t;
    while (end < first.size() && first[end] != Absent) ++end;
    if (check(line.Inner, {t, end}, nullptr) != NoFalseAssignment) return true;
    t = end;
  }
  return false;
}

}  // namespace

// With the keys as block variables, block t of the inner program is key
// combination t, and its lanes the inner assignments. The first false
// assignment has the first outer assignment of all that give a false
// combination: the combinations in the order of their first occurrence find
// it. That order costs more flips, so only a line known false pays it.
std::optional<std::uint64_t> SplitFirstFalse(const SplitLine& line, VectorWidth width) {
  const std::uint64_t outer = std::uint64_t{1} << line.OuterBits;
  KeyValues keys;
  for (const CompiledLine& key : line.Keys) keys.push_back(RunnerFor(VectorWidth::Bits64).Values(key));
  // Past half of them the plain check is as quick.
  const std::optional<std::vector<std::uint64_t>> occurring = FirstOccurrences(keys, outer, outer / 2);
  if (!occurring) return std::nullopt;
  const std::vector<std::uint64_t>& first = *occurring;
  const RangeCheck check = RunnerFor(width).FirstFalse;
  if (!SomeCombinationFalse(line, check, first)) return NoFalseAssignment;
  std::vector<std::uint64_t> byFirst;
  for (std::uint64_t c = 0; c < first.size(); ++c)
    if (first[c] != Absent) byFirst.push_back(c);
  std::sort(byFirst.begin(), byFirst.end(), [&](std::uint64_t x, std::uint64_t y) { return first[x] < first[y]; });
  const std::uint64_t n = check(line.Inner, {0, byFirst.size(), byFirst.data()}, nullptr);
  const std::uint64_t lanes = (std::uint64_t{1} << line.InnerBits) - 1;
  return (first[n >> line.InnerBits] << line.InnerBits) | (n & lanes);
}
