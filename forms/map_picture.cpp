#include "forms/map_picture.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace forms {

namespace {

constexpr double Margin = 0.3;
constexpr double LabelWidth = 1.0;     // the row digits, left of each map
constexpr double HeaderHeight = 1.0;   // the column digits, above each map
constexpr double CaptionHeight = 0.7;  // "a = 0" above each of several maps
constexpr double MapGap = 0.6;
constexpr double LegendGap = 0.6;
constexpr double LegendLine = 0.55;
constexpr double LegendColumn = 3.6;
constexpr double SwatchWidth = 0.6;
constexpr double CharWidth = 0.23;  // of a legend's letter, roughly, to size the picture

constexpr Rgb Palette[] = {{230, 25, 75}, {60, 180, 75}, {0, 90, 200},  {245, 130, 48}, {145, 30, 180},
                           {0, 170, 190}, {220, 40, 200}, {154, 99, 36}, {128, 128, 0},  {0, 0, 117}};
constexpr int Known = int(std::size(Palette));

// The caption's height is reserved under the same condition as AddMap draws the caption. The cells
// start at 0.3 + 1.0 = 1.3 for a single map and at 0.3 + 0.7 + 1.0 = 2.0 for several.
double Top(const KarnaughMap& map) { return Margin + (map.Maps() > 1 ? CaptionHeight : 0) + HeaderHeight; }

// Maps stand side by side, each with its own label column. With 4 columns, map 0 starts at 1.3 and
// ends at 5.3; the gap of 0.6 and the next labels put map 1 at 6.9.
double Left(const KarnaughMap& map, int k) {
  return Margin + LabelWidth + k * (LabelWidth + map.Columns() + MapGap);
}

Box FrameOf(const KarnaughMap& map, int k) { return {Left(map, k), Top(map), double(map.Columns()), double(map.Rows())}; }

// Both loops include the far edge, so a side of 4 cells gets 5 lines.
void AddGrid(MapPicture& picture, const Box& frame) {
  for (double y = frame.Y; y <= frame.Bottom(); y += 1) picture.Strokes.push_back({frame.X, y, frame.Right(), y});
  for (double x = frame.X; x <= frame.Right(); x += 1) picture.Strokes.push_back({x, frame.Y, x, frame.Bottom()});
}

// The corner: a diagonal with the column letters above it, the row letters below.
void AddCorner(MapPicture& picture, const KarnaughMap& map, const Box& frame, std::string_view letters) {
  picture.Strokes.push_back({frame.X - LabelWidth, frame.Y - HeaderHeight, frame.X, frame.Y});
  picture.Texts.push_back({frame.X - 0.25, frame.Y - 0.76, std::string(ColumnLetters(map, letters)), TextKind::Formula});
  // Without row variables there is nothing to name below the diagonal, and AddAxes likewise leaves
  // out the row digits.
  if (map.RowBits > 0)
    picture.Texts.push_back({frame.X - 0.74, frame.Y - 0.24, std::string(RowLetters(map, letters)), TextKind::Formula});
}

void AddAxes(MapPicture& picture, const KarnaughMap& map, const Box& frame) {
  for (int j = 0; j < map.Columns(); ++j)
    picture.Texts.push_back({frame.X + j + 0.5, frame.Y - 0.3, AxisDigits(map.ColumnBits, j)});
  if (map.RowBits == 0) return;
  for (int i = 0; i < map.Rows(); ++i)
    picture.Texts.push_back({frame.X - LabelWidth / 2, frame.Y + i + 0.5, AxisDigits(map.RowBits, i)});
}

void AddValues(MapPicture& picture, const TruthFunction& f, const KarnaughMap& map, int k) {
  for (int i = 0; i < map.Rows(); ++i)
    for (int j = 0; j < map.Columns(); ++j) {
      // The same (map, row, column) gives both the place and the minterm, so a value cannot drift
      // from its cell.
      const Box cell = CellBox(map, {k, i, j});
      const char value = CellValue(f, MintermAt(map, {k, i, j}));
      picture.Texts.push_back({cell.X + 0.5, cell.Y + 0.5, std::string(1, value)});
    }
}

void AddMap(MapPicture& picture, const TruthFunction& f, const KarnaughMap& map, int k) {
  const Box frame = FrameOf(map, k);
  picture.MapFrames.push_back(frame);
  AddGrid(picture, frame);
  AddCorner(picture, map, frame, f.Letters);
  AddAxes(picture, map, frame);
  AddValues(picture, f, map, k);
  if (map.Maps() > 1)
    picture.Texts.push_back({frame.X + frame.Width / 2, Margin + CaptionHeight / 2,
                             std::string(MapLetters(map, f.Letters)) + " = " + AxisDigits(map.MapBits, k),
                             TextKind::Formula});
}

// Groups one on another stay apart: each is inset a little more than the last.
double InsetOf(int group) { return 0.07 + 0.05 * (group % 4); }

// The outline of a piece: inside its cells, or out past the map's edge
// where the group runs on at the far end.
Box ShapeOf(const KarnaughMap& map, const Piece& piece, double inset) {
  const Box frame = FrameOf(map, piece.Map);
  double left = frame.X + piece.Column + inset, right = frame.X + piece.Column + piece.Columns - inset;
  double top = frame.Y + piece.Row + inset, bottom = frame.Y + piece.Row + piece.Rows - inset;
  // An open side drops its inset and goes half a cell past the frame. That is more than
  // CornerRadius, so the rounding falls outside and the clipped outline meets the edge with
  // straight lines. A one-column piece at column 0, open to the left, in group 0 spans frame.X -
  // 0.5 to frame.X + 0.93.
  constexpr double Beyond = 0.5;
  if (piece.OpenLeft) left = frame.X - Beyond;
  if (piece.OpenRight) right = frame.Right() + Beyond;
  if (piece.OpenTop) top = frame.Y - Beyond;
  if (piece.OpenBottom) bottom = frame.Bottom() + Beyond;
  return {left, top, right - left, bottom - top};
}

void AddGroups(MapPicture& picture, const KarnaughMap& map, const std::vector<Group>& groups) {
  for (int g = 0; g < int(groups.size()); ++g)
    for (const Piece& piece : groups[std::size_t(g)].Pieces)
      picture.Outlines.push_back({ShapeOf(map, piece, InsetOf(g)), piece.Map, g, GroupLine(g)});
}

// The groups' names in the legend.
std::vector<std::string> GroupTexts(const std::vector<Cube>& cubes, FormKind kind, std::string_view letters) {
  std::vector<std::string> texts;
  for (const Cube& cube : cubes) texts.push_back(GroupText(cube, kind, letters));
  return texts;
}

double LegendColumnWidth(const std::vector<std::string>& names) {
  std::size_t widest = 0;
  for (const std::string& name : names) widest = std::max(widest, name.size());
  return std::max(LegendColumn, SwatchWidth + 0.5 + CharWidth * double(widest));
}

// Each group's name beside a sample of its outline, in as many columns as fit.
void AddLegend(MapPicture& picture, const KarnaughMap& map, const std::vector<std::string>& names) {
  const double column = LegendColumnWidth(names);
  const int perLine = std::max(1, int((picture.Width - 2 * Margin + 0.01) / column));
  const double top = Top(map) + map.Rows() + LegendGap;
  for (int g = 0; g < int(names.size()); ++g) {
    const double x = Margin + (g % perLine) * column, y = top + (g / perLine + 0.5) * LegendLine;
    picture.Outlines.push_back({{x, y - 0.18, SwatchWidth, 0.36}, -1, g, GroupLine(g)});
    picture.Texts.push_back({x + SwatchWidth + 0.2, y, names[std::size_t(g)], TextKind::Formula, Anchor::Start});
  }
  const int lines = (int(names.size()) + perLine - 1) / perLine;
  picture.Height = top + lines * LegendLine + Margin;
}

}  // namespace

