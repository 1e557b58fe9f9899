#pragma once
// A Karnaugh map with its groups as a drawing: lines, texts and rounded
// outlines in units of one cell, y growing downwards. The SVG and the LaTeX
// renderers draw the same picture, each in its own language.

#include <cstdint>
#include <string>
#include <vector>

#include "forms/cube.h"
#include "forms/karnaugh_map.h"

namespace forms {

struct Box {
  double X = 0, Y = 0, Width = 0, Height = 0;

  double Right() const { return X + Width; }
  double Bottom() const { return Y + Height; }
};

struct Stroke {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

enum class TextKind : std::uint8_t {
  Plain,     // digits and values, upright
  Formula,   // variables, products and map labels, as a formula
};

enum class Anchor : std::uint8_t { Start, Middle };

struct Text {
  double X = 0, Y = 0;  // Y is the middle of the text's height
  std::string Chars;
  TextKind Kind = TextKind::Plain;
  Anchor Align = Anchor::Middle;
};

struct Rgb {
  std::uint8_t Red = 0, Green = 0, Blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of group i: ten that tell apart well, then hues a golden angle apart.
Rgb GroupColour(int i);

enum class LineStyle : std::uint8_t { Solid, Dashed };

// The line of group i: solid for the ten colours of the palette, dashed past
// them, so that a hue that comes near one of the ten is still told apart.
LineStyle GroupLine(int i);

// A dash and the gap after it, in cells.
constexpr double DashLength = 0.2, DashGap = 0.12;

// A group's rounded outline round Shape, of which only what lies inside
// MapFrames[Map] is drawn: a side that runs on across a map's edge lies
// outside it. Map -1: drawn whole (the legend's samples).
struct Outline {
  Box Shape;
  int Map = -1;
  int Group = 0;
  LineStyle Line = LineStyle::Solid;  // GroupLine(Group)
};

struct MapPicture {
  double Width = 0, Height = 0;
  std::vector<Stroke> Strokes;
  std::vector<Text> Texts;
  std::vector<Outline> Outlines;  // the groups', then the legend's swatches
  std::vector<Box> MapFrames;     // the cells of each map
};

constexpr double OutlineWidth = 0.08;  // of a group's line, in cells
constexpr double CornerRadius = 0.22;

// The map of f with the groups of `cubes` drawn and named in a legend under
// it: a sum of products' products, or for a product of sums the cubes of the
// complement, each named as the sum it negates.
// REQUIRES: 1 <= f.Count <= MaxMapVariables.
MapPicture DrawMap(const TruthFunction& f, const std::vector<Cube>& cubes,
                   FormKind kind = FormKind::SumOfProducts);

// Where cell (map, row, column) stands in the picture.
Box CellBox(const KarnaughMap& map, const Cell& cell);

}  // namespace forms
