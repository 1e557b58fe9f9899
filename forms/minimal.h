#pragma once
// The minimal sum of products and the minimal product of sums of a line's
// function. Minimal means fewest products (sums), then fewest literals.
//
// The heuristic's cover first (heuristic.h), then the prime implicants and
// an exact cover by branch and bound (cover.h) that starts from it; where
// the exact search runs out of its budget (about two seconds of work,
// counted in word operations), the better of the two, labelled not proven
// minimal. The product of sums is the dual: the minimal sum of products of
// the complement, each product read as the sum of its negated literals.

#include <cstdint>
#include <vector>

#include "forms/cover.h"

namespace forms {

enum class FormKind : std::uint8_t { SumOfProducts, ProductOfSums };

// Forms of more products than this (parities of 22 letters and more) are
// not given: their text would pass 50 MB, held whole in memory.
constexpr std::size_t MaxProducts = std::size_t{1} << 20;

// The tied forms listed at most.
constexpr int MaxListedForms = 100;

struct MinimalForm {
  FormKind Kind = FormKind::SumOfProducts;
  // The products of the form (for a product of sums, the cubes of the
  // complement whose negations are its sums); Forms[0] is the answer and
  // the others tie with it. Empty when the form has more than MaxProducts.
  std::vector<std::vector<Cube>> Forms;
  std::int64_t Ties = 1;     // the forms of the same cost, Forms[0] included
  bool TiesCounted = true;   // Ties is exact, not only those counted in the budget
  bool Proven = true;        // exact: no form costs less
  Cost FormCost;
};

// The function's minimal sum of products (or product of sums), with up to
// `listed` of its tied forms.
MinimalForm MinimalFormOf(const FunctionBits& f, FormKind kind, int listed);

}  // namespace forms
