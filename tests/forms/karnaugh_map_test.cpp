/*
 * Checks the layout of a Karnaugh map and the way a cube of its variables is cut into rectangles
 * and named. The layout is compared with written-out Gray-code labels, then with the property that
 * neighbours differ in one variable. Groups are compared with rectangles written by hand, then
 * random cubes are checked by counting cells. Both halves meet in MintermAt, which turns a cell
 * back into its assignment, so a wrong layout would also upset the group checks that go through
 * it.
 */
#include "forms/karnaugh_map.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "forms/map_cases.h"

namespace {

using forms::Cell;
using forms::KarnaughMap;
using forms::MapOf;
using forms::MintermAt;
using forms::Piece;
using mapcases::CubeOf;

// The axes as a textbook prints them, and which variables each axis takes.
const std::vector<std::string> GrayOrder[] = {{""}, {"0", "1"}, {"00", "01", "11", "10"}};

// The three axis counts add up to count, and none may pass 2, since each is used as an index into
// GrayOrder.
struct Axes {
  int count;
  int mapVariables, rowVariables, columnVariables;
};

// A single variable is left out here and has its own test below.
constexpr Axes Layouts[] = {
    {2, 0, 1, 1},  // a | b
    {3, 0, 1, 2},  // a | bc
    {4, 0, 2, 2},  // ab | cd
    {5, 1, 2, 2},  // a: two maps of bc | de
    {6, 2, 2, 2},  // ab: four maps of cd | ef
};

TEST(KarnaughMap, EachCellIsTheMintermOfItsMapRowAndColumnLabelsInGrayOrder) {
  for (const Axes& axes : Layouts) {
    SCOPED_TRACE(axes.count);
    const KarnaughMap map = MapOf(axes.count);
    // Indexed by the number of variables on the axis. With none, the one label is empty: a single
    // map that adds no digits.
    const auto& maps = GrayOrder[axes.mapVariables];
    const auto& rows = GrayOrder[axes.rowVariables];
    const auto& columns = GrayOrder[axes.columnVariables];
    // These must stop the test on a mismatch, because the loops below index the label lists by the
    // map's own sizes.
    ASSERT_EQ(map.Maps(), int(maps.size()));
    ASSERT_EQ(map.Rows(), int(rows.size()));
    ASSERT_EQ(map.Columns(), int(columns.size()));
    for (int k = 0; k < map.Maps(); ++k)
      for (int i = 0; i < map.Rows(); ++i)
        for (int j = 0; j < map.Columns(); ++j) {
          // The labels joined in the order map, row, column are the minterm in binary. With five
          // variables, map 1, row 2, column 3 gives "1" "11" "10", which is 11110, or 30.
          const std::string digits = maps[std::size_t(k)] + rows[std::size_t(i)] + columns[std::size_t(j)];
          const Cell cell{k, i, j};
          EXPECT_EQ(MintermAt(map, cell), std::stoul(digits, nullptr, 2)) << k << " " << i << " " << j;
          EXPECT_EQ(forms::CellOf(map, MintermAt(map, cell)), cell);
          EXPECT_EQ(forms::AxisDigits(map.ColumnBits, j), columns[std::size_t(j)]);
        }
  }
}

TEST(KarnaughMap, TheFourVariableMapIsTheTextbooksNumbering) {
  // Rows and columns both run 00, 01, 11, 10, so the row starting at 12 stands before the one
  // starting at 8.
  constexpr std::uint32_t Textbook[4][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {12, 13, 15, 14}, {8, 9, 11, 10}};
  const KarnaughMap map = MapOf(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(MintermAt(map, {0, i, j}), Textbook[i][j]);
}

TEST(KarnaughMap, OneVariableIsOneRowOfTwoCells) {
  const KarnaughMap map = MapOf(1);
  EXPECT_EQ(map.Maps() * map.Rows() * map.Columns(), 2);
  EXPECT_EQ(MintermAt(map, {0, 0, 1}), 1u);
}

// The cells next to one on the map: left, right, up and down, round the
// edges, and the same cell of the neighbouring maps, round the ends.
std::set<std::uint32_t> Neighbours(const KarnaughMap& map, const Cell& c) {
  // Adding size first keeps the remainder from going negative: from 0 back by one on an axis of 4
  // is (0 - 1 + 4) % 4 = 3.
  const auto step = [](int i, int d, int size) { return (i + d + size) % size; };
  // On an axis of two, both steps reach the same cell; the set keeps it once.
  std::set<std::uint32_t> next;
  for (int d : {-1, 1}) {
    next.insert(MintermAt(map, {step(c.Map, d, map.Maps()), c.Row, c.Column}));
    next.insert(MintermAt(map, {c.Map, step(c.Row, d, map.Rows()), c.Column}));
    next.insert(MintermAt(map, {c.Map, c.Row, step(c.Column, d, map.Columns())}));
  }
  // An axis of one cell steps back onto the cell itself, which is no neighbour.
  next.erase(MintermAt(map, c));
  return next;
}

// What makes a map a Karnaugh map: neighbouring cells are exactly the
// assignments one variable apart.
TEST(KarnaughMap, NeighbouringCellsAreExactlyTheAssignmentsOneVariableApart) {
  for (int count = 1; count <= forms::MaxMapVariables; ++count) {
    const KarnaughMap map = MapOf(count);
    for (std::uint32_t m = 0; m < (1u << count); ++m) {
      std::set<std::uint32_t> oneApart;
      // Flipping one bit changes one variable. Minterm 0 of four variables gives 1, 2, 4 and 8.
      for (int b = 0; b < count; ++b) oneApart.insert(m ^ (1u << b));
      EXPECT_EQ(Neighbours(map, forms::CellOf(map, m)), oneApart) << count << " variables, minterm " << m;
    }
  }
}

// The product has a character per variable, so its length also picks the map. Pieces are compared
// in order: by map, then row, then column. An axis covered whole has no open sides, as in "----",
// and a group spanning several maps has pieces on each, with no flag for that.
struct GroupCase {
  const char* product;
  std::vector<Piece> pieces;
};

// Piece{map, row, rows, column, columns, open top, bottom, left, right}
const GroupCase GroupCases[] = {
    {"----", {{0, 0, 4, 0, 4}}},
    {"--1-", {{0, 0, 4, 2, 2}}},
    {"---0", {{0, 0, 4, 0, 1, false, false, true, false}, {0, 0, 4, 3, 1, false, false, false, true}}},
    {"0---", {{0, 0, 2, 0, 4}}},
    {"-0--", {{0, 0, 1, 0, 4, true, false, false, false}, {0, 3, 1, 0, 4, false, true, false, false}}},
    {"-0-0",
     {{0, 0, 1, 0, 1, true, false, true, false},
      {0, 0, 1, 3, 1, true, false, false, true},
      {0, 3, 1, 0, 1, false, true, true, false},
      {0, 3, 1, 3, 1, false, true, false, true}}},
    {"-1-1", {{0, 1, 2, 1, 2}}},
    {"1011", {{0, 3, 1, 2, 1}}},
    {"--0", {{0, 0, 2, 0, 1, false, false, true, false}, {0, 0, 2, 3, 1, false, false, false, true}}},
    {"1-", {{0, 1, 1, 0, 2}}},
    {"0", {{0, 0, 1, 0, 1}}},
    {"--0-1", {{0, 0, 1, 1, 2, true}, {0, 3, 1, 1, 2, false, true}, {1, 0, 1, 1, 2, true}, {1, 3, 1, 1, 2, false, true}}},
    {"-0-01", {{0, 0, 2, 1, 1}, {1, 0, 2, 1, 1}}},
    {"1-1-1-", {{2, 2, 2, 2, 2}, {3, 2, 2, 2, 2}}},
    {"-0---0",
     {{0, 0, 4, 0, 1, false, false, true, false},
      {0, 0, 4, 3, 1, false, false, false, true},
      {3, 0, 4, 0, 1, false, false, true, false},
      {3, 0, 4, 3, 1, false, false, false, true}}},
};

TEST(KarnaughMap, AGroupIsTheRectanglesOfItsCellsOpenWhereItWrapsRoundAnEdge) {
  for (const GroupCase& c : GroupCases) {
    const std::string_view product = c.product;
    const forms::Group group = forms::GroupOf(MapOf(int(product.size())), CubeOf(product));
    EXPECT_EQ(group.Pieces, c.pieces) << product;
  }
}

// Every cube of every size: its pieces hold its cells, each once, and
// open sides stand at a map's edge.
TEST(KarnaughMap, AGroupsPiecesHoldExactlyItsCellsOnce) {
  // The fixed seed draws the same cubes on each run, so a failure can be repeated. Six variables
  // have 729 cubes, so 200 draws are a sample there.
  std::mt19937 random(21);
  for (int count = 1; count <= forms::MaxMapVariables; ++count) {
    const KarnaughMap map = MapOf(count);
    for (int n = 0; n < 200; ++n) {
      std::string digits;
      for (int i = 0; i < count; ++i) digits += "01-"[random() % 3];
      const forms::Group group = forms::GroupOf(map, CubeOf(digits));
      // A multiset, so that a cell held by two pieces counts twice and fails the comparison; a set
      // would hide the overlap.
      std::multiset<std::uint32_t> inPieces;
      for (const Piece& p : group.Pieces) {
        for (int i = p.Row; i < p.Row + p.Rows; ++i)
          for (int j = p.Column; j < p.Column + p.Columns; ++j) inPieces.insert(MintermAt(map, {p.Map, i, j}));
        // The check runs one way: an open side must lie at the edge, but a side at the edge need
        // not be open.
        EXPECT_TRUE(!p.OpenTop || p.Row == 0) << digits;
        EXPECT_TRUE(!p.OpenBottom || p.Row + p.Rows == map.Rows()) << digits;
        EXPECT_TRUE(!p.OpenLeft || p.Column == 0) << digits;
        EXPECT_TRUE(!p.OpenRight || p.Column + p.Columns == map.Columns()) << digits;
      }
      // The expected cells come from testing each minterm against the cube, without using the map.
      std::multiset<std::uint32_t> covered;
      for (std::uint32_t m = 0; m < (1u << count); ++m)
        if (forms::Covers(CubeOf(digits), m)) covered.insert(m);
      EXPECT_EQ(inPieces, covered) << digits;
      EXPECT_EQ(std::multiset<std::uint32_t>(group.Minterms.begin(), group.Minterms.end()), covered) << digits;
      // The multiset comparison above ignores order, so the ascending order is checked apart.
      EXPECT_TRUE(std::is_sorted(group.Minterms.begin(), group.Minterms.end()));
    }
  }
}

// The first character of the cube goes with the first letter. In "-0-1" over abcd, b is 0 and d is
// 1: the product is b'd, and its negation is b+d'. A cube with no fixed variable is the product 1.
struct GroupTextCase {
  const char* cube;
  forms::FormKind kind;
  const char* letters;
  const char* text;
};

// A product of sums' group is a cube of the complement: its name is the sum
// that negates it.
const GroupTextCase GroupTextCases[] = {
    {"-0-1", forms::FormKind::SumOfProducts, "abcd", "b'd"},
    {"10", forms::FormKind::SumOfProducts, "pq", "pq'"},
    {"---", forms::FormKind::SumOfProducts, "abc", "1"},
    {"-0-1", forms::FormKind::ProductOfSums, "abcd", "b+d'"},
    {"10", forms::FormKind::ProductOfSums, "pq", "p'+q"},
    {"1", forms::FormKind::ProductOfSums, "a", "a'"},
};

TEST(KarnaughMap, AGroupIsNamedAsItsFormWritesIt) {
  for (const GroupTextCase& c : GroupTextCases)
    EXPECT_EQ(forms::GroupText(CubeOf(c.cube), c.kind, c.letters), c.text) << c.cube << " " << int(c.kind);
}

}  // namespace
