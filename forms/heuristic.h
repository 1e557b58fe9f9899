#pragma once
// A cover of a function's on-set found without proof of minimality, in the
// manner of Espresso (Brayton et al., "Logic Minimization Algorithms for
// VLSI Synthesis", 1984; Rudell, "Logic Synthesis for VLSI Design", 1989):
// each cube is expanded into a prime, the cover made irredundant, and then
// reduced, expanded and made irredundant again while its cost falls, with
// the last gasp when it stops falling, and made sparse at the end. The
// essential primes are set aside first: their minterms are free for the
// rest.

#include <optional>
#include <vector>

#include "forms/primes.h"

namespace forms {

// A cover of f's on-set by implicants of its on-set and don't-cares, which
// holds `essentials` (essential primes of f, or none), of at most
// `maxProducts` products; nothing if its first cover takes more. The first
// cover is finished whatever the budget; the budget bounds the rounds that
// improve it.
std::optional<std::vector<Cube>> HeuristicCover(const FunctionBits& f, const std::vector<Cube>& essentials,
                                                std::size_t maxProducts, Budget& budget);

}  // namespace forms
