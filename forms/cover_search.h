#pragma once
// Branch and bound over a covering matrix (Brayton et al., "Logic
// Minimization Algorithms for VLSI Synthesis", 1984, sec. 4.3; Rudell,
// "Logic Synthesis for VLSI Design", 1989, ch. 3): each node is reduced,
// cut off by its lower bound, split into its independent parts, and
// otherwise branched on the row with the fewest columns, each column in
// turn with the earlier ones excluded, so that no cover is met twice.

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/cover_bounds.h"

namespace forms {


class CoverSearch {
 public:
  CoverSearch(const Matrix& m, Budget& budget) : m_(m), budget_(budget) {}

  // A cheapest cover of the node (its chosen columns and the rest) that
  // costs less than `ceiling` in all; nothing when there is none. Once the
  // budget has run out (Exhausted()), the best found so far, if any.
  std::optional<std::vector<int>> Minimum(Node node, Cost ceiling);

  // The node's covers that cost `target` in all, counted up to
  // MaxTieCount, and the first `cap` of them. A count cut short by the
  // budget is a lower bound.
  struct Tally {
    std::int64_t Count = 0;
    std::vector<std::vector<int>> Covers;
  };
  Tally Ties(Node node, Cost target, int cap);

  // A cover, not always a cheapest: the column that covers the most rows
  // left, the cheapest of those, until every row is covered; then each
  // column the others make redundant is dropped.
  std::vector<int> Greedy(Node node);

  bool Exhausted() const { return budget_.Left < 0; }

 private:
  bool Spend(std::int64_t work) { return budget_.Spend(work + 1); }
  std::optional<std::vector<std::vector<int>>> PartMinima(const Node& node, const std::vector<Node>& parts,
                                                          Cost ceiling);
  std::optional<std::vector<int>> MinimumOfParts(const Node& node, const std::vector<Node>& parts, Cost ceiling);
  Tally TiesOfParts(const Node& node, const std::vector<Node>& parts, Cost target, int cap);
  int BranchRow(const Node& node) const;
  std::vector<int> Branches(const Node& node) const;
  std::vector<int> Irredundant(std::vector<int> chosen);

  const Matrix& m_;
  Budget& budget_;
};

// The cost of a set of columns.
Cost CostOfColumns(const Matrix& m, const std::vector<int>& columns);

}  // namespace forms
