#include "forms/karnaugh_map.h"

#include "forms/form_text.h"

namespace forms {

namespace {

// Consecutive positions of one axis that a product covers.
struct Run {
  int First = 0;
  int Length = 0;
  bool OpenBefore = false;  // continues from the far end of the axis
  bool OpenAfter = false;   // continues at the near end of the axis
};

// The axis of `bits` variables whose lowest stands at bit `shift` of a minterm.
struct Axis {
  int Bits = 0;
  int Shift = 0;

  int Size() const { return 1 << Bits; }
};

std::uint32_t InverseGray(std::uint32_t g) {
  std::uint32_t i = 0;
  for (; g != 0; g >>= 1) i ^= g;
  return i;
}

int PositionOn(const Axis& axis, std::uint32_t minterm) {
  return int(InverseGray((minterm >> axis.Shift) & ((1u << axis.Bits) - 1)));
}

// The product agrees with position i of the axis on the axis's variables.
bool Meets(const Cube& product, const Axis& axis, int i) {
  const std::uint32_t mask = ((1u << axis.Bits) - 1) << axis.Shift;
  return ((GrayCode(i) << axis.Shift) & product.Care & mask) == (product.Ones & mask);
}

// A product's positions on a Gray-coded axis are a cyclic interval: one run,
// or two where it wraps round from the last position to the first.
std::vector<Run> RunsOn(const Cube& product, const Axis& axis) {
  const int size = axis.Size();
  int count = 0;
  for (int i = 0; i < size; ++i) count += Meets(product, axis, i);
  if (count == size) return {{0, size}};
  int first = 0;
  while (!Meets(product, axis, first) || Meets(product, axis, (first + size - 1) % size)) ++first;
  if (first + count <= size) return {{first, count}};
  return {{0, first + count - size, true, false}, {first, size - first, false, true}};
}

Axis MapAxis(const KarnaughMap& map) { return {map.MapBits, map.RowBits + map.ColumnBits}; }
Axis RowAxis(const KarnaughMap& map) { return {map.RowBits, map.ColumnBits}; }
Axis ColumnAxis(const KarnaughMap& map) { return {map.ColumnBits, 0}; }

std::vector<Piece> PiecesOf(const KarnaughMap& map, const Cube& product) {
  std::vector<Piece> pieces;
  const std::vector<Run> rows = RunsOn(product, RowAxis(map));
  const std::vector<Run> columns = RunsOn(product, ColumnAxis(map));
  for (int m = 0; m < map.Maps(); ++m) {
    if (!Meets(product, MapAxis(map), m)) continue;
    for (const Run& r : rows)
      for (const Run& c : columns)
        pieces.push_back({m, r.First, r.Length, c.First, c.Length, r.OpenBefore, r.OpenAfter, c.OpenBefore,
                          c.OpenAfter});
  }
  return pieces;
}

}  // namespace

KarnaughMap MapOf(int count) {
  const int mapBits = count > 4 ? count - 4 : 0;
  const int rest = count - mapBits;
  return {count, mapBits, rest / 2, rest - rest / 2};
}

std::string AxisDigits(int bits, int i) {
  std::string digits;
  for (int b = bits - 1; b >= 0; --b) digits += char('0' + ((GrayCode(i) >> b) & 1));
  return digits;
}

std::uint32_t MintermAt(const KarnaughMap& map, const Cell& cell) {
  return GrayCode(cell.Map) << MapAxis(map).Shift | GrayCode(cell.Row) << RowAxis(map).Shift |
         GrayCode(cell.Column);
}

Cell CellOf(const KarnaughMap& map, std::uint32_t minterm) {
  return {PositionOn(MapAxis(map), minterm), PositionOn(RowAxis(map), minterm),
          PositionOn(ColumnAxis(map), minterm)};
}

char CellValue(const TruthFunction& f, std::uint32_t m) {
  if (!f.DontCare.empty() && f.DontCare[m]) return '-';
  return f.Values[m] ? '1' : '0';
}

std::string_view MapLetters(const KarnaughMap& map, std::string_view letters) {
  return letters.substr(0, std::size_t(map.MapBits));
}

std::string_view RowLetters(const KarnaughMap& map, std::string_view letters) {
  return letters.substr(std::size_t(map.MapBits), std::size_t(map.RowBits));
}

std::string_view ColumnLetters(const KarnaughMap& map, std::string_view letters) {
  return letters.substr(std::size_t(map.MapBits + map.RowBits));
}

Group GroupOf(const KarnaughMap& map, const Cube& product) {
  Group group{product, {}, PiecesOf(map, product)};
  for (std::uint32_t m = 0; m < (1u << map.Count); ++m)
    if (Covers(product, m)) group.Minterms.push_back(m);
  return group;
}

std::vector<Group> GroupsOf(const KarnaughMap& map, const std::vector<Cube>& products) {
  std::vector<Group> groups;
  for (const Cube& product : products) groups.push_back(GroupOf(map, product));
  return groups;
}

std::string GroupText(const Cube& cube, FormKind kind, std::string_view letters) {
  return FormText({cube}, kind, letters);
}

}  // namespace forms
