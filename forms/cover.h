#pragma once
// The exact minimum cover of a function's on-set by its prime implicants:
// fewest products, then fewest literals, with every cover that ties.
//
// The primes no cover can do without (the essential ones) are taken first;
// what they leave, the cyclic core, is a covering matrix (cover_table.h)
// solved by branch and bound (cover_search.h): each node reduced until
// nothing changes (cover_reduce.h), cut off by a lower bound and split into
// independent parts (cover_bounds.h). The limit is the work done, counted
// in the caller's budget, not the core's size.

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/primes.h"

namespace forms {

// Fewest products first, then fewest literals.
struct Cost {
  int Products = 0;
  int Literals = 0;

  friend auto operator<=>(const Cost&, const Cost&) = default;
};

Cost CostOf(const std::vector<Cube>& cover);

struct CoverChoice {
  std::vector<std::vector<Cube>> Covers;  // the first `cap` covers found; Covers[0] is the answer
  std::int64_t Ties = 0;                  // the minimal covers, counted
  bool TiesCounted = false;               // Ties is all of them, not only those counted in the budget
  bool Proven = false;                    // Covers[0] is a minimum: the search ran to its end
};

// A covering problem in general: each row lists the columns that cover it,
// and a column costs one product and its literals. A cover is a set of
// columns that meets every row.
struct CoveringMatrix {
  std::vector<std::vector<int>> Rows;  // the columns of each row, rising
  std::vector<int> Literals;           // of each column
};

struct CoveringChoice {
  std::vector<std::vector<int>> Covers;  // columns; Covers[0] is the answer
  std::int64_t Ties = 0;
  bool TiesCounted = false;
  bool Proven = false;
};

// The minimum covers of the matrix, fewest columns then fewest literals,
// with up to `cap` of those that tie. Nothing when it is too large to set
// up (a matrix of more than 2^29 cells); when the search runs out of
// budget, the best found, not proven. `start`, the columns of a cover
// found otherwise, bounds the search from the first node on.
std::optional<CoveringChoice> SolveCovering(const CoveringMatrix& problem, int cap, Budget& budget,
                                            const std::vector<int>& start = {});

// The primes among `primes` (all of f's) that hold a minterm of the on-set
// that no other prime holds: every cover from the primes has them.
std::vector<Cube> Essentials(const FunctionBits& f, const std::vector<Cube>& primes);

// The minimum covers of f's on-set from `primes` (all its prime implicants),
// the search bounded from the start by `start` (a cover found otherwise:
// those of its cubes that are primes count). Nothing when the cyclic core's
// table could not be set up within the budget; when the search itself
// runs out, the best cover it found, not proven.
std::optional<CoverChoice> MinimumCover(const FunctionBits& f, const std::vector<Cube>& primes, int cap,
                                        Budget& budget, const std::vector<Cube>& start = {});

}  // namespace forms
