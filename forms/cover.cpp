#include "forms/cover.h"

#include <algorithm>
#include <numeric>

namespace forms {

Cost CostOf(const std::vector<Cube>& cover) {
  Cost cost{int(cover.size()), 0};
  for (const Cube& c : cover) cost.Literals += LiteralCount(c);
  return cost;
}

namespace {

// Beyond these the core is left to the heuristic.
constexpr std::size_t MaxCoreRows = 4096, MaxCoreColumns = 4096, MaxCoreMinterms = std::size_t{1} << 20;

// Bit sets over the rows or the columns of the core.
using Set = std::vector<std::uint64_t>;

bool Test(const Set& s, int i) { return (s[std::size_t(i) / 64] >> (i % 64)) & 1; }
void Reset(Set& s, int i) { s[std::size_t(i) / 64] &= ~(std::uint64_t{1} << (i % 64)); }
void SetBit(Set& s, int i) { s[std::size_t(i) / 64] |= std::uint64_t{1} << (i % 64); }

bool Within(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
  for (std::size_t i = 0; i < words; ++i)
    if (x[i] & ~y[i]) return false;
  return true;
}

int Count(const std::uint64_t* x, std::size_t words) {
  int n = 0;
  for (std::size_t i = 0; i < words; ++i) n += __builtin_popcountll(x[i]);
  return n;
}

template <class Each>
void ForEachBit(const std::uint64_t* x, std::size_t words, Each each) {
  for (std::size_t i = 0; i < words; ++i)
    for (std::uint64_t b = x[i]; b != 0; b &= b - 1) each(int(i * 64 + std::size_t(__builtin_ctzll(b))));
}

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

// The cyclic core: which columns (primes) cover which rows (classes of
// minterms that the same primes cover), both ways round.
struct Matrix {
  int Rows = 0, Columns = 0;
  std::size_t RowWords = 0, ColumnWords = 0;
  std::vector<std::uint64_t> ColumnsOfRow, RowsOfColumn;
  std::vector<int> Literals;  // of each column

  const std::uint64_t* ColumnsOf(int r) const { return &ColumnsOfRow[std::size_t(r) * ColumnWords]; }
  const std::uint64_t* RowsOf(int c) const { return &RowsOfColumn[std::size_t(c) * RowWords]; }
};

// For each minterm left, the columns that cover it; identical lists kept once.
std::vector<std::vector<int>> DistinctRows(const FunctionBits& f, const Words& left,
                                           const std::vector<Cube>& columns) {
  std::vector<std::uint32_t> rank(left.size());
  std::uint32_t total = 0;
  for (std::size_t w = 0; w < left.size(); ++w) {
    rank[w] = total;
    total += std::uint32_t(__builtin_popcountll(left[w]));
  }
  std::vector<std::vector<int>> rows(total);
  for (std::size_t c = 0; c < columns.size(); ++c)
    ForEachWord(columns[c], f.Count, [&](std::size_t w, std::uint64_t mask) {
      const std::uint64_t bits = left[w] & mask;
      ForEachBit(&bits, 1, [&](int b) {
        rows[rank[w] + std::uint32_t(__builtin_popcountll(left[w] & ((std::uint64_t{1} << b) - 1)))].push_back(
            int(c));
      });
      return true;
    });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

Matrix BuildMatrix(const std::vector<std::vector<int>>& rows, const std::vector<int>& literals) {
  Matrix m;
  m.Rows = int(rows.size());
  m.Columns = int(literals.size());
  m.RowWords = (rows.size() + 63) / 64;
  m.ColumnWords = (literals.size() + 63) / 64;
  m.ColumnsOfRow.assign(rows.size() * m.ColumnWords, 0);
  m.RowsOfColumn.assign(literals.size() * m.RowWords, 0);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const int c : rows[r]) {
      m.ColumnsOfRow[r * m.ColumnWords + std::size_t(c) / 64] |= std::uint64_t{1} << (c % 64);
      m.RowsOfColumn[std::size_t(c) * m.RowWords + r / 64] |= std::uint64_t{1} << (r % 64);
    }
  m.Literals = literals;
  return m;
}

struct Node {
  Set Rows;     // rows still to cover
  Set Columns;  // columns still to choose from
  std::vector<int> Chosen;
  Cost Spent;
};

// Branch and bound over the core. Finding a minimum may drop a column that
// only ties with another; counting the ties drops only columns that are
// strictly worse, and cuts off only nodes that cannot reach the minimum.
class Search {
 public:
  Search(const Matrix& m, Budget& budget) : m_(m), budget_(budget) {}

