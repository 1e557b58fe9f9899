/*
 * Packs truth tables into 64-bit words and answers questions about cubes a word at a time. BitsOf
 * builds the on-set and don't-care vectors, from which ComplementOf and IsolatedMinterms derive
 * others by plain word logic. The cube functions share one scheme: ForEachWord takes its mask from
 * InWordMask and hands it to a small lambda for each word the cube touches.
 */
#include "forms/function_bits.h"

namespace forms {

namespace {

Words BitsWhere(const std::vector<bool>& values, int count) {
  Words words(WordCount(count), 0);
  for (std::size_t m = 0; m < values.size(); ++m)
    if (values[m]) words[m / 64] |= std::uint64_t{1} << (m % 64);
  return words;
}

}  // namespace

FunctionBits BitsOf(const TruthFunction& f) {
  FunctionBits bits{f.Count, BitsWhere(f.Values, f.Count), Words(WordCount(f.Count), 0)};
  if (!f.DontCare.empty()) bits.DontCare = BitsWhere(f.DontCare, f.Count);
  // A value of 1 at a don't-care is dropped, so On and DontCare stay disjoint; complementing twice
  // then gives On back.
  for (std::size_t w = 0; w < bits.On.size(); ++w) bits.On[w] &= ~bits.DontCare[w];
  return bits;
}

FunctionBits ComplementOf(const FunctionBits& f) {
  FunctionBits g{f.Count, Words(f.On.size()), f.DontCare};
  const std::uint64_t live = LiveMask(f.Count);
  // Without `live`, the negations would set bits past the last minterm when Count < 6. With Count
  // 2, On 0010 and DontCare 1000 give 0101.
  for (std::size_t w = 0; w < f.On.size(); ++w) g.On[w] = ~f.On[w] & ~f.DontCare[w] & live;
  return g;
}

Words IsolatedMinterms(const FunctionBits& f) {
  Words upper(f.On.size()), isolated = f.On;
  for (std::size_t w = 0; w < upper.size(); ++w) upper[w] = f.On[w] | f.DontCare[w];
  const int low = f.Count < 6 ? f.Count : 6;
  for (int j = 0; j < low; ++j) {
    const unsigned shift = 1u << j;
    for (std::size_t w = 0; w < upper.size(); ++w) {
      // Each minterm's neighbour across variable bit j, within the word.
      const std::uint64_t across = ((upper[w] & PositionBit[j]) >> shift) | ((upper[w] & ~PositionBit[j]) << shift);
      isolated[w] &= ~across;
    }
  }
  // From variable bit 6 up, the neighbour has the same bit position in another word: for j = 6,
  // minterm 5 in word 0 faces minterm 69 in word 1.
  for (int j = low; j < f.Count; ++j) {
    const std::size_t across = std::size_t{1} << (j - low);
    for (std::size_t w = 0; w < upper.size(); ++w) isolated[w] &= ~upper[w ^ across];
  }
  return isolated;
}

std::uint64_t InWordMask(const Cube& c, int count) {
  const int low = count < 6 ? count : 6;
  std::uint64_t mask = LiveMask(count);
  for (int j = 0; j < low; ++j) {
    const std::uint32_t bit = std::uint32_t{1} << j;
    // With count 3, Care 101 and Ones 001, 0xFF narrows to 0xAA and then to 0x0A: minterms 1 and
    // 3.
    if (c.Care & bit) mask &= (c.Ones & bit) ? PositionBit[j] : ~PositionBit[j];
  }
  return mask;
}

bool CubeWithin(const Cube& c, int count, const Words& set) {
  return ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) { return (set[w] & mask) == mask; });
}

bool CubeMeets(const Cube& c, int count, const Words& set) {
  // The walk stops at the first word with a shared minterm, so a walk cut short means they meet.
  return !ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) { return (set[w] & mask) == 0; });
}

void SetCube(const Cube& c, int count, Words& set) {
  ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) {
    set[w] |= mask;
    return true;
  });
}

void ClearCube(const Cube& c, int count, Words& set) {
  ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) {
    set[w] &= ~mask;
    return true;
  });
}

std::uint64_t CountInCube(const Cube& c, int count, const Words& set) {
  std::uint64_t n = 0;
  ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) {
    n += std::uint64_t(__builtin_popcountll(set[w] & mask));
    return true;
  });
  return n;
}

}  // namespace forms
