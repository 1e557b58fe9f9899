#include "forms/shared_covering.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace forms {

namespace {

// The search (SolveCovering) takes matrices of at most this many rows and
// columns (cover.cpp); larger ones are reduced first.
constexpr std::size_t SearchRows = 4096, SearchColumns = 4096;

// Bit sets over rows or columns beyond this many words are not built: the
// dominance reductions are left out.
constexpr std::size_t MaxBitWords = std::size_t{1} << 26;

using Rows = std::vector<std::vector<int>>;

// One bit set per list (a row's columns or a column's rows), over `size`.
class BitSets {
 public:
  BitSets(const Rows& lists, std::size_t size) : words_((size + 63) / 64), bits_(lists.size() * words_, 0) {
    for (std::size_t i = 0; i < lists.size(); ++i)
      for (const int x : lists[i]) bits_[i * words_ + std::size_t(x) / 64] |= std::uint64_t{1} << (x % 64);
  }

  bool Within(std::size_t i, std::size_t j) const {
    for (std::size_t w = 0; w < words_; ++w)
      if (bits_[i * words_ + w] & ~bits_[j * words_ + w]) return false;
    return true;
  }

 private:
  std::size_t words_;
  std::vector<std::uint64_t> bits_;
};

// The rows of each column.
Rows RowsOfColumns(const Rows& rows, std::size_t columns) {
  Rows of(columns);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const int c : rows[r]) of[std::size_t(c)].push_back(int(r));
  return of;
}

std::size_t ColumnsIn(const Rows& rows, std::size_t columns) {
  std::vector<bool> used(columns, false);
  for (const std::vector<int>& row : rows)
    for (const int c : row) used[std::size_t(c)] = true;
  return std::size_t(std::count(used.begin(), used.end(), true));
}

// Rows of one column choose it; the rows a chosen column covers go, and
// rows of the same columns are kept once. False when a row has no column.
bool TakeForced(Rows& rows, std::vector<bool>& chosen) {
  for (const std::vector<int>& row : rows) {
    if (row.empty()) return false;
    if (row.size() == 1) chosen[std::size_t(row[0])] = true;
  }
  std::erase_if(rows, [&](const std::vector<int>& row) {
    return std::any_of(row.begin(), row.end(), [&](int c) { return chosen[std::size_t(c)]; });
  });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return true;
}

// A column whose rows another column covers too, at no more literals, is
// never needed for a minimum (of two alike, the later goes). The other is
// looked for among the columns of the column's row of fewest columns.
bool DropDominatedColumns(Rows& rows, const std::vector<int>& literals) {
  const Rows of = RowsOfColumns(rows, literals.size());
  if (of.size() * (rows.size() / 64 + 1) > MaxBitWords) return false;
  const BitSets bits(of, rows.size());
  std::vector<bool> dropped(of.size(), false);
  for (std::size_t c = 0; c < of.size(); ++c) {
    if (of[c].empty()) continue;
    const int rarest = *std::min_element(of[c].begin(), of[c].end(), [&](int x, int y) {
      return rows[std::size_t(x)].size() < rows[std::size_t(y)].size();
    });
    for (const int d : rows[std::size_t(rarest)]) {
      const std::size_t e = std::size_t(d);
      if (e == c || dropped[e] || literals[e] > literals[c] || of[e].size() < of[c].size()) continue;
      if (of[e].size() == of[c].size() && literals[e] == literals[c] && e > c) continue;
      if (bits.Within(c, e)) {
        dropped[c] = true;
        break;
      }
    }
  }
  bool changed = false;
  for (std::vector<int>& row : rows) changed |= std::erase_if(row, [&](int c) { return dropped[std::size_t(c)]; }) > 0;
  return changed;
}

// A row that holds all the columns of another row is covered with it. The
// other is looked for among the rows whose first column is one of its.
bool DropDominatedRows(Rows& rows, std::size_t columns) {
  if (rows.size() * (columns / 64 + 1) > MaxBitWords) return false;
  const BitSets bits(rows, columns);
  Rows byFirst(columns);
  for (std::size_t r = 0; r < rows.size(); ++r) byFirst[std::size_t(rows[r][0])].push_back(int(r));
  std::vector<bool> dropped(rows.size(), false);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t i = 0; i < rows[r].size() && !dropped[r]; ++i)
      for (const int s : byFirst[std::size_t(rows[r][i])]) {
        const std::size_t t = std::size_t(s);
        if (t == r || dropped[t] || rows[t].size() >= rows[r].size() || !bits.Within(t, r)) continue;
        dropped[r] = true;
        break;
      }
  std::size_t kept = 0;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (!dropped[r]) {
      if (kept != r) rows[kept] = std::move(rows[r]);
      ++kept;
    }
  rows.resize(kept);
  return kept < dropped.size();
}

