#pragma once
// The Tseitin CNF of a line's negation, in DIMACS: satisfiable exactly when
// some assignment makes the line false. For handing a line to a SAT solver.

#include <string>
#include <string_view>

namespace bench {

// REQUIRES: the line (without or with its "?") passes its first evaluation.
std::string NegatedCnf(std::string_view line);

}  // namespace bench
