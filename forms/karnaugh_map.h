#pragma once
// The Karnaugh map of a function of 1 to 6 variables, and where the groups of
// a minimal form stand on it: the products of a sum of products on its 1s,
// the complement's cubes of a product of sums (each the negation of one of
// its sums) on its 0s.
//
// A map has its rows and columns in Gray order (0 1, or 00 01 11 10), so
// that cells side by side, and the cells at the two ends of a row or column,
// differ in one variable. A function of 5 or 6 variables has two or four
// 4 x 4 maps side by side, one for each value of its first one or two
// variables, again in Gray order; the first and the last map are neighbours
// as the ends of a row are. The first variables select the map, the next
// ones the row, the last ones the column: the cell's minterm is the map's,
// the row's and the column's digits read left to right.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/cube.h"
#include "forms/minimal.h"

namespace forms {

constexpr int MaxMapVariables = 6;

struct KarnaughMap {
  int Count = 0;       // variables, 1 to MaxMapVariables
  int MapBits = 0;     // variables that select the map: 0, 1 or 2
  int RowBits = 0;     // variables along the rows: 0 to 2
  int ColumnBits = 0;  // variables along the columns: 1 or 2

  int Maps() const { return 1 << MapBits; }
  int Rows() const { return 1 << RowBits; }
  int Columns() const { return 1 << ColumnBits; }
};

// REQUIRES: 1 <= count <= MaxMapVariables.
KarnaughMap MapOf(int count);

struct Cell {
  int Map = 0;
  int Row = 0;
  int Column = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// The Gray code of position i on an axis: i ^ (i >> 1).
constexpr std::uint32_t GrayCode(int i) { return std::uint32_t(i ^ (i >> 1)); }

// Position i of an axis of `bits` variables as its digits: "0", "11", ...
std::string AxisDigits(int bits, int i);

std::uint32_t MintermAt(const KarnaughMap& map, const Cell& cell);
Cell CellOf(const KarnaughMap& map, std::uint32_t minterm);

// What cell m shows: '1', '0', or '-' for a don't-care.
char CellValue(const TruthFunction& f, std::uint32_t m);

// The letters of the variables that select the maps, name the rows and
// name the columns. REQUIRES: letters.size() == map.Count.
std::string_view MapLetters(const KarnaughMap& map, std::string_view letters);
std::string_view RowLetters(const KarnaughMap& map, std::string_view letters);
std::string_view ColumnLetters(const KarnaughMap& map, std::string_view letters);

// A rectangle of cells on one map. A side is open where the group runs on
// across that edge of the map to the cells at the far end.
struct Piece {
  int Map = 0;
  int Row = 0, Rows = 1;        // first row and how many
  int Column = 0, Columns = 1;  // first column and how many
  bool OpenTop = false, OpenBottom = false, OpenLeft = false, OpenRight = false;

  friend bool operator==(const Piece&, const Piece&) = default;
};

// The cells of one cube: as minterms, rising, and as the rectangles an
// outline is drawn round, at most two a map along each axis.
struct Group {
  Cube Product;
  std::vector<std::uint32_t> Minterms;
  std::vector<Piece> Pieces;
};

// REQUIRES: each product is a cube over map.Count variables.
Group GroupOf(const KarnaughMap& map, const Cube& product);
std::vector<Group> GroupsOf(const KarnaughMap& map, const std::vector<Cube>& products);

// A group as the minimal forms write it: the product a'bc (1 for the empty
// cube) of a sum of products, the sum a+b'+c' of a product of sums.
std::string GroupText(const Cube& cube, FormKind kind, std::string_view letters);

}  // namespace forms
