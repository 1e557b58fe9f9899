#pragma once
// What bounds the search over a covering matrix, and what splits it.

#include <vector>

#include "forms/cover_reduce.h"

namespace forms {

// The independent-set bound (Brayton et al., 1984, sec. 4.3; Rudell's
// thesis, 1989, sec. 3.4): rows that share no column each need a column of
// their own, at least the cheapest of theirs. The rows are taken greedily,
// fewest columns first, so that the set is large.
Cost LowerBound(const Matrix& m, const Node& node, Budget& budget);

// The block partition: the parts of the node that share no row and no
// column. Each has a minimum cover of its own, and the node's covers are
// their products. Each part comes with nothing chosen and nothing spent,
// and with the node's twins.
std::vector<Node> Parts(const Matrix& m, const Node& node, Budget& budget);

}  // namespace forms
