#pragma once
// Several outputs over one set of inputs, covered together: the products
// any output uses, each once, and for each output the products it uses.
// Cost is that of the products, each counted once: fewest products, then
// fewest literals.

#include <cstdint>
#include <vector>

#include "forms/cover.h"
#include "forms/function_bits.h"

namespace forms {

struct SharedCover {
  int Count = 0;                       // the inputs
  std::vector<Cube> Products;          // distinct
  std::vector<std::vector<int>> Uses;  // Uses[o]: output o's products, indices into Products, rising
  bool Proven = false;                 // no shared cover of the outputs costs less
};

// Each output's own cover, products that two outputs share kept once.
SharedCover Merged(int count, const std::vector<std::vector<Cube>>& covers);

// The most products a shared cover is given with: the heuristic and the
// assembly of the outputs' uses are quadratic in them, and Espresso's
// benchmarks need a few hundred.
constexpr std::size_t MaxSharedProducts = 4096;

// The work one call of SharedMinimum is given by one-shot use.
constexpr std::int64_t SharedBudget = std::int64_t{1} << 31;

// The minimal shared sum of products of the outputs (each over the same
// Count inputs, with its own don't-cares): exact and Proven where the
// multiple-output primes and their cover fit in the budget, else the
// better of the best cover found and each output's own cover merged (its
// minimal one for up to 8 inputs, else its heuristic one), improved. The
// cover is correct either way; but a cover of more than MaxSharedProducts
// products is not given: then Products and every output's Uses are empty,
// and it is not Proven.
SharedCover SharedMinimum(const std::vector<FunctionBits>& outputs, Budget& budget);

}  // namespace forms