  Node Root() const {
    Node root{Set(m_.RowWords, 0), Set(m_.ColumnWords, 0), {}, {}};
    for (int r = 0; r < m_.Rows; ++r) SetBit(root.Rows, r);
    for (int c = 0; c < m_.Columns; ++c) SetBit(root.Columns, c);
    return root;
  }

  // The root reduced, with the columns it could not do without chosen;
  // false when the budget ran out.
  bool ReduceRoot(Node& root) {
    counting_ = true;  // drops only what no minimum cover holds
    return Reduce(root);
  }

  // The parts of the node that share no row and no column: each has a
  // minimum cover of its own, and the node's covers are their products.
  std::vector<Node> Parts(const Node& node) const {
    std::vector<Node> parts;
    Set left = node.Rows;
    for (int start = FirstBit(left); start >= 0; start = FirstBit(left)) {
      Node part{Set(m_.RowWords, 0), Set(m_.ColumnWords, 0), {}, {}};
      std::vector<int> todo = {start};
      Reset(left, start);
      SetBit(part.Rows, start);
      while (!todo.empty()) {
        const int r = todo.back();
        todo.pop_back();
        ForEachBit(m_.ColumnsOf(r), m_.ColumnWords, [&](int c) {
          if (!Test(node.Columns, c) || Test(part.Columns, c)) return;
          SetBit(part.Columns, c);
          ForEachBit(m_.RowsOf(c), m_.RowWords, [&](int s) {
            if (!Test(left, s)) return;
            Reset(left, s);
            SetBit(part.Rows, s);
            todo.push_back(s);
          });
        });
      }
      parts.push_back(std::move(part));
    }
    return parts;
  }

  // Finds a minimum of the part below the cost of `start`; true iff the
  // search ended.
  bool FindMinimum(const Node& part, const std::vector<int>& start) {
    best_ = start;
    bestCost_ = ColumnsCost(start);
    counting_ = false;
    exhausted_ = false;
    Visit(part);
    return !exhausted_;
  }

  // Counts the part's covers that cost as much as its minimum, `least`,
  // keeping `cap`.
  bool CountTies(const Node& part, const std::vector<int>& least, int cap) {
    bestCost_ = ColumnsCost(least);
    counting_ = true;
    exhausted_ = false;
    cap_ = cap;
    ties_.clear();
    tieCount_ = 0;
    Visit(part);
    return !exhausted_;
  }

  const std::vector<int>& Best() const { return best_; }
  const std::vector<std::vector<int>>& Ties() const { return ties_; }
  std::int64_t TieCount() const { return tieCount_; }

  // Columns by most rows covered, fewest literals, until every row is.
  std::vector<int> Greedy(Node node) const {
    while (Count(node.Rows.data(), m_.RowWords) > 0) {
      int pick = -1, pickRows = 0;
      ForEachBit(node.Columns.data(), m_.ColumnWords, [&](int c) {
        const int rows = CountAnd(m_.RowsOf(c), node.Rows.data(), m_.RowWords);
        if (rows > pickRows || (rows == pickRows && pick >= 0 && m_.Literals[c] < m_.Literals[pick])) {
          pick = c;
          pickRows = rows;
        }
      });
      Choose(node, pick);
    }
    return Irredundant(node.Chosen);
  }

 private:
  static int FirstBit(const Set& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i]) return int(i * 64 + std::size_t(__builtin_ctzll(s[i])));
    return -1;
  }

  static int CountAnd(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
    int n = 0;
    for (std::size_t i = 0; i < words; ++i) n += __builtin_popcountll(x[i] & y[i]);
    return n;
  }

