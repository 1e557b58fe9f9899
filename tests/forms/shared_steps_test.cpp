// The steps of the shared cover on their own: the multiple-output primes
// both ways against their definition, the covering of a matrix too large
// for the search, and the heuristic finding a shared product.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "forms/shared_covering.h"
#include "forms/shared_heuristic.h"
#include "forms/shared_primes.h"

namespace forms {
namespace {

std::vector<std::uint32_t> MintermsOf(const Cube& c, int count) {
  std::vector<std::uint32_t> minterms;
  for (std::uint32_t m = 0; m < (1u << count); ++m)
    if (Covers(c, m)) minterms.push_back(m);
  return minterms;
}

bool Bit(const Words& set, std::uint32_t m) { return (set[m / 64] >> (m % 64)) & 1; }

// Every cube of `count` inputs.
std::vector<Cube> AllCubes(int count) {
  std::vector<Cube> cubes;
  for (std::uint32_t care = 0; care < (1u << count); ++care)
    for (std::uint32_t ones = care;; ones = (ones - 1) & care) {
      cubes.push_back({care, ones});
      if (ones == 0) break;
    }
  return cubes;
}

// The definition: a cube whose tag no larger cube keeps, and which holds
// an on-set minterm of an output of its tag; in the order of (cube, tag).
std::vector<std::pair<std::uint32_t, std::uint64_t>> PrimesByDefinition(const Outputs& outputs) {
  const std::vector<Cube> cubes = AllCubes(outputs.Count);
  auto tag = [&](const Cube& c) {
    std::uint64_t t = 0;
    for (std::size_t o = 0; o < outputs.Size(); ++o) {
      const std::vector<std::uint32_t> in = MintermsOf(c, outputs.Count);
      if (std::all_of(in.begin(), in.end(), [&](std::uint32_t m) { return Bit(outputs.Upper[o], m); }))
        t |= std::uint64_t{1} << o;
    }
    return t;
  };
  std::vector<std::pair<std::uint32_t, std::uint64_t>> primes;
  for (const Cube& c : cubes) {
    const std::uint64_t t = tag(c);
    bool useful = false;
    for (std::size_t o = 0; o < outputs.Size(); ++o)
      for (const std::uint32_t m : MintermsOf(c, outputs.Count))
        useful = useful || (((t >> o) & 1) && Bit(outputs.On(o), m));
    const bool larger = std::any_of(cubes.begin(), cubes.end(), [&](const Cube& d) {
      const bool contains = (d.Care & ~c.Care) == 0 && (c.Ones & d.Care) == d.Ones && !(d == c);
      return contains && (tag(d) & t) == t;
    });
    if (useful && !larger) primes.push_back({c.Care << 8 | c.Ones, t});
  }
  std::sort(primes.begin(), primes.end());
  return primes;
}

std::vector<std::pair<std::uint32_t, std::uint64_t>> Listed(const std::vector<SharedProduct>& primes) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> listed;
  for (const SharedProduct& p : primes) listed.push_back({p.Product.Care << 8 | p.Product.Ones, p.Outputs[0]});
  std::sort(listed.begin(), listed.end());
  return listed;
}

std::vector<FunctionBits> RandomOutputs(int count, int outputs, std::mt19937_64& random) {
  std::vector<FunctionBits> f;
  for (int o = 0; o < outputs; ++o) {
    const std::uint64_t dontCare = random() & random() & LiveMask(count);
    f.push_back({count, Words{random() & ~dontCare & LiveMask(count)}, Words{dontCare}});
  }
  return f;
}

TEST(SharedPrimes, BothWaysAreTheDefinition) {
  std::mt19937_64 random(28);
  for (int count = 1; count <= 4; ++count)
    for (int outputs = 1; outputs <= 4; ++outputs)
      for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(testing::Message() << count << " inputs, " << outputs << " outputs, trial " << trial);
        const std::vector<FunctionBits> f = RandomOutputs(count, outputs, random);
        const Outputs o = OutputsOf(f);
        const auto expected = PrimesByDefinition(o);
        Budget budget{std::int64_t{1} << 30};
        const std::optional<std::vector<SharedProduct>> table = SharedPrimesByTable(o, budget);
        const std::optional<std::vector<SharedProduct>> closed = SharedPrimesByClosedSets(o, budget);
        ASSERT_TRUE(table && closed);
        EXPECT_EQ(Listed(*table), expected);
        EXPECT_EQ(Listed(*closed), expected);
      }
}

// Both ways of more inputs than the definition is tried on, against each other.
TEST(SharedPrimes, BothWaysAgreeOnLargerOutputs) {
  std::mt19937_64 random(2828);
  for (const int count : {5, 6, 7, 8})
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<FunctionBits> f;
      for (int o = 0; o < 5; ++o) {
        FunctionBits bits{count, Words(WordCount(count)), Words(WordCount(count))};
        for (std::size_t w = 0; w < bits.On.size(); ++w) {
          bits.DontCare[w] = random() & random() & random() & LiveMask(count);
          bits.On[w] = random() & random() & ~bits.DontCare[w] & LiveMask(count);
        }
        f.push_back(std::move(bits));
      }
      SCOPED_TRACE(testing::Message() << count << " inputs, trial " << trial);
      const Outputs o = OutputsOf(f);
      Budget budget{std::int64_t{1} << 30};
      const auto table = SharedPrimesByTable(o, budget);
      const auto closed = SharedPrimesByClosedSets(o, budget);
      ASSERT_TRUE(table && closed);
      EXPECT_EQ(Listed(*table), Listed(*closed));
    }
}

