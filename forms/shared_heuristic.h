#pragma once
// A shared cover of several outputs improved without proof of minimality,
// for the outputs the exact method cannot finish: Espresso's loop over the
// products with their outputs (a product and the set of outputs it serves
// as one cube). Each product is expanded, by input literals and by outputs,
// toward covering other products whole; the products the others make
// redundant are dropped; each is then reduced to what it alone covers, so
// that the next expansion can take another way.

#include <vector>

#include "forms/primes.h"
#include "forms/shared_outputs.h"

namespace forms {

// A cover of the outputs no costlier than `start` (which must be one: each
// product within the on-set and don't-cares of each output it serves, and
// every on-set minterm served), each product serving only outputs that
// need it. The budget bounds the rounds.
std::vector<SharedProduct> ImprovedSharedCover(const Outputs& outputs, std::vector<SharedProduct> start,
                                               Budget& budget);

}  // namespace forms