  Cost ColumnsCost(const std::vector<int>& columns) const {
    Cost cost{int(columns.size()), 0};
    for (const int c : columns) cost.Literals += m_.Literals[c];
    return cost;
  }

  // Drops, latest first, each chosen column whose rows the others cover.
  std::vector<int> Irredundant(std::vector<int> chosen) const {
    for (std::size_t i = chosen.size(); i-- > 0;) {
      Set covered(m_.RowWords, 0);
      for (std::size_t j = 0; j < chosen.size(); ++j)
        if (j != i)
          for (std::size_t k = 0; k < m_.RowWords; ++k) covered[k] |= m_.RowsOf(chosen[j])[k];
      if (Within(m_.RowsOf(chosen[i]), covered.data(), m_.RowWords)) chosen.erase(chosen.begin() + long(i));
    }
    return chosen;
  }

  void Choose(Node& node, int c) const {
    node.Chosen.push_back(c);
    node.Spent.Products += 1;
    node.Spent.Literals += m_.Literals[c];
    Reset(node.Columns, c);
    for (std::size_t k = 0; k < m_.RowWords; ++k) node.Rows[k] &= ~m_.RowsOf(c)[k];
  }

  // What a column offers at this node, or a row can still be covered by.
  Set Offer(const std::uint64_t* of, const Set& within) const {
    Set s(within.size());
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = of[k] & within[k];
    return s;
  }

  bool Spend(std::size_t work) {
    if (!budget_.Spend(std::int64_t(work) + 1)) exhausted_ = true;
    return !exhausted_;
  }

  // A row that only one column covers chooses it. False when a row has none.
  bool ChooseForced(Node& node, bool& changed) {
    bool feasible = true;
    ForEachBit(node.Rows.data(), m_.RowWords, [&](int r) {
      if (!feasible || !Test(node.Rows, r)) return;
      const Set offer = Offer(m_.ColumnsOf(r), node.Columns);
      const int n = Count(offer.data(), offer.size());
      if (n == 0) feasible = false;
      if (n != 1) return;
      ForEachBit(offer.data(), offer.size(), [&](int c) { Choose(node, c); });
      changed = true;
    });
    Spend(std::size_t(m_.Rows) * m_.ColumnWords);
    return feasible;
  }

