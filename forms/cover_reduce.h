#pragma once
// The reductions of a covering matrix, applied until nothing changes
// (Quine's and McCluskey's rules, as Brayton et al. give them in "Logic
// Minimization Algorithms for VLSI Synthesis", 1984, ch. 4):
//   essential columns: a row that one column alone covers chooses it;
//   row dominance: a row whose columns include all of another row's is
//     covered with that row, and is dropped;
//   column dominance: a column whose rows another column covers at lower
//     cost (or, when one minimum is enough, at no higher cost) is dropped.
// Each keeps the minimum; the first two and the strict third keep every
// cover of the minimum cost, so that ties can still be counted.

#include <cstdint>
#include <vector>

#include "forms/cover.h"
#include "forms/cover_matrix.h"

namespace forms {

// Counts of ties stop here and are told as "at least".
constexpr std::int64_t MaxTieCount = std::int64_t{1} << 40;

// x + y and x * y of tie counts, at most MaxTieCount.
std::int64_t TieSum(std::int64_t x, std::int64_t y);
std::int64_t TieProduct(std::int64_t x, std::int64_t y);

// What a search over the matrix looks for, and so what it may drop.
struct SearchPolicy {
  bool EveryMinimum = false;  // all covers of the least cost (to count them), not only one

  // A column that only ties with another may go.
  bool DropsTies() const { return !EveryMinimum; }
  // A node whose least reachable cost is `reach` can add nothing when the
  // best so far costs `best`.
  bool Cuts(const Cost& reach, const Cost& best) const { return EveryMinimum ? reach > best : reach >= best; }
};

// A step of the search: the rows still to cover, the columns still to
// choose from, and the columns chosen on the way.
struct Node {
  BitSet Rows, Columns;
  std::vector<int> Chosen;
  Cost Spent;
  std::vector<std::pair<int, int>> Twins;  // (a column dropped, the equal column it stands beside)
};

// The covers that `chosen` stands for, each of its columns or any of that
// column's twins: how many, and the first `cap` of them.
std::int64_t TwinCount(const Node& node, const std::vector<int>& chosen);
std::vector<std::vector<int>> TwinCovers(const Node& node, const std::vector<int>& chosen, int cap);

// The node of the whole matrix.
Node WholeMatrix(const Matrix& m);

// Takes column c into the cover.
void Choose(const Matrix& m, Node& node, int c);

// Applies the reductions until none changes the node. False when a row
// has no column left (the node has no cover); work is taken from the
// budget, and the reduction stops early once it is spent.
bool Reduce(const Matrix& m, Node& node, SearchPolicy policy, Budget& budget);

}  // namespace forms