TEST(SharedPrimes, NoneWithoutBudget) {
  std::mt19937_64 random(1);
  const std::vector<FunctionBits> f = RandomOutputs(5, 3, random);
  const Outputs o = OutputsOf(f);
  Budget none{0};
  EXPECT_FALSE(SharedPrimesByTable(o, none));
  Budget little{1};
  EXPECT_FALSE(SharedPrimesByClosedSets(o, little));
}

bool CoversEveryRow(const std::vector<std::vector<int>>& rows, const std::vector<int>& columns) {
  return std::all_of(rows.begin(), rows.end(), [&](const std::vector<int>& row) {
    return std::any_of(row.begin(), row.end(),
                       [&](int c) { return std::find(columns.begin(), columns.end(), c) != columns.end(); });
  });
}

// Each row r of 6000 has a column of its own (5 literals) and one it shares
// with its neighbour (1 literal): the shared columns cover the rest, so
// the matrix shrinks to what the search takes, and the minimum is proven.
TEST(SharedCovering, ReducesAMatrixTooLargeForTheSearch) {
  const int n = 6000;
  std::vector<std::vector<int>> rows;
  std::vector<int> literals(std::size_t(n + n / 2));
  for (int r = 0; r < n; ++r) rows.push_back({r, n + r / 2});
  for (int c = 0; c < n; ++c) literals[std::size_t(c)] = 5;
  for (int c = n; c < n + n / 2; ++c) literals[std::size_t(c)] = 1;
  Budget budget{std::int64_t{1} << 30};
  const std::optional<ChosenColumns> chosen = MinimumColumns(rows, literals, budget);
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->Proven);
  EXPECT_EQ(chosen->Columns.size(), std::size_t(n / 2));
  EXPECT_TRUE(CoversEveryRow(rows, chosen->Columns));
}

// Rows of three columns spread over 5000 columns, nothing dominated: too
// large for the search, covered greedily, every column needed.
TEST(SharedCovering, CoversGreedilyWhatStaysTooLarge) {
  const int n = 5000;
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < 3 * n; ++r) {
    std::vector<int> row = {r % n, (7 * r + 1) % n, (13 * r + 5) % n};
    std::sort(row.begin(), row.end());
    row.erase(std::unique(row.begin(), row.end()), row.end());
    rows.push_back(row);
  }
  const std::vector<int> literals(std::size_t(n), 3);
  Budget budget{std::int64_t{1} << 30};
  const std::optional<ChosenColumns> chosen = MinimumColumns(rows, literals, budget);
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(chosen->Proven);
  EXPECT_TRUE(CoversEveryRow(rows, chosen->Columns));
  // A column is needed where it alone covers a row.
  std::vector<bool> taken(std::size_t(n), false);
  for (const int c : chosen->Columns) taken[std::size_t(c)] = true;
  std::vector<bool> needed(std::size_t(n), false);
  for (const std::vector<int>& row : rows) {
    const auto count = std::count_if(row.begin(), row.end(), [&](int c) { return taken[std::size_t(c)]; });
    for (const int c : row)
      if (count == 1 && taken[std::size_t(c)]) needed[std::size_t(c)] = true;
  }
  for (const int c : chosen->Columns) EXPECT_TRUE(needed[std::size_t(c)]) << "column " << c << " is not needed";
}

TEST(SharedCovering, NothingForARowWithoutColumns) {
  Budget budget{1000};
  EXPECT_FALSE(MinimumColumns({{0}, {}}, {1}, budget));
}

// Outputs 1 at 0, 1, 3 and at 3, 6, 7, whose own minima (a'b' + a'c and
// ab + bc) have four products, and the minimum three: a'b', ab, and a'bc
// serving both. The heuristic finds it from the minterms (0 and 6 grow
// into a'b' and ab, which take in 1 and 7), and from the own minima with
// a'bc beside them (a'c and bc go before the product that serves more).
TEST(SharedHeuristic, KeepsTheProductBothOutputsShare) {
  const std::vector<FunctionBits> f = {{3, Words{0b00001011}, Words{0}}, {3, Words{0b11001000}, Words{0}}};
  const Cube aNotBNot{0b110, 0b000}, aNotC{0b101, 0b001}, bC{0b011, 0b011}, aB{0b110, 0b110}, aNotBC{0b111, 0b011};
  std::vector<SharedProduct> minterms;
  for (const std::uint32_t m : {0u, 1u, 3u, 6u, 7u})
    minterms.push_back({Cube{0b111, m}, OutputSet{m == 3 ? 0b11u : m < 3 ? 0b01u : 0b10u}});
  const std::vector<SharedProduct> ownMinima = {
      {aNotBNot, {0b01}}, {aNotC, {0b01}}, {bC, {0b10}}, {aB, {0b10}}, {aNotBC, {0b11}}};
  for (const std::vector<SharedProduct>& start : {minterms, ownMinima}) {
    SCOPED_TRACE(start.size() == minterms.size() && start[0].Product == minterms[0].Product ? "minterms"
                                                                                            : "own minima");
    Budget budget{std::int64_t{1} << 20};
    std::vector<SharedProduct> improved = ImprovedSharedCover(OutputsOf(f), start, budget);
    std::sort(improved.begin(), improved.end(),
              [](const SharedProduct& x, const SharedProduct& y) { return CubeBefore(x.Product, y.Product); });
    ASSERT_EQ(improved.size(), 3u);
    EXPECT_EQ(improved[0].Product, aNotBNot);
    EXPECT_EQ(improved[0].Outputs, OutputSet{0b01});
    EXPECT_EQ(improved[1].Product, aB);
    EXPECT_EQ(improved[1].Outputs, OutputSet{0b10});
    EXPECT_EQ(improved[2].Product, aNotBC);
    EXPECT_EQ(improved[2].Outputs, OutputSet{0b11});
  }
}

}  // namespace
}  // namespace forms
