#pragma once
// The rows of the prime implicant table, found by splitting the space of
// the function rather than by listing its minterms, in the manner of
// Espresso's irredundant-table derivation (Rudell, 1989, sec. 3.3): a
// subcube that every prime meeting it contains is one row (the minterms
// left in it are covered by exactly those primes), and a subcube whose
// whole-covering primes already hold a row found before is dropped, since
// each of its rows would dominate that row.

#include <optional>
#include <vector>

#include "forms/function_bits.h"
#include "forms/primes.h"

namespace forms {

// For the minterms of `left` (within the union of `columns`), the distinct
// sets of columns that cover them, with most dominated ones left out; each
// set rising. Nothing when the budget ran out first.
std::optional<std::vector<std::vector<int>>> TableRows(int count, const Words& left, const std::vector<Cube>& columns,
                                                       Budget& budget);

}  // namespace forms
