#pragma once
// The multiple-output prime implicants of several outputs: each cube paired
// with its tag, the outputs whose on-set and don't-cares hold it, where no
// larger cube has that tag, and where it holds an on-set minterm of an
// output of its tag. They are the columns of the exact shared cover.

#include <optional>
#include <vector>

#include "forms/primes.h"
#include "forms/shared_outputs.h"

namespace forms {

// Beyond this many the exact method is left to the heuristic.
constexpr std::size_t MaxSharedPrimes = 1 << 20;

// The multiple-output primes, in no particular order; nothing when the
// budget or the bounds on memory ran out first.
std::optional<std::vector<SharedProduct>> SharedPrimes(const Outputs& outputs, Budget& budget);

// The two ways SharedPrimes takes: from a table of every cube's tag, for
// few inputs (nothing when the table would be too large), and from the
// primes of the products of the closed sets of outputs.
std::optional<std::vector<SharedProduct>> SharedPrimesByTable(const Outputs& outputs, Budget& budget);
std::optional<std::vector<SharedProduct>> SharedPrimesByClosedSets(const Outputs& outputs, Budget& budget);

}  // namespace forms
