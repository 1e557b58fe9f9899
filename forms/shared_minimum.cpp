// The minimal shared sum of products of several outputs.
//
// Exact: the multiple-output prime implicants (shared_primes.h) and a
// minimum cover of the rows (output, on-set minterm) by them
// (shared_covering.h), each column one product that any output of its tag
// may use. Where that cannot finish within its half of the budget (the
// search within a bound of its own, by the size of its matrix): the
// heuristic (shared_heuristic.h) from each output's own cover merged (its
// minimum, for few inputs), from the search's best cover and from the
// minterms, the best kept; so, for few inputs, never worse than the merged
// own minima. Either way each output then uses only the products it needs.

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

#include "forms/heuristic.h"
#include "forms/minimal.h"
#include "forms/shared_cover.h"
#include "forms/shared_covering.h"
#include "forms/shared_heuristic.h"
#include "forms/shared_primes.h"

namespace forms {

namespace {

// Beyond these the exact method is left: the rows (output, minterm) and
// the entries of their lists.
constexpr std::size_t MaxRows = std::size_t{1} << 20, MaxEntries = std::size_t{1} << 24;
// Threads for the outputs' own minima at most: each holds a few copies of
// its output's words.
constexpr std::size_t MaxThreads = 8;
// The heuristic also starts from the minterms where there are no more;
// and from its start with as many meets of two products more, at most.
constexpr std::size_t MaxMintermStart = 4096;
constexpr std::size_t MaxMeets = 2048;
// The covering search's work for each entry of the matrix, and in all, at
// most (a sixteenth of the exact method's share): one that needs more seldom
// finishes at all, and the heuristic then does as well in a small part of
// the time.
constexpr std::int64_t SearchWorkPerEntry = std::int64_t{1} << 16;
constexpr std::int64_t MostSearchWork = SharedBudget / 32;
// Each of the heuristic's later starts may take this many times the work
// of its first: where one takes far more it seldom does better.
constexpr std::int64_t LaterStartWork = 3;
// Each output's own minimum, as the heuristic's start, up to this many
// inputs, where it is cheap; beyond, where it can take seconds, the
// output's own heuristic cover within this work, as Espresso starts from a
// cover and not from minima.
constexpr int MaxOwnMinimumInputs = 8;
constexpr std::int64_t OwnCoverWork = std::int64_t{1} << 24;

// Calls each(row) for each on-set minterm of output o that c holds, `row`
// the minterm's rank among the output's on-set minterms plus `first`.
template <class Each>
void ForEachRow(const Cube& c, int count, const Words& on, const std::vector<std::uint32_t>& rank, std::size_t first,
                Each each) {
  ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) {
    for (std::uint64_t bits = on[w] & mask; bits != 0; bits &= bits - 1) {
      const int b = __builtin_ctzll(bits);
      each(first + rank[w] + std::size_t(__builtin_popcountll(on[w] & ((std::uint64_t{1} << b) - 1))));
    }
    return true;
  });
}

// For each row (output, on-set minterm), the columns that cover it; nothing
// when there are too many.
std::optional<std::vector<std::vector<int>>> RowsOf(const Outputs& outputs, const std::vector<SharedProduct>& columns) {
  std::size_t total = 0;
  for (std::size_t o = 0; o < outputs.Size(); ++o)
    for (const std::uint64_t w : outputs.On(o)) total += std::size_t(__builtin_popcountll(w));
  if (total > MaxRows) return std::nullopt;
  std::vector<std::size_t> first(outputs.Size());
  std::vector<std::vector<std::uint32_t>> rank(outputs.Size(), std::vector<std::uint32_t>(outputs.Words));
  for (std::size_t o = 0, before = 0; o < outputs.Size(); ++o) {
    first[o] = before;
    std::uint32_t inOutput = 0;
    for (std::size_t w = 0; w < outputs.Words; ++w) {
      rank[o][w] = inOutput;
      inOutput += std::uint32_t(__builtin_popcountll(outputs.On(o)[w]));
    }
    before += inOutput;
  }
  std::vector<std::vector<int>> rows(total);
  std::size_t entries = 0;
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (std::size_t o = 0; o < outputs.Size(); ++o) {
      if (!Has(columns[c].Outputs, o)) continue;
      ForEachRow(columns[c].Product, outputs.Count, outputs.On(o), rank[o], first[o], [&](std::size_t r) {
        rows[r].push_back(int(c));
        ++entries;
      });
      if (entries > MaxEntries) return std::nullopt;
    }
  return rows;
}

