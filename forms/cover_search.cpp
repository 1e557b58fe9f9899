/*
 * Searches a covering matrix by branch and bound for one cover below a ceiling or for the covers
 * that cost exactly a target, and builds a quick cover greedily. Minimum and Ties treat a node
 * alike: reduce it, stop where no row is left, cut it by its lower bound, split it into parts, or
 * else branch on one row. Nodes go down by value, so siblings do not disturb each other, but the
 * budget is shared, and once it is spent a result may be partial. Ties needs the minimum as its
 * target, because its reductions drop columns that only costlier covers use.
 */
#include "forms/cover_search.h"

#include <algorithm>

namespace forms {

namespace {

constexpr SearchPolicy OneMinimum{false}, EveryMinimum{true};

Cost Plus(Cost x, Cost y) { return {x.Products + y.Products, x.Literals + y.Literals}; }
Cost Minus(Cost x, Cost y) { return {x.Products - y.Products, x.Literals - y.Literals}; }
// Costs compare as pairs, so that x + y < z exactly when x < z - y.
constexpr Cost OneLiteral{0, 1};

}  // namespace

Cost CostOfColumns(const Matrix& m, const std::vector<int>& columns) {
  Cost cost{int(columns.size()), 0};
  for (const int c : columns) cost.Literals += m.Literals[std::size_t(c)];
  return cost;
}

// The row with the fewest live columns gives the fewest children. The result is -1 for a node
// without rows, so callers rule that out before branching.
int CoverSearch::BranchRow(const Node& node) const {
  int row = -1, fewest = 1 << 30;
  ForEachMember(node.Rows.data(), m_.RowWords, [&](int r) {
    const int n = CountAnd(m_.ColumnsOf(r), node.Columns.data(), m_.ColumnWords);
    if (n < fewest) {
      fewest = n;
      row = r;
    }
  });
  return row;
}

// The columns of the branching row, cheapest first.
std::vector<int> CoverSearch::Branches(const Node& node) const {
  std::vector<int> choices;
  ForEachMember(m_.ColumnsOf(BranchRow(node)), m_.ColumnWords, [&](int c) {
    if (Test(node.Columns, c)) choices.push_back(c);
  });
  std::stable_sort(choices.begin(), choices.end(), [&](int x, int y) {
    return m_.Literals[std::size_t(x)] < m_.Literals[std::size_t(y)];
  });
  return choices;
}

std::optional<std::vector<int>> CoverSearch::Minimum(Node node, Cost ceiling) {
  if (!Spend(std::int64_t(m_.RowWords + m_.ColumnWords)) || !Reduce(m_, node, OneMinimum, budget_) || Exhausted())
    return std::nullopt;
  if (First(node.Rows) < 0) return node.Spent < ceiling ? std::optional(node.Chosen) : std::nullopt;
  if (OneMinimum.Cuts(Plus(node.Spent, LowerBound(m_, node, budget_)), ceiling)) return std::nullopt;
  const std::vector<Node> parts = Parts(m_, node, budget_);
  if (parts.size() > 1) return MinimumOfParts(node, parts, ceiling);
  std::optional<std::vector<int>> best;
  for (const int c : Branches(node)) {
    Node child = node;
    Choose(m_, child, c);
    if (std::optional<std::vector<int>> found = Minimum(std::move(child), ceiling)) {
      // The cover found includes the columns chosen above this node, so its whole cost can serve
      // as the ceiling that later branches must beat.
      ceiling = CostOfColumns(m_, *found);
      best = std::move(found);
    }
    if (Exhausted()) break;
    Reset(node.Columns, c);
  }
  return best;
}

// The parts' minima are independent: each part must come below what the
// ceiling leaves it after the chosen columns and the others' lower bounds
// (and, once found, their minima).
std::optional<std::vector<std::vector<int>>> CoverSearch::PartMinima(const Node& node, const std::vector<Node>& parts,
                                                                     Cost ceiling) {
  std::vector<Cost> bounds;
  Cost all = node.Spent;
  for (const Node& part : parts) all = Plus(all, bounds.emplace_back(LowerBound(m_, part, budget_)));
  std::vector<std::vector<int>> minima;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    // With a ceiling of {10, 30}, {2, 5} spent and bounds {3, 8} and {4, 9}, all is {9, 22} and
    // the first part must come below {4, 16}. If its minimum is {3, 12}, all becomes {9, 26} and
    // the second must come below {5, 13}.
    std::optional<std::vector<int>> found = Minimum(parts[p], Plus(Minus(ceiling, all), bounds[p]));
    if (!found) return std::nullopt;
    all = Plus(Minus(all, bounds[p]), CostOfColumns(m_, *found));
    minima.push_back(std::move(*found));
  }
  return minima;
}

