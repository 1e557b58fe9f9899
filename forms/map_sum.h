#pragma once
// A minimal sum of products of a function small enough for a Karnaugh map:
// the fewest products, then the fewest literals, found exactly among the
// prime implicants by branch and bound. It is what the map's groups show.

#include <vector>

#include "forms/cube.h"

namespace forms {

// Products that are true on every true assignment of f and false on every
// false one (don't-cares either way); none for the constant false, the
// empty product for the constant true; a' before a before neither, in
// the order of the variables. REQUIRES: f.Count <= 6.
std::vector<Cube> MinimalSumForMap(const TruthFunction& f);

}  // namespace forms