  // A row whose columns include all of another row's is covered with it.
  void DropDominatedRows(Node& node, bool& changed) {
    std::vector<std::pair<int, Set>> rows;
    ForEachBit(node.Rows.data(), m_.RowWords, [&](int r) { rows.push_back({r, Offer(m_.ColumnsOf(r), node.Columns)}); });
    std::vector<int> size(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) size[i] = Count(rows[i].second.data(), m_.ColumnWords);
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return size[x] < size[y]; });
    std::vector<std::size_t> kept;
    for (const std::size_t i : order) {
      const bool dominated = std::any_of(kept.begin(), kept.end(), [&](std::size_t j) {
        return Within(rows[j].second.data(), rows[i].second.data(), m_.ColumnWords);
      });
      if (dominated) {
        Reset(node.Rows, rows[i].first);
        changed = true;
      } else {
        kept.push_back(i);
      }
    }
    Spend(rows.size() * kept.size() * m_.ColumnWords);
  }

  // A column whose rows another column covers, at lower cost (or at no
  // higher cost while only one minimum is looked for), is never needed.
  void DropDominatedColumns(Node& node, bool& changed) {
    std::vector<std::pair<int, Set>> columns;
    ForEachBit(node.Columns.data(), m_.ColumnWords, [&](int c) {
      Set offer = Offer(m_.RowsOf(c), node.Rows);
      if (Count(offer.data(), offer.size()) == 0) {
        Reset(node.Columns, c);
        changed = true;
      } else {
        columns.push_back({c, std::move(offer)});
      }
    });
    std::vector<int> size(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) size[i] = Count(columns[i].second.data(), m_.RowWords);
    std::vector<std::size_t> order(columns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      if (size[x] != size[y]) return size[x] > size[y];
      return m_.Literals[columns[x].first] < m_.Literals[columns[y].first];
    });
    std::vector<std::size_t> kept;
    for (const std::size_t i : order) {
      const int cost = m_.Literals[columns[i].first];
      const bool dominated = std::any_of(kept.begin(), kept.end(), [&](std::size_t j) {
        const int other = m_.Literals[columns[j].first];
        return (counting_ ? other < cost : other <= cost) &&
               Within(columns[i].second.data(), columns[j].second.data(), m_.RowWords);
      });
      if (dominated) {
        Reset(node.Columns, columns[i].first);
        changed = true;
      } else {
        kept.push_back(i);
      }
    }
    Spend(columns.size() * kept.size() * m_.RowWords);
  }

  bool Reduce(Node& node) {
    for (bool changed = true; changed && !exhausted_;) {
      changed = false;
      if (!ChooseForced(node, changed)) return false;
      DropDominatedRows(node, changed);
      DropDominatedColumns(node, changed);
    }
    return !exhausted_;
  }

  // Rows that share no column each need a column of their own, at least
  // the cheapest of theirs.
  Cost LowerBound(const Node& node) {
    std::vector<std::pair<int, int>> rows;  // (columns, row)
    ForEachBit(node.Rows.data(), m_.RowWords, [&](int r) {
      rows.push_back({CountAnd(m_.ColumnsOf(r), node.Columns.data(), m_.ColumnWords), r});
    });
    std::sort(rows.begin(), rows.end());
    Set used(m_.ColumnWords, 0);
    Cost bound;
    for (const auto& [n, r] : rows) {
      const Set offer = Offer(m_.ColumnsOf(r), node.Columns);
      if (CountAnd(offer.data(), used.data(), used.size()) > 0) continue;
      int cheapest = 1 << 30;
      ForEachBit(offer.data(), offer.size(), [&](int c) { cheapest = std::min(cheapest, m_.Literals[c]); });
      bound.Products += 1;
      bound.Literals += cheapest;
      for (std::size_t k = 0; k < used.size(); ++k) used[k] |= offer[k];
    }
    Spend(rows.size() * m_.ColumnWords);
    return bound;
  }

  void Leaf(const Node& node) {
    if (!counting_) {
      if (node.Spent < bestCost_) {
        best_ = node.Chosen;
        bestCost_ = node.Spent;
      }
      return;
    }
    if (node.Spent != bestCost_) return;
    ++tieCount_;
    if (int(ties_.size()) < cap_) ties_.push_back(node.Chosen);
  }

  // The row with the fewest columns left is branched on: each column in
  // turn, the earlier ones excluded, so that no cover is met twice.
  int BranchRow(const Node& node) const {
    int row = -1, fewest = 1 << 30;
    ForEachBit(node.Rows.data(), m_.RowWords, [&](int r) {
      const int n = CountAnd(m_.ColumnsOf(r), node.Columns.data(), m_.ColumnWords);
      if (n < fewest) {
        fewest = n;
        row = r;
      }
    });
    return row;
  }

  void Visit(Node node) {
    if (!Spend(m_.RowWords + m_.ColumnWords) || !Reduce(node)) return;
    if (Count(node.Rows.data(), m_.RowWords) == 0) {
      Leaf(node);
      return;
    }
    const Cost bound = LowerBound(node);
    const Cost reach{node.Spent.Products + bound.Products, node.Spent.Literals + bound.Literals};
    if (counting_ ? reach > bestCost_ : reach >= bestCost_) return;
    std::vector<int> choices;
    ForEachBit(m_.ColumnsOf(BranchRow(node)), m_.ColumnWords, [&](int c) {
      if (Test(node.Columns, c)) choices.push_back(c);
    });
    std::stable_sort(choices.begin(), choices.end(),
                     [&](int x, int y) { return m_.Literals[x] < m_.Literals[y]; });
    for (const int c : choices) {
      if (exhausted_) return;
      Node child = node;
      Choose(child, c);
      Visit(std::move(child));
      Reset(node.Columns, c);
    }
  }

  const Matrix& m_;
  Budget& budget_;
  std::vector<int> best_;
  Cost bestCost_;
  bool counting_ = false;
  bool exhausted_ = false;
  int cap_ = 0;
  std::vector<std::vector<int>> ties_;
  std::int64_t tieCount_ = 0;
};

