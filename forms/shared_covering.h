#pragma once
// The covering of the rows (output, on-set minterm) by the multiple-output
// primes. A matrix too large for the search is first reduced (a row of one
// column chooses it; a row that holds all of another row's columns, and a
// column whose rows another column covers at no higher cost, go) until it
// fits; one that still does not is covered greedily.

#include <optional>
#include <vector>

#include "forms/cover.h"

namespace forms {

struct ChosenColumns {
  std::vector<int> Columns;
  bool Proven = false;  // no cover costs less
};

// A minimum cover of the rows (each the columns that cover it, rising), a
// column costing one product and literals[column]; not Proven when the
// search ran out of budget or the matrix was too large for it. Nothing when
// a row has no column.
std::optional<ChosenColumns> MinimumColumns(std::vector<std::vector<int>> rows, const std::vector<int>& literals,
                                            Budget& budget);

// A cover without search: the column that covers the most rows left (of
// the fewest literals) until all are covered, then, latest first, the
// columns the others make redundant dropped.
std::vector<int> GreedyColumns(const CoveringMatrix& m);

}  // namespace forms
