#include "forms/minimal.h"

#include "forms/heuristic.h"

namespace forms {

namespace {

// Word operations each step may take; about a quarter of a second apiece.
constexpr std::int64_t PrimeBudget = std::int64_t{1} << 26;
constexpr std::int64_t CoverBudget = std::int64_t{1} << 28;
constexpr std::int64_t HeuristicBudget = std::int64_t{1} << 27;

// Beyond this many primes the covering matrix alone would be too large.
constexpr std::size_t MaxPrimes = 20000;

// The cover from the primes, unless its core is too large to set up.
bool Exact(const FunctionBits& f, int listed, MinimalForm& form) {
  Budget primeBudget{PrimeBudget};
  const std::optional<std::vector<Cube>> primes = PrimeImplicants(f, primeBudget);
  if (!primes || primes->size() > MaxPrimes) return false;
  Budget budget{CoverBudget};
  std::optional<CoverChoice> choice = MinimumCover(f, *primes, listed, budget);
  if (!choice) return false;
  form.Forms = std::move(choice->Covers);
  form.Ties = choice->Ties;
  form.TiesCounted = choice->TiesCounted;
  form.Proven = choice->Proven;
  return true;
}

}  // namespace

MinimalForm MinimalFormOf(const FunctionBits& f, FormKind kind, int listed) {
  const FunctionBits on = kind == FormKind::SumOfProducts ? f : ComplementOf(f);
  MinimalForm form;
  form.Kind = kind;
  const bool exact = Exact(on, listed, form);
  if (!exact || !form.Proven) {
    // The heuristic's cover, where the search gave none or a costlier one.
    Budget budget{HeuristicBudget};
    form.Proven = false;
    std::optional<std::vector<Cube>> cover = HeuristicCover(on, MaxProducts, budget);
    if (cover && (form.Forms.empty() || CostOf(*cover) < CostOf(form.Forms[0]))) form.Forms = {std::move(*cover)};
  }
  if (!form.Forms.empty() && form.Forms[0].size() > MaxProducts) form.Forms.clear();
  if (!form.Forms.empty()) form.FormCost = CostOf(form.Forms[0]);
  return form;
}

}  // namespace forms
