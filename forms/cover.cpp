#include "forms/cover.h"

#include <algorithm>

#include "forms/cover_search.h"
#include "forms/cover_table.h"

namespace forms {

Cost CostOf(const std::vector<Cube>& cover) {
  Cost cost{int(cover.size()), 0};
  for (const Cube& c : cover) cost.Literals += LiteralCount(c);
  return cost;
}

namespace {

// A matrix of more cells than this (in either direction's bits) is not
// set up: 64 MiB each way.
constexpr std::size_t MaxMatrixBits = std::size_t{1} << 29;

// Of each prime, whether it holds a minterm of the on-set that no other prime holds.
std::vector<bool> EssentialPrimes(const FunctionBits& f, const std::vector<Cube>& primes) {
  Words once(f.On.size(), 0), twice(f.On.size(), 0);
  for (const Cube& p : primes)
    ForEachWord(p, f.Count, [&](std::size_t w, std::uint64_t mask) {
      twice[w] |= once[w] & mask;
      once[w] |= mask;
      return true;
    });
  Words single(f.On.size());
  for (std::size_t w = 0; w < single.size(); ++w) single[w] = f.On[w] & once[w] & ~twice[w];
  std::vector<bool> essential(primes.size());
  for (std::size_t i = 0; i < primes.size(); ++i) essential[i] = CubeMeets(primes[i], f.Count, single);
  return essential;
}

// The columns meet every row of the node.
bool Covers(const Matrix& m, const Node& node, const std::vector<int>& columns) {
  BitSet rows = node.Rows;
  for (const int c : columns)
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] &= ~m.RowsOf(c)[k];
  return First(rows) < 0;
}

// The best cover of one independent part of the core: the greedy cover or
// the start's columns within the part where they cover it, whichever is
// cheaper, bettered by the search where it can be.
std::vector<int> MinimumOfPart(CoverSearch& search, const Matrix& m, const Node& part, const std::vector<int>& start) {
  std::vector<int> least = search.Greedy(part);
  std::vector<int> given;
  for (const int c : start)
    if (Test(part.Columns, c)) given.push_back(c);
  if (Covers(m, part, given) && CostOfColumns(m, given) < CostOfColumns(m, least)) least = given;
  if (search.Exhausted()) return least;
  if (std::optional<std::vector<int>> better = search.Minimum(part, CostOfColumns(m, least))) least = std::move(*better);
  return least;
}

}  // namespace

std::optional<CoveringChoice> SolveCovering(const CoveringMatrix& problem, int cap, Budget& budget,
                                            const std::vector<int>& start) {
  const std::size_t rowWords = SetWords(problem.Rows.size()), columnWords = SetWords(problem.Literals.size());
  if (problem.Rows.size() * columnWords * 64 > MaxMatrixBits || problem.Literals.size() * rowWords * 64 > MaxMatrixBits)
    return std::nullopt;
  if (!budget.Spend(std::int64_t(problem.Rows.size() * columnWords + problem.Literals.size() * rowWords)))
    return std::nullopt;
  const Matrix m = BuildMatrix(problem.Rows, problem.Literals);
  CoverSearch search(m, budget);
  Node root = WholeMatrix(m);
  CoveringChoice choice;
  if (!Reduce(m, root, SearchPolicy{true}, budget) || search.Exhausted()) {
    choice.Covers = {search.Greedy(WholeMatrix(m))};
    return choice;
  }
  std::vector<int> least = root.Chosen;
  for (const Node& part : Parts(m, root, budget)) {
    const std::vector<int> cover = MinimumOfPart(search, m, part, start);
    least.insert(least.end(), cover.begin(), cover.end());
  }
  choice.Covers = {least};
  choice.Proven = !search.Exhausted();
  if (!choice.Proven) return choice;
  // The ties, in a quarter of what the minimum left of the budget: a
  // count cut short is a lower bound, and at least the minimum found.
  Budget counting{budget.Left / 4};
  CoverSearch counter(m, counting);
  const std::int64_t before = counting.Left;
  CoverSearch::Tally ties = counter.Ties(root, CostOfColumns(m, least), std::max(cap, 1));
  budget.Spend(before - counting.Left);
  choice.TiesCounted = !counter.Exhausted() && ties.Count < MaxTieCount;
  choice.Ties = std::max<std::int64_t>(1, ties.Count);
  if (!ties.Covers.empty()) choice.Covers = std::move(ties.Covers);
  return choice;
}

std::vector<Cube> Essentials(const FunctionBits& f, const std::vector<Cube>& primes) {
  const std::vector<bool> essential = EssentialPrimes(f, primes);
  std::vector<Cube> essentials;
  for (std::size_t i = 0; i < primes.size(); ++i)
    if (essential[i]) essentials.push_back(primes[i]);
  return essentials;
}

std::optional<CoverChoice> MinimumCover(const FunctionBits& f, const std::vector<Cube>& primes, int cap,
                                        Budget& budget, const std::vector<Cube>& start) {
  const std::vector<bool> essential = EssentialPrimes(f, primes);
  std::vector<Cube> essentials;
  Words left = f.On;
  for (std::size_t i = 0; i < primes.size(); ++i)
    if (essential[i]) {
      essentials.push_back(primes[i]);
      ClearCube(primes[i], f.Count, left);
    }
  std::vector<Cube> columns;
  CoveringMatrix core;
  for (std::size_t i = 0; i < primes.size(); ++i)
    if (!essential[i] && CubeMeets(primes[i], f.Count, left)) {
      columns.push_back(primes[i]);
      core.Literals.push_back(LiteralCount(primes[i]));
    }
  std::optional<std::vector<std::vector<int>>> rows = TableRows(f.Count, left, columns, budget);
  if (!rows) return std::nullopt;
  core.Rows = std::move(*rows);
  std::vector<int> given;
  for (const Cube& c : start)
    if (const auto at = std::find(columns.begin(), columns.end(), c); at != columns.end())
      given.push_back(int(at - columns.begin()));
  std::optional<CoveringChoice> solved = SolveCovering(core, cap, budget, given);
  if (!solved) return std::nullopt;
  CoverChoice choice{{}, solved->Ties, solved->TiesCounted, solved->Proven};
  for (const std::vector<int>& chosen : solved->Covers) {
    std::vector<Cube> cover = essentials;
    for (const int c : chosen) cover.push_back(columns[std::size_t(c)]);
    choice.Covers.push_back(std::move(cover));
  }
  return choice;
}

}  // namespace forms