Rgb GroupColour(int i) {
  if (i < Known) return Palette[i];
  // HSL with saturation 0.8 and lightness 0.42, hue a golden angle further
  // each time. (In integer thousandths of a degree: the program needs no
  // maths library for it, nor its start the loading of one.)
  const double h = double(std::int64_t(i - Known) * 137508 % 360000) / 60000.0;
  const double c = 0.8 * (1 - std::fabs(2 * 0.42 - 1)), x = c * (1 - std::fabs(h - 2 * int(h / 2) - 1));
  const double m = 0.42 - c / 2;
  double r = 0, g = 0, b = 0;
  switch (int(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const auto byte = [m](double v) { return std::uint8_t((v + m) * 255 + 0.5); };
  return {byte(r), byte(g), byte(b)};
}

LineStyle GroupLine(int i) { return i < Known ? LineStyle::Solid : LineStyle::Dashed; }

Box CellBox(const KarnaughMap& map, const Cell& cell) {
  const Box frame = FrameOf(map, cell.Map);
  return {frame.X + cell.Column, frame.Y + cell.Row, 1, 1};
}

MapPicture DrawMap(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind) {
  const KarnaughMap map = MapOf(f.Count);
  const std::vector<std::string> names = GroupTexts(cubes, kind, f.Letters);
  MapPicture picture;
  picture.Width = std::max(FrameOf(map, map.Maps() - 1).Right() + Margin, 2 * Margin + LegendColumnWidth(names));
  for (int k = 0; k < map.Maps(); ++k) AddMap(picture, f, map, k);
  AddGroups(picture, map, GroupsOf(map, cubes));
  AddLegend(picture, map, names);
  return picture;
}

}  // namespace forms
