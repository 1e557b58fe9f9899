#pragma once
// The exact minimum cover of a function's on-set by its prime implicants:
// fewest products, then fewest literals, with every cover that ties.
//
// The primes no cover can do without (the essential ones) are taken first;
// what they leave, the cyclic core, is a covering matrix solved by branch
// and bound. Each node of the search reduces its matrix (rows with a single
// column choose it, rows that contain another row and columns that another
// column covers at lower cost are dropped) and is cut off by a lower bound:
// rows that share no column each need a product of their own.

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
// up; when the search runs out of budget, the best found, not proven.
std::optional<CoveringChoice> SolveCovering(const CoveringMatrix& problem, int cap, Budget& budget);

// The minimum covers of f's on-set from `primes` (all its prime implicants).
// Nothing when the cyclic core is too large to set up within the budget;
// when the search itself runs out, the best cover it found, not proven.
std::optional<CoverChoice> MinimumCover(const FunctionBits& f, const std::vector<Cube>& primes, int cap,
                                        Budget& budget);

}  // namespace forms