// The rows' columns numbered anew from 0; column[new] is the old number.
CoveringMatrix Renumbered(Rows rows, const std::vector<int>& literals, std::vector<int>& column) {
  std::vector<int> number(literals.size(), -1);
  CoveringMatrix core;
  for (std::vector<int>& row : rows) {
    for (int& c : row) {
      if (number[std::size_t(c)] < 0) {
        number[std::size_t(c)] = int(column.size());
        column.push_back(c);
        core.Literals.push_back(literals[std::size_t(c)]);
      }
      c = number[std::size_t(c)];
    }
    std::sort(row.begin(), row.end());
  }
  core.Rows = std::move(rows);
  return core;
}

}  // namespace

std::vector<int> GreedyColumns(const CoveringMatrix& m) {
  std::vector<std::vector<int>> rowsOf(m.Literals.size());
  for (std::size_t r = 0; r < m.Rows.size(); ++r)
    for (const int c : m.Rows[r]) rowsOf[std::size_t(c)].push_back(int(r));
  std::vector<int> coveredBy(m.Rows.size(), 0), chosen;
  // Scores only fall as rows get covered: a column whose score, brought
  // up to date, still leads is the best.
  std::priority_queue<std::tuple<int, int, int>> queue;  // (rows left, -literals, column)
  for (std::size_t c = 0; c < rowsOf.size(); ++c) queue.push({int(rowsOf[c].size()), -m.Literals[c], int(c)});
  std::size_t left = m.Rows.size();
  while (left > 0 && !queue.empty()) {
    auto [score, literals, c] = queue.top();
    queue.pop();
    const int now = int(std::count_if(rowsOf[std::size_t(c)].begin(), rowsOf[std::size_t(c)].end(),
                                      [&](int r) { return coveredBy[std::size_t(r)] == 0; }));
    if (now == 0) continue;
    if (now < score) {
      queue.push({now, literals, c});
      continue;
    }
    chosen.push_back(c);
    for (const int r : rowsOf[std::size_t(c)]) left -= coveredBy[std::size_t(r)]++ == 0;
  }
  for (std::size_t i = chosen.size(); i-- > 0;) {
    const std::vector<int>& rows = rowsOf[std::size_t(chosen[i])];
    if (std::all_of(rows.begin(), rows.end(), [&](int r) { return coveredBy[std::size_t(r)] > 1; })) {
      for (const int r : rows) --coveredBy[std::size_t(r)];
      chosen.erase(chosen.begin() + long(i));
    }
  }
  return chosen;
}

std::optional<ChosenColumns> MinimumColumns(Rows rows, const std::vector<int>& literals, Budget& budget) {
  std::vector<bool> chosen(literals.size(), false);
  Rows unreduced;  // after the first choice of the forced columns
  for (bool changed = true; changed;) {
    if (!TakeForced(rows, chosen)) return std::nullopt;
    if (unreduced.empty()) unreduced = rows;
    if (rows.size() <= SearchRows && ColumnsIn(rows, literals.size()) <= SearchColumns) break;
    changed = DropDominatedColumns(rows, literals);
    changed = DropDominatedRows(rows, literals.size()) || changed;
  }
  ChosenColumns cover{{}, true};
  for (std::size_t c = 0; c < chosen.size(); ++c)
    if (chosen[c]) cover.Columns.push_back(int(c));
  if (rows.empty()) return cover;
  std::vector<int> column;
  const CoveringMatrix core = Renumbered(std::move(rows), literals, column);
  const std::optional<CoveringChoice> solved = SolveCovering(core, 1, budget);
  if (!solved) {
    // The dominance reductions leave the greedy choice worse off: it takes
    // the matrix from before them.
    std::vector<int> before;
    const CoveringMatrix whole = Renumbered(std::move(unreduced), literals, before);
    for (const int c : GreedyColumns(whole)) cover.Columns.push_back(before[std::size_t(c)]);
    cover.Proven = false;
    return cover;
  }
  for (const int c : solved->Covers[0]) cover.Columns.push_back(column[std::size_t(c)]);
  cover.Proven = solved->Proven;
  return cover;
}

}  // namespace forms
