#pragma once
// The minimal forms as text: in TALIX's own language, so that a form can be
// typed back as an expression (ab'+c, (a+c)(b'+c), 0, 1), and in LaTeX in
// the usual notation of logic.

#include <string>
#include <string_view>
#include <vector>

#include "forms/minimal.h"

namespace forms {

// The form's products (sums) in a fixed order: by the variables in turn,
// the complemented literal first, an absent variable last.
std::vector<Cube> DisplayOrder(std::vector<Cube> cubes, int count);

// The form in TALIX's language; `letters` as in TruthFunction.
std::string FormText(const std::vector<Cube>& cubes, FormKind kind, std::string_view letters);

// The form for LaTeX's math mode: \lnot, \land and \lor, with parentheses
// only around the sums of a product of sums.
std::string FormLatex(const std::vector<Cube>& cubes, FormKind kind, std::string_view letters);

// The literals of each product (sum) of the form in display order, as
// TALIX writes them ("a", "b'"): for the formats that list them.
std::vector<std::vector<std::string>> FormLiterals(const std::vector<Cube>& cubes, FormKind kind,
                                                   std::string_view letters);

}  // namespace forms