std::optional<std::vector<int>> CoverSearch::MinimumOfParts(const Node& node, const std::vector<Node>& parts,
                                                            Cost ceiling) {
  const std::optional<std::vector<std::vector<int>>> minima = PartMinima(node, parts, ceiling);
  if (!minima) return std::nullopt;
  std::vector<int> cover = node.Chosen;
  for (const std::vector<int>& least : *minima) cover.insert(cover.end(), least.begin(), least.end());
  return cover;
}

CoverSearch::Tally CoverSearch::Ties(Node node, Cost target, int cap) {
  if (!Spend(std::int64_t(m_.RowWords + m_.ColumnWords)) || !Reduce(m_, node, EveryMinimum, budget_) || Exhausted())
    return {};
  // A chosen column may be swapped for any of its twins, so one leaf can stand for several covers:
  // two columns with one and two twins give 2 * 3 = 6.
  if (First(node.Rows) < 0)
    return node.Spent == target ? Tally{TwinCount(node, node.Chosen), TwinCovers(node, node.Chosen, cap)} : Tally{};
  if (EveryMinimum.Cuts(Plus(node.Spent, LowerBound(m_, node, budget_)), target)) return {};
  const std::vector<Node> parts = Parts(m_, node, budget_);
  if (parts.size() > 1) return TiesOfParts(node, parts, target, cap);
  Tally tally;
  for (const int c : Branches(node)) {
    Node child = node;
    Choose(m_, child, c);
    Tally below = Ties(std::move(child), target, cap);
    tally.Count = TieSum(tally.Count, below.Count);
    for (auto& cover : below.Covers)
      if (int(tally.Covers.size()) < cap) tally.Covers.push_back(std::move(cover));
    if (Exhausted()) break;
    // Covers with c are all counted by now. Were c left in, a cover holding two of the row's
    // columns would be counted under both.
    Reset(node.Columns, c);
  }
  return tally;
}

// The node's ties are the products of its parts' ties (and of its chosen
// columns' twins), where the parts' minima sum to the target; the covers
// listed are those of an odometer over the parts' listed covers, the last
// part's wheel turning fastest.
CoverSearch::Tally CoverSearch::TiesOfParts(const Node& node, const std::vector<Node>& parts, Cost target,
                                            int cap) {
  // Minimum looks strictly below its ceiling, so one literal more lets in covers at the target
  // itself: for {3, 7} the ceiling is {3, 8}.
  const std::optional<std::vector<std::vector<int>>> minima = PartMinima(node, parts, Plus(target, OneLiteral));
  if (!minima) return {};
  std::vector<Cost> least;
  Cost all = node.Spent;
  for (const std::vector<int>& cover : *minima) all = Plus(all, least.emplace_back(CostOfColumns(m_, cover)));
  if (all != target) return {};
  std::vector<Tally> tallies = {{TwinCount(node, node.Chosen), TwinCovers(node, node.Chosen, cap)}};
  for (std::size_t p = 0; p < parts.size(); ++p) {
    tallies.push_back(Ties(parts[p], least[p], cap));
    // With a cap of at least 1, an empty list means the part's count broke off. The odometer below
    // needs an entry on every wheel.
    if (tallies.back().Covers.empty()) return {};
  }
  Tally tally{1, {}};
  for (const Tally& t : tallies) tally.Count = TieProduct(tally.Count, t.Count);
  std::vector<std::size_t> wheel(tallies.size(), 0);
  while (int(tally.Covers.size()) < cap) {
    std::vector<int> cover;
    for (std::size_t p = 0; p < tallies.size(); ++p)
      cover.insert(cover.end(), tallies[p].Covers[wheel[p]].begin(), tallies[p].Covers[wheel[p]].end());
    tally.Covers.push_back(std::move(cover));
    std::size_t p = tallies.size();
    while (p > 0 && ++wheel[p - 1] == tallies[p - 1].Covers.size()) wheel[--p] = 0;
    // Every wheel has turned over, so all combinations are listed: wheels of 1, 2 and 3 covers
    // give six, unless the cap stops them sooner.
    if (p == 0) break;
  }
  return tally;
}

