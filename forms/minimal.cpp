#include "forms/minimal.h"

#include "forms/heuristic.h"

namespace forms {

namespace {

// Word operations each step may take, about 4 ns apiece: the primes a
// quarter of a second, the exact cover (its table, search and tie count)
// some two seconds, the heuristic half a second.
constexpr std::int64_t PrimeBudget = std::int64_t{1} << 26;
constexpr std::int64_t CoverBudget = std::int64_t{1} << 29;
constexpr std::int64_t HeuristicBudget = std::int64_t{1} << 27;

// The exact cover from the primes, its search bounded from the start by
// the heuristic's cover; false when the core's table could not be had
// within the budget.
bool Exact(const FunctionBits& f, const std::vector<Cube>& primes, int listed, const std::vector<Cube>& start,
           MinimalForm& form) {
  Budget budget{CoverBudget};
  std::optional<CoverChoice> choice = MinimumCover(f, primes, listed, budget, start);
  if (!choice) return false;
  form.Forms = std::move(choice->Covers);
  form.Ties = choice->Ties;
  form.TiesCounted = choice->TiesCounted;
  form.Proven = choice->Proven;
  return true;
}

// The heuristic's cover, then the exact one started from it: the better,
// proven or not.
void MinimiseRest(const FunctionBits& on, int listed, MinimalForm& form) {
  Budget primeBudget{PrimeBudget};
  std::optional<std::vector<Cube>> primes = PrimeImplicants(on, primeBudget);
  const std::vector<Cube> essentials = primes ? Essentials(on, *primes) : std::vector<Cube>{};
  Budget budget{HeuristicBudget};
  std::optional<std::vector<Cube>> heuristic = HeuristicCover(on, essentials, MaxProducts, budget);
  const bool exact = primes && Exact(on, *primes, listed, heuristic ? *heuristic : std::vector<Cube>{}, form);
  if (heuristic && (!exact || (!form.Proven && CostOf(*heuristic) < CostOf(form.Forms[0])))) {
    form.Forms = {std::move(*heuristic)};
    form.Proven = false;
  }
  if (!form.Proven) {
    form.Ties = 1;
    form.TiesCounted = false;
  }
}

}  // namespace

// The minimal form of what the isolated minterms leave, each of those
// then added to every form as a product of its own.
MinimalForm MinimalFormOf(const FunctionBits& f, FormKind kind, int listed) {
  FunctionBits on = kind == FormKind::SumOfProducts ? f : ComplementOf(f);
  MinimalForm form;
  form.Kind = kind;
  const Words isolated = IsolatedMinterms(on);
  std::vector<Cube> alone;
  const std::uint32_t all = on.Count == 0 ? 0 : (std::uint32_t{1} << on.Count) - 1;
  for (std::size_t w = 0; w < isolated.size() && alone.size() <= MaxProducts; ++w)
    for (std::uint64_t bits = isolated[w]; bits != 0 && alone.size() <= MaxProducts; bits &= bits - 1)
      alone.push_back(Cube{all, std::uint32_t(w * 64 + std::size_t(__builtin_ctzll(bits)))});
  if (alone.size() > MaxProducts) return form;
  for (std::size_t w = 0; w < isolated.size(); ++w) on.On[w] &= ~isolated[w];
  MinimiseRest(on, listed, form);
  for (std::vector<Cube>& cover : form.Forms) cover.insert(cover.end(), alone.begin(), alone.end());
  if (!form.Forms.empty() && form.Forms[0].size() > MaxProducts) form.Forms.clear();
  if (!form.Forms.empty()) form.FormCost = CostOf(form.Forms[0]);
  return form;
}

}  // namespace forms