// The minterms of `on` within c that `others` (of which only those meeting
// c count) leave uncovered: none means c is not needed there.
bool CoveredByOthers(const Cube& c, int count, const Words& on, const std::vector<Cube>& others) {
  const int low = count < 6 ? count : 6;
  std::vector<Cube> meeting;
  for (const Cube& q : others)
    if (((q.Ones ^ c.Ones) & q.Care & c.Care) == 0) meeting.push_back(q);
  return ForEachWord(c, count, [&](std::size_t w, std::uint64_t mask) {
    std::uint64_t left = on[w] & mask;
    for (const Cube& q : meeting) {
      if (left == 0) break;
      if ((std::uint32_t(w) & (q.Care >> low)) == (q.Ones >> low)) left &= ~InWordMask(q, count);
    }
    return left == 0;
  });
}

// The products each output can use: within its on-set and don't-cares, and
// holding a minterm of its on-set.
std::vector<std::vector<int>> Usable(const Outputs& outputs, const std::vector<SharedProduct>& products) {
  std::vector<std::vector<int>> usable(outputs.Size());
  for (std::size_t p = 0; p < products.size(); ++p)
    for (std::size_t o = 0; o < outputs.Size(); ++o)
      if (Has(products[p].Outputs, o) && CubeMeets(products[p].Product, outputs.Count, outputs.On(o)))
        usable[o].push_back(int(p));
  return usable;
}

// Whether output o's on-set minterms in product p are covered by the other
// products of `uses` not dropped.
bool NotNeededBy(const Outputs& outputs, std::size_t o, const std::vector<SharedProduct>& products,
                 const std::vector<int>& uses, const std::vector<bool>& dropped, int p) {
  std::vector<Cube> others;
  for (const int q : uses)
    if (q != p && !dropped[std::size_t(q)]) others.push_back(products[std::size_t(q)].Product);
  return CoveredByOthers(products[std::size_t(p)].Product, outputs.Count, outputs.On(o), others);
}

// Drops, most literals first, each product that every output using it can
// do without; the cover stays a cover and costs no more.
std::vector<bool> RedundantProducts(const Outputs& outputs, const std::vector<SharedProduct>& products,
                                    const std::vector<std::vector<int>>& usable) {
  std::vector<std::vector<std::size_t>> usedBy(products.size());
  for (std::size_t o = 0; o < outputs.Size(); ++o)
    for (const int p : usable[o]) usedBy[std::size_t(p)].push_back(o);
  std::vector<std::size_t> order(products.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return LiteralCount(products[x].Product) > LiteralCount(products[y].Product);
  });
  std::vector<bool> dropped(products.size(), false);
  for (const std::size_t p : order)
    dropped[p] = std::all_of(usedBy[p].begin(), usedBy[p].end(), [&](std::size_t o) {
      return NotNeededBy(outputs, o, products, usable[o], dropped, int(p));
    });
  return dropped;
}

// The shared cover of the products: each output uses those it can, less
// those its others make redundant for it; products no output needs go.
SharedCover Assembled(const Outputs& outputs, std::vector<SharedProduct> products) {
  std::sort(products.begin(), products.end(),
            [](const SharedProduct& x, const SharedProduct& y) { return CubeBefore(x.Product, y.Product); });
  std::vector<std::vector<int>> usable = Usable(outputs, products);
  const std::vector<bool> dropped = RedundantProducts(outputs, products, usable);
  std::vector<int> number(products.size(), -1);
  SharedCover cover;
  cover.Count = outputs.Count;
  for (std::size_t p = 0; p < products.size(); ++p)
    if (!dropped[p]) {
      number[p] = int(cover.Products.size());
      cover.Products.push_back(products[p].Product);
    }
  for (std::size_t o = 0; o < outputs.Size(); ++o) {
    std::vector<int>& uses = usable[o];
    std::erase_if(uses, [&](int p) { return dropped[std::size_t(p)]; });
    std::vector<bool> gone(products.size(), false);
    for (std::size_t i = uses.size(); i-- > 0;)
      gone[std::size_t(uses[i])] = NotNeededBy(outputs, o, products, uses, gone, uses[i]);
    std::vector<int> kept;
    for (const int p : uses)
      if (!gone[std::size_t(p)]) kept.push_back(number[std::size_t(p)]);
    cover.Uses.push_back(std::move(kept));
  }
  return cover;
}

Cost SharedCost(const SharedCover& cover) { return CostOf(cover.Products); }

Cost ProductsCost(const std::vector<SharedProduct>& products) {
  Cost cost{int(products.size()), 0};
  for (const SharedProduct& p : products) cost.Literals += LiteralCount(p.Product);
  return cost;
}

// The cover given where one would take more than MaxSharedProducts products.
SharedCover TooLarge(const Outputs& outputs) {
  return SharedCover{outputs.Count, {}, std::vector<std::vector<int>>(outputs.Size()), false};
}

