#pragma once
// The text format's forms of several outputs over one set of inputs: each
// output's lines, its sum of products the one a shared cover gives it.

#include <string>

#include "forms/line_forms.h"
#include "forms/shared_cover.h"

namespace forms {

// "sum of products: FORM" and "product of sums: FORM" of output `output` of
// `cover`, as FormLines writes them. Where the cover gives the output its
// own minimal form (as Merged does), its lines are FormLines(own, all);
// otherwise the sum is the cover's, marked " (shared)", and a sum that does
// not read back as f is not written. `f` and `own` are the output's.
std::string OutputFormLines(const SharedCover& cover, std::size_t output, const TruthFunction& f,
                            const LineForms& own, bool all);

// The output's forms with its sum of products the cover's: one form, no
// ties, proven as the cover is, checked against f as every form is. `own`
// gives the product of sums.
LineForms WithSharedSum(const SharedCover& cover, std::size_t output, const TruthFunction& f, LineForms own);

// The cover of each output's own first minimal sum, shared where two
// outputs have a product in common. REQUIRES: each sum written.
SharedCover MergedSums(int count, const std::vector<LineForms>& forms);

}  // namespace forms
