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

void Exact(const FunctionBits& f, const std::vector<Cube>& primes, int listed, MinimalForm& form, bool& done) {
  Budget budget{CoverBudget};
  std::optional<CoverChoice> choice = MinimumCover(f, primes, listed, budget);
  if (!choice) return;
  form.Forms = std::move(choice->Covers);
  form.Ties = choice->Ties;
  form.TiesCounted = choice->TiesCounted;
  form.Proven = choice->Proven;
  done = true;
}

}  // namespace

MinimalForm MinimalFormOf(const FunctionBits& f, FormKind kind, int listed) {
  const FunctionBits on = kind == FormKind::SumOfProducts ? f : ComplementOf(f);
  MinimalForm form;
  form.Kind = kind;
  bool done = false;
  Budget primeBudget{PrimeBudget};
  if (const std::optional<std::vector<Cube>> primes = PrimeImplicants(on, primeBudget);
      primes && primes->size() <= MaxPrimes)
    Exact(on, *primes, listed, form, done);
  if (!done) {
    Budget budget{HeuristicBudget};
    form.Proven = false;
    if (std::optional<std::vector<Cube>> cover = HeuristicCover(on, MaxProducts, budget))
      form.Forms.push_back(std::move(*cover));
  }
  if (!form.Forms.empty() && form.Forms[0].size() > MaxProducts) form.Forms.clear();
  if (!form.Forms.empty()) form.FormCost = CostOf(form.Forms[0]);
  return form;
}

}  // namespace forms