// The exact minimum, or nothing when it is too large for the budget or to
// be given (then `tooLarge` is set); a cover not proven when the search ran
// out.
std::optional<SharedCover> Exact(const Outputs& outputs, Budget& budget, bool& tooLarge) {
  const std::optional<std::vector<SharedProduct>> primes = SharedPrimes(outputs, budget);
  if (!primes) return std::nullopt;
  const std::optional<std::vector<std::vector<int>>> rows = RowsOf(outputs, *primes);
  if (!rows) return std::nullopt;
  std::vector<int> literals;
  for (const SharedProduct& p : *primes) literals.push_back(LiteralCount(p.Product));
  std::size_t entries = 0;
  for (const std::vector<int>& row : *rows) entries += row.size();
  Budget search{std::min({budget.Left, SearchWorkPerEntry * std::int64_t(entries), MostSearchWork})};
  budget.Left -= search.Left;
  const std::optional<ChosenColumns> columns = MinimumColumns(*rows, literals, search);
  budget.Left += std::max<std::int64_t>(search.Left, 0);
  if (!columns) return std::nullopt;
  // More than a cover can be given with, and too many to assemble.
  if (columns->Columns.size() > MaxSharedProducts) {
    tooLarge = columns->Proven;
    return std::nullopt;
  }
  std::vector<SharedProduct> chosen;
  for (const int c : columns->Columns) chosen.push_back((*primes)[std::size_t(c)]);
  SharedCover cover = Assembled(outputs, std::move(chosen));
  cover.Proven = columns->Proven;
  return cover;
}

// An output's own minimal sum of products, or beyond MaxOwnMinimumInputs
// its own heuristic cover; nothing where it has more than MaxProducts
// products (or its heuristic cover more than twice MaxSharedProducts, too
// many to start from).
std::optional<std::vector<Cube>> OwnMinimum(const FunctionBits& f) {
  if (f.Count > MaxOwnMinimumInputs) {
    Budget budget{OwnCoverWork};
    return HeuristicCover(f, {}, 2 * MaxSharedProducts, budget);
  }
  MinimalForm form = MinimalFormOf(f, FormKind::SumOfProducts, 1);
  if (form.Forms.empty()) return std::nullopt;
  return std::move(form.Forms[0]);
}

// Each output's own minimum, the outputs shared out among as many threads
// as there are cores, up to MaxThreads (a thread that cannot start leaves
// its share to the others). The page's build has no threads.
std::vector<std::optional<std::vector<Cube>>> OwnMinima(const Outputs& outputs) {
  std::vector<std::optional<std::vector<Cube>>> own(outputs.Size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t o; (o = next++) < own.size();) own[o] = OwnMinimum((*outputs.Functions)[o]);
  };
  std::vector<std::thread> started;
#ifndef __EMSCRIPTEN__
  const std::size_t threads =
      std::min<std::size_t>({own.size(), std::max(1u, std::thread::hardware_concurrency()), MaxThreads});
  for (std::size_t t = 1; t < threads; ++t) try {
      started.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
#endif
  work();
  for (std::thread& t : started) t.join();
  return own;
}

// Each output's own minimal cover, merged: each product serving every
// output that holds it. Nothing where an output's cover is too large.
std::optional<std::vector<SharedProduct>> MergedMinima(const Outputs& outputs) {
  std::vector<SharedProduct> products;
  for (const std::optional<std::vector<Cube>>& own : OwnMinima(outputs)) {
    if (!own) return std::nullopt;
    for (const Cube& c : *own)
      if (std::none_of(products.begin(), products.end(), [&](const SharedProduct& p) { return p.Product == c; }))
        products.push_back({c, TagOf(c, outputs)});
  }
  return products;
}

std::vector<SharedProduct> ProductsOf(const Outputs& outputs, const SharedCover& cover) {
  std::vector<SharedProduct> products;
  for (const Cube& c : cover.Products) products.push_back({c, TagOf(c, outputs)});
  return products;
}

// The on-set minterms of any output, each serving the outputs it is 1 in;
// nothing when there are more than `most`.
std::optional<std::vector<SharedProduct>> MintermCover(const Outputs& outputs, std::size_t most) {
  Words any(outputs.Words, 0);
  for (std::size_t o = 0; o < outputs.Size(); ++o)
    for (std::size_t w = 0; w < any.size(); ++w) any[w] |= outputs.On(o)[w];
  std::size_t n = 0;
  for (const std::uint64_t w : any) n += std::size_t(__builtin_popcountll(w));
  if (n > most) return std::nullopt;
  std::vector<SharedProduct> cover;
  const std::uint32_t all = outputs.Count == 0 ? 0 : (std::uint32_t{1} << outputs.Count) - 1;
  ForEachMinterm(any, [&](std::uint32_t m) {
    OutputSet in = outputs.NoOutputs();
    for (std::size_t o = 0; o < outputs.Size(); ++o)
      if ((outputs.On(o)[m / 64] >> (m % 64)) & 1) Add(in, o);
    cover.push_back({Cube{all, m}, std::move(in)});
  });
  return cover;
}