// What the search found in one part of the core.
struct PartCovers {
  std::vector<std::vector<int>> Covers;  // Covers[0] the best found
  std::int64_t Ties = 1;
  bool TiesCounted = true;
  bool Proven = true;
};

PartCovers MinimumOfPart(Search& search, const Node& part) {
  PartCovers covers;
  covers.Proven = search.FindMinimum(part, search.Greedy(part));
  covers.Covers = {search.Best()};
  covers.TiesCounted = false;
  return covers;
}

// The ties of a part whose minimum is proven, in the budget that the
// minima of all parts left.
void CountPartTies(Search& search, const Node& part, int cap, PartCovers& covers) {
  covers.TiesCounted = search.CountTies(part, covers.Covers[0], cap);
  if (!search.Ties().empty()) covers.Covers = search.Ties();
  covers.Ties = std::max<std::int64_t>(1, search.TieCount());
}

// Up to `cap` covers, each the chosen columns with one cover of every part,
// in the order of an odometer whose last wheel turns fastest.
std::vector<std::vector<int>> Combined(const std::vector<int>& chosen, const std::vector<PartCovers>& parts,
                                       int cap) {
  std::vector<std::vector<int>> covers;
  std::vector<std::size_t> wheel(parts.size(), 0);
  while (int(covers.size()) < std::max(cap, 1)) {
    std::vector<int> cover = chosen;
    for (std::size_t p = 0; p < parts.size(); ++p)
      cover.insert(cover.end(), parts[p].Covers[wheel[p]].begin(), parts[p].Covers[wheel[p]].end());
    covers.push_back(std::move(cover));
    std::size_t p = parts.size();
    while (p > 0 && ++wheel[p - 1] == parts[p - 1].Covers.size()) wheel[--p] = 0;
    if (p == 0) break;
  }
  return covers;
}

// A cover found without the search: not proven, its ties not counted.
CoveringChoice Unsolved(std::vector<int> chosen) {
  CoveringChoice choice;
  choice.Covers.push_back(std::move(chosen));
  return choice;
}

}  // namespace

std::optional<CoveringChoice> SolveCovering(const CoveringMatrix& problem, int cap, Budget& budget) {
  if (problem.Rows.size() > MaxCoreRows || problem.Literals.size() > MaxCoreColumns) return std::nullopt;
  const Matrix m = BuildMatrix(problem.Rows, problem.Literals);
  Search search(m, budget);
  Node root = search.Root();
  if (!search.ReduceRoot(root)) return Unsolved(search.Greedy(search.Root()));
  const std::vector<Node> nodes = search.Parts(root);
  std::vector<PartCovers> parts;
  CoveringChoice choice;
  choice.Proven = true;
  for (const Node& part : nodes) {
    parts.push_back(MinimumOfPart(search, part));
    choice.Proven = choice.Proven && parts.back().Proven;
  }
  choice.TiesCounted = choice.Proven;
  choice.Ties = 1;
  for (std::size_t p = 0; p < parts.size() && choice.Proven; ++p) {
    CountPartTies(search, nodes[p], cap, parts[p]);
    choice.TiesCounted = choice.TiesCounted && parts[p].TiesCounted;
    // Counts beyond this are told as "at least".
    constexpr std::int64_t MaxCount = std::int64_t{1} << 40;
    choice.Ties = std::min(MaxCount, choice.Ties * parts[p].Ties);
    if (choice.Ties == MaxCount) choice.TiesCounted = false;
  }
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
  std::size_t minterms = 0;
  CoveringMatrix core;
  for (std::size_t i = 0; i < primes.size(); ++i)
    if (!essential[i] && CubeMeets(primes[i], f.Count, left)) {
      columns.push_back(primes[i]);
      core.Literals.push_back(LiteralCount(primes[i]));
      minterms += CountInCube(primes[i], f.Count, left);
    }
  if (columns.size() > MaxCoreColumns || minterms > MaxCoreMinterms) return std::nullopt;
  core.Rows = DistinctRows(f, left, columns);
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
