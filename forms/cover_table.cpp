#include "forms/cover_table.h"

#include <algorithm>

#include "forms/cover_matrix.h"

namespace forms {

namespace {

// The cube holds all of the region.
bool Contains(const Cube& c, const Cube& region) {
  return (c.Care & region.Care) == c.Care && (region.Ones & c.Care) == c.Ones;
}

class TableSplitter {
 public:
  TableSplitter(int count, const Words& left, const std::vector<Cube>& columns, Budget& budget)
      : count_(count), left_(left), columns_(columns), budget_(budget), byFirst_(columns.size()) {}

  // The rows within `region`, whose meeting columns are `meeting`.
  void Split(const Cube& region, const std::vector<int>& meeting) {
    if (!budget_.Spend(std::int64_t(meeting.size() + WordsOf(region))) || meeting.empty()) return;
    if (!CubeMeets(region, count_, left_)) return;
    std::vector<int> whole;
    for (const int c : meeting)
      if (Contains(columns_[std::size_t(c)], region)) whole.push_back(c);
    if (HoldsFoundRow(whole)) return;
    if (whole.size() == meeting.size()) {
      Record(whole);
      return;
    }
    const std::uint32_t bit = SplitBit(region, meeting);
    std::vector<int> low, high;
    for (const int c : meeting) {
      const Cube& cube = columns_[std::size_t(c)];
      if (!(cube.Care & bit) || !(cube.Ones & bit)) low.push_back(c);
      if (!(cube.Care & bit) || (cube.Ones & bit)) high.push_back(c);
    }
    const Cube lowRegion{region.Care | bit, region.Ones}, highRegion{region.Care | bit, region.Ones | bit};
    // The side with fewer columns first: its rows are likely the smaller,
    // and they cut off more of the other side.
    if (low.size() <= high.size()) {
      Split(lowRegion, low);
      Split(highRegion, high);
    } else {
      Split(highRegion, high);
      Split(lowRegion, low);
    }
  }

  std::vector<std::vector<int>> TakeRows() { return std::move(rows_); }

 private:
  std::size_t WordsOf(const Cube& c) const {
    const int low = count_ < 6 ? count_ : 6;
    return std::size_t{1} << (count_ - low - __builtin_popcount(c.Care >> low));
  }

  // The free variable that the most meeting columns name, not all of them
  // holding the region.
  std::uint32_t SplitBit(const Cube& region, const std::vector<int>& meeting) const {
    std::vector<int> named(std::size_t(count_), 0);
    for (const int c : meeting) {
      const std::uint32_t free = columns_[std::size_t(c)].Care & ~region.Care;
      for (std::uint32_t b = free; b != 0; b &= b - 1) ++named[std::size_t(__builtin_ctz(b))];
    }
    return std::uint32_t{1} << (std::max_element(named.begin(), named.end()) - named.begin());
  }

  // Some row found before has all its columns among `whole`; rows are
  // filed under their first column.
  bool HoldsFoundRow(const std::vector<int>& whole) {
    if (whole.empty()) return false;
    for (const int c : whole)
      for (const std::size_t r : byFirst_[std::size_t(c)]) {
        budget_.Spend(std::int64_t(rows_[r].size()));
        if (std::includes(whole.begin(), whole.end(), rows_[r].begin(), rows_[r].end())) return true;
      }
    return false;
  }

  void Record(const std::vector<int>& row) {
    byFirst_[std::size_t(row.front())].push_back(rows_.size());
    rows_.push_back(row);
  }

  int count_;
  const Words& left_;
  const std::vector<Cube>& columns_;
  Budget& budget_;
  std::vector<std::vector<int>> rows_;
  std::vector<std::vector<std::size_t>> byFirst_;
};

}  // namespace

std::optional<std::vector<std::vector<int>>> TableRows(int count, const Words& left, const std::vector<Cube>& columns,
                                                       Budget& budget) {
  TableSplitter splitter(count, left, columns, budget);
  std::vector<int> all(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) all[c] = int(c);
  splitter.Split(Cube{}, all);
  if (budget.Left < 0) return std::nullopt;
  return splitter.TakeRows();
}

}  // namespace forms