// The products, and beside them where two of them serve other outputs and
// meet, the product of both, for the outputs that hold it: a product that
// the outputs' own minima do not have but might share. At most MaxMeets.
std::vector<SharedProduct> WithMeets(const std::vector<SharedProduct>& products, const Outputs& outputs) {
  std::vector<SharedProduct> with = products;
  for (std::size_t i = 0; i < products.size() && with.size() < products.size() + MaxMeets; ++i)
    for (std::size_t j = i + 1; j < products.size() && with.size() < products.size() + MaxMeets; ++j) {
      const Cube& p = products[i].Product;
      const Cube& q = products[j].Product;
      if (((p.Ones ^ q.Ones) & p.Care & q.Care) != 0 || products[i].Outputs == products[j].Outputs) continue;
      const Cube both{p.Care | q.Care, p.Ones | q.Ones};
      with.push_back({both, TagOf(both, outputs)});
    }
  return with;
}

// The better of `best` and `start` improved within `most` of the budget.
void ImproveWithin(const Outputs& outputs, std::vector<SharedProduct> start, std::int64_t most, Budget& budget,
                   std::vector<SharedProduct>& best) {
  Budget bounded{std::min(budget.Left, most)};
  budget.Left -= bounded.Left;
  std::vector<SharedProduct> other = ImprovedSharedCover(outputs, std::move(start), bounded);
  budget.Left += std::max<std::int64_t>(bounded.Left, 0);
  if (ProductsCost(other) < ProductsCost(best)) best = std::move(other);
}

// The heuristic's cover: the best of the improved merged minima (alone and
// with their meets), the improved minterms and the search's best cover
// (when there is one), the later starts each within a few times the work
// of the first.
// Nothing where that cover would be too large to be given; a start of
// more than twice MaxSharedProducts products is too many to improve.
std::optional<SharedCover> Heuristic(const Outputs& outputs, const std::optional<SharedCover>& found, Budget& budget) {
  std::optional<std::vector<SharedProduct>> merged = MergedMinima(outputs);
  if (!merged) return std::nullopt;
  std::vector<SharedProduct> start = std::move(*merged);
  if (start.size() > 2 * MaxSharedProducts) return std::nullopt;
  std::vector<SharedProduct> withMeets = WithMeets(start, outputs);
  const std::int64_t before = budget.Left;
  std::vector<SharedProduct> best = ImprovedSharedCover(outputs, std::move(start), budget);
  const std::int64_t later = LaterStartWork * std::max<std::int64_t>(before - budget.Left, 1);
  ImproveWithin(outputs, std::move(withMeets), later, budget, best);
  if (std::optional<std::vector<SharedProduct>> minterms = MintermCover(outputs, MaxMintermStart))
    ImproveWithin(outputs, std::move(*minterms), later, budget, best);
  if (found) ImproveWithin(outputs, ProductsOf(outputs, *found), later, budget, best);
  if (best.size() > MaxSharedProducts) return std::nullopt;
  std::vector<SharedProduct> improved;
  for (SharedProduct& p : best) improved.push_back({p.Product, TagOf(p.Product, outputs)});
  return Assembled(outputs, std::move(improved));
}

}  // namespace

SharedCover SharedMinimum(const std::vector<FunctionBits>& functions, Budget& budget) {
  if (functions.empty()) return SharedCover{0, {}, {}, true};
  const Outputs outputs = OutputsOf(functions);
  // Half the budget for the exact method; what it leaves, for the heuristic.
  Budget exactBudget{budget.Left / 2};
  budget.Left -= exactBudget.Left;
  bool tooLarge = false;
  std::optional<SharedCover> exact = Exact(outputs, exactBudget, tooLarge);
  budget.Left += std::max<std::int64_t>(exactBudget.Left, 0);
  if (tooLarge) return TooLarge(outputs);
  if (exact && exact->Proven) return std::move(*exact);
  std::optional<SharedCover> heuristic = Heuristic(outputs, exact, budget);
  if (exact && (!heuristic || SharedCost(*exact) <= SharedCost(*heuristic))) return std::move(*exact);
  if (!heuristic) return TooLarge(outputs);
  heuristic->Proven = false;
  return std::move(*heuristic);
}

}  // namespace forms
