#include "forms/cover.h"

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

// The primes that hold a minterm of the on-set that no other prime holds.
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

// The best cover of one independent part of the core and what is known of it.
struct PartCover {
  std::vector<int> Least;
  bool Proven = false;
  CoverSearch::Tally Ties;
};

PartCover MinimumOfPart(CoverSearch& search, const Matrix& m, const Node& part) {
  PartCover cover{search.Greedy(part), false, {}};
  if (search.Exhausted()) return cover;
  if (std::optional<std::vector<int>> better = search.Minimum(part, CostOfColumns(m, cover.Least)))
    cover.Least = std::move(*better);
  cover.Proven = !search.Exhausted();
  return cover;
}

// Up to `cap` covers, each the chosen columns with one cover of every part,
// in the order of an odometer whose last wheel turns fastest.
std::vector<std::vector<int>> Combined(const std::vector<int>& chosen, const std::vector<PartCover>& parts, int cap) {
  std::vector<std::vector<int>> covers;
  std::vector<std::size_t> wheel(parts.size(), 0);
  const auto listed = [&](std::size_t p) -> const std::vector<std::vector<int>>& { return parts[p].Ties.Covers; };
  while (int(covers.size()) < std::max(cap, 1)) {
    std::vector<int> cover = chosen;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::vector<int>& one = listed(p).empty() ? parts[p].Least : listed(p)[wheel[p]];
      cover.insert(cover.end(), one.begin(), one.end());
    }
    covers.push_back(std::move(cover));
    std::size_t p = parts.size();
    while (p > 0 && ++wheel[p - 1] >= listed(p - 1).size()) wheel[--p] = 0;
    if (p == 0) break;
  }
  return covers;
}

}  // namespace

std::optional<CoveringChoice> SolveCovering(const CoveringMatrix& problem, int cap, Budget& budget) {
  const std::size_t cells = problem.Rows.size() * SetWords(problem.Literals.size()) * 64;
  if (cells > MaxMatrixBits || problem.Literals.size() * SetWords(problem.Rows.size()) * 64 > MaxMatrixBits)
    return std::nullopt;
  const Matrix m = BuildMatrix(problem.Rows, problem.Literals);
  CoverSearch search(m, budget);
  Node root = WholeMatrix(m);
  CoveringChoice choice;
  if (!Reduce(m, root, SearchPolicy{true}, budget) || search.Exhausted()) {
    choice.Covers = {search.Greedy(WholeMatrix(m))};
    return choice;
  }
  const std::vector<Node> nodes = Parts(m, root, budget);
  std::vector<PartCover> parts;
  choice.Proven = true;
  for (const Node& part : nodes) {
    parts.push_back(MinimumOfPart(search, m, part));
    choice.Proven = choice.Proven && parts.back().Proven;
  }
  choice.Ties = 1;
  choice.TiesCounted = choice.Proven;
  for (std::size_t p = 0; p < parts.size() && choice.Proven; ++p) {
    parts[p].Ties = search.Ties(nodes[p], CostOfColumns(m, parts[p].Least), cap);
    if (search.Exhausted()) choice.TiesCounted = false;
    choice.Ties = TieProduct(choice.Ties, std::max<std::int64_t>(1, parts[p].Ties.Count));
  }
  if (choice.Ties >= MaxTieCount) choice.TiesCounted = false;
  choice.Covers = Combined(root.Chosen, parts, choice.Proven ? cap : 1);
  if (!choice.Proven) choice.Ties = 1;
  return choice;
}

std::optional<CoverChoice> MinimumCover(const FunctionBits& f, const std::vector<Cube>& primes, int cap,
                                        Budget& budget) {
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
  std::optional<CoveringChoice> solved = SolveCovering(core, cap, budget);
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