std::vector<int> CoverSearch::Greedy(Node node) {
  // Each column's rows still uncovered, kept as rows are covered.
  std::vector<int> open(std::size_t(m_.Columns), 0);
  std::int64_t work = 0;
  ForEachMember(node.Columns.data(), m_.ColumnWords, [&](int c) {
    open[std::size_t(c)] = CountAnd(m_.RowsOf(c), node.Rows.data(), m_.RowWords);
    work += std::int64_t(m_.RowWords);
  });
  while (First(node.Rows) >= 0) {
    int pick = -1;
    ForEachMember(node.Columns.data(), m_.ColumnWords, [&](int c) {
      const std::size_t i = std::size_t(c);
      if (open[i] == 0) return;
      if (pick < 0 || open[i] > open[std::size_t(pick)] ||
          (open[i] == open[std::size_t(pick)] && m_.Literals[i] < m_.Literals[std::size_t(pick)]))
        pick = c;
    });
    work += std::int64_t(m_.ColumnWords) * 4;
    // No live column meets the rows that remain, and the loop could not end otherwise; the columns
    // chosen then leave those rows uncovered.
    if (pick < 0) break;
    const BitSet covered = Intersection(m_.RowsOf(pick), node.Rows);
    ForEachMember(covered.data(), covered.size(), [&](int r) {
      ForEachMember(m_.ColumnsOf(r), m_.ColumnWords, [&](int c) { --open[std::size_t(c)]; });
      work += std::int64_t(m_.ColumnWords);
    });
    Choose(m_, node, pick);
  }
  budget_.Spend(work);
  // Later picks can make an early one needless. Of columns over rows {1, 2, 3, 4}, {0, 1, 2} and
  // {3, 4, 5} the first is picked first, yet the other two are needed for rows 0 and 5 and cover
  // all of its rows, so it is dropped.
  return Irredundant(std::move(node.Chosen));
}

// Drops, latest first, each chosen column whose rows the others cover:
// those whose every row is covered twice.
std::vector<int> CoverSearch::Irredundant(std::vector<int> chosen) {
  std::vector<int> times(std::size_t(m_.Rows), 0);
  for (const int c : chosen) ForEachMember(m_.RowsOf(c), m_.RowWords, [&](int r) { ++times[std::size_t(r)]; });
  std::int64_t work = std::int64_t(chosen.size() * m_.RowWords) * 2;
  for (std::size_t i = chosen.size(); i-- > 0;) {
    bool redundant = true;
    ForEachMember(m_.RowsOf(chosen[i]), m_.RowWords, [&](int r) { redundant = redundant && times[std::size_t(r)] > 1; });
    if (!redundant) continue;
    // The counts fall at once, so that two columns which back each other up are not both dropped.
    ForEachMember(m_.RowsOf(chosen[i]), m_.RowWords, [&](int r) { --times[std::size_t(r)]; });
    chosen.erase(chosen.begin() + long(i));
  }
  budget_.Spend(work);
  return chosen;
}

}  // namespace forms
