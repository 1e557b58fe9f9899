#pragma once
// A line's function as a value, and the cubes that describe parts of it.
//
// The variables of a function are numbered 0 to Count - 1 in alphabetical
// order, as the columns of an exported table stand. Assignment (minterm) m
// gives variable i the value of bit Count - 1 - i of m, so that m read in
// binary is the row's digits read left to right: the row number of an
// exported table counted from all false.

#include <cstdint>
#include <string>
#include <vector>

namespace forms {

// The truth values of a function of `Count` variables (0 to 26), one per
// assignment in minterm order, and the assignments whose value does not
// matter (none, unless a don't-care set was given).
struct TruthFunction {
  int Count = 0;
  std::string Letters;       // the variables' letters, alphabetical; Letters.size() == Count
  std::vector<bool> Values;  // Values[m] for m < 2^Count
  std::vector<bool> DontCare;  // empty, or DontCare[m] for m < 2^Count
};

// A product of literals (in a sum of products) or, read dually, a sum of
// literals (in a product of sums). Bit Count - 1 - i of Care says that
// variable i appears; the same bit of Ones says it appears uncomplemented
// (as a, not a'). Bits of Ones outside Care are 0.
struct Cube {
  std::uint32_t Care = 0;
  std::uint32_t Ones = 0;

  friend bool operator==(const Cube&, const Cube&) = default;
};

// The assignment m lies in the cube: it agrees with every literal.
inline bool Covers(const Cube& c, std::uint32_t m) { return (m & c.Care) == c.Ones; }

}  // namespace forms
