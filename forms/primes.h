#pragma once
// The prime implicants of a function: the cubes within its on-set and
// don't-cares that no literal can be dropped from.

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/function_bits.h"

namespace forms {

// A cap on the work of one step, counted in words and cubes touched, so
// that every function gets an answer in bounded time.
struct Budget {
  std::int64_t Left = 0;

  // Takes `work` from what is left; false once nothing is.
  bool Spend(std::int64_t work) {
    Left -= work;
    return Left >= 0;
  }
};

// Cubes ordered by Care, then Ones: the order of the sets that prime
// generation merges.
inline bool CubeBefore(const Cube& x, const Cube& y) {
  return x.Care != y.Care ? x.Care < y.Care : x.Ones < y.Ones;
}

// The prime implicants of f's on-set and don't-cares that hold some minterm
// of the on-set, in CubeBefore order; nothing when the budget ran out or
// a step had more than 2^21 of them.
std::optional<std::vector<Cube>> PrimeImplicants(const FunctionBits& f, Budget& budget);

}  // namespace forms
