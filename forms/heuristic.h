#pragma once
// A cover of a function's on-set found without proof of minimality, for the
// functions the exact cover cannot finish in time: in the manner of the
// expand, irredundant and reduce loop. Each cube is expanded into a prime,
// the cubes the others cover are dropped, and each cube is then reduced to
// what it alone covers, so that the next expansion can take another way.

#include <optional>
#include <vector>

#include "forms/primes.h"

namespace forms {

// A cover of f's on-set by implicants of its on-set and don't-cares, of at
// most `maxProducts` products; nothing if it takes more. The first cover
// is finished whatever the budget; the budget bounds the rounds that try
// to improve it.
std::optional<std::vector<Cube>> HeuristicCover(const FunctionBits& f, std::size_t maxProducts, Budget& budget);

}  // namespace forms
