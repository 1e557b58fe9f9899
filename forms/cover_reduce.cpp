#include "forms/cover_reduce.h"

#include <algorithm>

namespace forms {

namespace {

std::int64_t Saturated(__int128 n) { return n > MaxTieCount ? MaxTieCount : std::int64_t(n); }

// Essential columns: a row with a single column left chooses it. False
// when a row has none.
bool ChooseForced(const Matrix& m, Node& node, bool& changed, Budget& budget) {
  bool feasible = true;
  ForEachMember(node.Rows.data(), m.RowWords, [&](int r) {
    if (!feasible || !Test(node.Rows, r)) return;
    const BitSet offer = Intersection(m.ColumnsOf(r), node.Columns);
    const int n = Count(offer.data(), offer.size());
    if (n == 0) feasible = false;
    if (n != 1) return;
    Choose(m, node, First(offer));
    changed = true;
  });
  budget.Spend(std::int64_t(Count(node.Rows.data(), m.RowWords) + 1) * std::int64_t(m.ColumnWords));
  return feasible;
}

// The member of `set` (columns of a row, or rows of a column) whose own
// list within `live` is shortest: every set that holds all of `set` holds it.
template <class ListOf>
int Rarest(const BitSet& set, const BitSet& live, std::size_t words, ListOf listOf) {
  int pick = -1, fewest = 1 << 30;
  ForEachMember(set.data(), set.size(), [&](int i) {
    const int n = CountAnd(listOf(i), live.data(), words);
    if (n < fewest) {
      fewest = n;
      pick = i;
    }
  });
  return pick;
}

// Row dominance. Row r drops each row s whose columns hold all of r's:
// such an s lies among the rows of r's rarest column. Of equal rows the
// first met stays: a row once dropped drops no other.
void DropDominatedRows(const Matrix& m, Node& node, bool& changed, Budget& budget) {
  std::int64_t work = 0;
  ForEachMember(node.Rows.data(), m.RowWords, [&](int r) {
    if (!Test(node.Rows, r)) return;
    const BitSet mine = Intersection(m.ColumnsOf(r), node.Columns);
    const int rare = Rarest(mine, node.Rows, m.RowWords, [&](int c) { return m.RowsOf(c); });
    if (rare < 0) return;
    const BitSet candidates = Intersection(m.RowsOf(rare), node.Rows);
    ForEachMember(candidates.data(), candidates.size(), [&](int s) {
      if (s == r) return;
      work += std::int64_t(m.ColumnWords);
      if (!Within(mine.data(), m.ColumnsOf(s), m.ColumnWords)) return;
      Reset(node.Rows, s);
      changed = true;
    });
    work += std::int64_t(Count(mine.data(), mine.size())) * std::int64_t(m.RowWords);
  });
  budget.Spend(work + 1);
}

// Column dominance. Column c goes when another column d covers each of
// its rows at lower cost (at no higher cost when ties may go): such a d
// covers c's rarest row. Of equal columns at equal cost the last stays.
void DropDominatedColumns(const Matrix& m, Node& node, SearchPolicy policy, bool& changed, Budget& budget) {
  std::int64_t work = 0;
  ForEachMember(node.Columns.data(), m.ColumnWords, [&](int c) {
    const BitSet mine = Intersection(m.RowsOf(c), node.Rows);
    work += std::int64_t(m.RowWords);
    if (Count(mine.data(), mine.size()) == 0) {
      Reset(node.Columns, c);
      changed = true;
      return;
    }
    const int rare = Rarest(mine, node.Columns, m.ColumnWords, [&](int r) { return m.ColumnsOf(r); });
    work += std::int64_t(Count(mine.data(), mine.size())) * std::int64_t(m.ColumnWords);
    const BitSet candidates = Intersection(m.ColumnsOf(rare), node.Columns);
    bool dominated = false;
    ForEachMember(candidates.data(), candidates.size(), [&](int d) {
      if (dominated || d == c) return;
      const int cost = m.Literals[std::size_t(c)], other = m.Literals[std::size_t(d)];
      if (other > cost) return;
      work += std::int64_t(m.RowWords);
      if (!Within(mine.data(), m.RowsOf(d), m.RowWords)) return;
      if (other < cost || policy.DropsTies()) {
        dominated = true;
      } else if (Intersection(m.RowsOf(d), node.Rows) == mine) {
        node.Twins.push_back({c, d});
        dominated = true;
      }
    });
    if (dominated) {
      Reset(node.Columns, c);
      changed = true;
    }
  });
  budget.Spend(work + 1);
}

// The columns each column stands for: itself and its twins, theirs too.
std::vector<std::vector<int>> Stands(const Node& node, const std::vector<int>& chosen) {
  std::vector<std::vector<int>> stands;
  for (const int c : chosen) {
    std::vector<int> all = {c};
    for (std::size_t i = 0; i < all.size(); ++i)
      for (const auto& [twin, of] : node.Twins)
        if (of == all[i]) all.push_back(twin);
    stands.push_back(std::move(all));
  }
  return stands;
}

}  // namespace

std::int64_t TieSum(std::int64_t x, std::int64_t y) { return Saturated(__int128(x) + y); }
std::int64_t TieProduct(std::int64_t x, std::int64_t y) { return Saturated(__int128(x) * y); }

std::int64_t TwinCount(const Node& node, const std::vector<int>& chosen) {
  std::int64_t count = 1;
  for (const std::vector<int>& all : Stands(node, chosen)) count = TieProduct(count, std::int64_t(all.size()));
  return count;
}

std::vector<std::vector<int>> TwinCovers(const Node& node, const std::vector<int>& chosen, int cap) {
  const std::vector<std::vector<int>> stands = Stands(node, chosen);
  std::vector<std::vector<int>> covers;
  std::vector<std::size_t> wheel(stands.size(), 0);
  while (int(covers.size()) < cap) {
    std::vector<int> cover;
    for (std::size_t i = 0; i < stands.size(); ++i) cover.push_back(stands[i][wheel[i]]);
    covers.push_back(std::move(cover));
    std::size_t i = stands.size();
    while (i > 0 && ++wheel[i - 1] == stands[i - 1].size()) wheel[--i] = 0;
    if (i == 0) break;
  }
  return covers;
}

Node WholeMatrix(const Matrix& m) {
  Node node{BitSet(m.RowWords, 0), BitSet(m.ColumnWords, 0), {}, {}, {}};
  for (int r = 0; r < m.Rows; ++r) Insert(node.Rows, r);
  for (int c = 0; c < m.Columns; ++c) Insert(node.Columns, c);
  return node;
}

void Choose(const Matrix& m, Node& node, int c) {
  node.Chosen.push_back(c);
  node.Spent.Products += 1;
  node.Spent.Literals += m.Literals[std::size_t(c)];
  Reset(node.Columns, c);
  for (std::size_t k = 0; k < m.RowWords; ++k) node.Rows[k] &= ~m.RowsOf(c)[k];
}

bool Reduce(const Matrix& m, Node& node, SearchPolicy policy, Budget& budget) {
  for (bool changed = true; changed && budget.Left >= 0;) {
    changed = false;
    if (!ChooseForced(m, node, changed, budget)) return false;
    DropDominatedRows(m, node, changed, budget);
    DropDominatedColumns(m, node, policy, changed, budget);
  }
  return true;
}

}  // namespace forms
