#pragma once
// A function of up to 26 variables as bit vectors over its minterms, and
// the word-wise walk over the minterms of a cube that every step of the
// minimisation uses.
//
// Minterm m is bit m % 64 of word m / 64. The last (up to) six variables
// pick the bit within a word, the others the word, so a cube is a mask in
// every word whose index agrees with the cube's other literals.

#include <cstdint>
#include <vector>

#include "forms/cube.h"

namespace forms {

using Words = std::vector<std::uint64_t>;

// The minterms as bits: 2^Count bits, at least one word; bits past the
// last minterm are 0.
struct FunctionBits {
  int Count = 0;
  Words On;        // the value is 1 and matters
  Words DontCare;  // the value does not matter
};

FunctionBits BitsOf(const TruthFunction& f);

// The function whose on-set is f's off-set, with the same don't-cares.
FunctionBits ComplementOf(const FunctionBits& f);

inline std::size_t WordCount(int count) { return count <= 6 ? 1 : std::size_t{1} << (count - 6); }

// The bits of a word that minterms can have: all 64 unless Count < 6.
inline std::uint64_t LiveMask(int count) {
  return count >= 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1u << count)) - 1;
}

// PositionBit[j]: the positions within a word whose bit j is 1.
constexpr std::uint64_t PositionBit[6] = {
    0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
    0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull,
};

// The cube's bits within any word of it.
std::uint64_t InWordMask(const Cube& c, int count);

// Calls each(wordIndex, mask) for every word that holds minterms of c.
// `each` returns false to stop the walk; ForEachWord then returns false.
template <class Each>
bool ForEachWord(const Cube& c, int count, Each each) {
  const int low = count < 6 ? count : 6;
  const std::uint64_t mask = InWordMask(c, count);
  const std::uint32_t highCare = c.Care >> low, highOnes = c.Ones >> low;
  const std::uint32_t free = ~highCare & ((std::uint32_t{1} << (count - low)) - 1);
  std::uint32_t sub = 0;
  do {
    if (!each(std::size_t(highOnes | sub), mask)) return false;
    sub = (sub - free) & free;
  } while (sub != 0);
  return true;
}

// Every minterm of c is set in `set`.
bool CubeWithin(const Cube& c, int count, const Words& set);

// Some minterm of c is set in `set`.
bool CubeMeets(const Cube& c, int count, const Words& set);

// Sets (or clears) the minterms of c in `set`.
void SetCube(const Cube& c, int count, Words& set);
void ClearCube(const Cube& c, int count, Words& set);

// The number of minterms of c set in `set`.
std::uint64_t CountInCube(const Cube& c, int count, const Words& set);

// The literals of a cube.
inline int LiteralCount(const Cube& c) { return __builtin_popcount(c.Care); }

// The minterms of the on-set none of whose neighbours (the minterms one
// variable away) lies in the on-set or the don't-cares: each is a prime
// implicant of its own, and an essential one.
Words IsolatedMinterms(const FunctionBits& f);

// The minterms that are 1 in `set`, in rising order.
template <class Each>
void ForEachMinterm(const Words& set, Each each) {
  for (std::size_t w = 0; w < set.size(); ++w)
    for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1)
      each(std::uint32_t(w * 64 + std::size_t(__builtin_ctzll(bits))));
}

}  // namespace forms
