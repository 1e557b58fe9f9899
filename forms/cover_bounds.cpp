/*
 * Gives the search two ways to shorten its work on a node: a cost that no cover of it can beat,
 * and a split into blocks that can be solved apart. Both look only at the node's live rows and
 * columns, leave the node as it is, and charge the budget once the work is done.
 */
#include "forms/cover_bounds.h"

#include <algorithm>

namespace forms {

Cost LowerBound(const Matrix& m, const Node& node, Budget& budget) {
  std::vector<std::pair<int, int>> rows;  // (columns, row)
  ForEachMember(node.Rows.data(), m.RowWords, [&](int r) {
    rows.push_back({CountAnd(m.ColumnsOf(r), node.Columns.data(), m.ColumnWords), r});
  });
  std::sort(rows.begin(), rows.end());
  BitSet used(m.ColumnWords, 0);
  Cost bound;
  for (const auto& [n, r] : rows) {
    const BitSet offer = Intersection(m.ColumnsOf(r), node.Columns);
    // A row that shares a column with one already counted may be covered by that same column, so
    // it adds nothing. Over columns {0, 1}, {1, 2} and {2, 3} the second row is skipped, and the
    // bound is two products.
    if (Meet(offer.data(), used.data(), used.size())) continue;
    int cheapest = 1 << 30;
    ForEachMember(offer.data(), offer.size(), [&](int c) { cheapest = std::min(cheapest, m.Literals[std::size_t(c)]); });
    bound.Products += 1;
    bound.Literals += cheapest;
    for (std::size_t k = 0; k < used.size(); ++k) used[k] |= offer[k];
  }
  budget.Spend(std::int64_t(rows.size() + 1) * std::int64_t(m.ColumnWords));
  return bound;
}

std::vector<Node> Parts(const Matrix& m, const Node& node, Budget& budget) {
  std::vector<Node> parts;
  BitSet left = node.Rows;
  std::int64_t work = 0;
  for (int start = First(left); start >= 0; start = First(left)) {
    Node part{BitSet(m.RowWords, 0), BitSet(m.ColumnWords, 0), {}, {}, node.Twins};
    std::vector<int> todo = {start};
    // Leaving the set as it is queued, a row is visited once and lands in one part.
    Reset(left, start);
    Insert(part.Rows, start);
    while (!todo.empty()) {
      const int r = todo.back();
      todo.pop_back();
      work += std::int64_t(m.ColumnWords);
      ForEachMember(m.ColumnsOf(r), m.ColumnWords, [&](int c) {
        if (!Test(node.Columns, c) || Test(part.Columns, c)) return;
        Insert(part.Columns, c);
        work += std::int64_t(m.RowWords);
        ForEachMember(m.RowsOf(c), m.RowWords, [&](int s) {
          if (!Test(left, s)) return;
          Reset(left, s);
          Insert(part.Rows, s);
          todo.push_back(s);
        });
      });
    }
    parts.push_back(std::move(part));
  }
  budget.Spend(work + 1);
  return parts;
}

}  // namespace forms
