// The map's picture in SVG and in TikZ: the same strokes, texts and
// outlines, in each one's language.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "forms/map_formats.h"
#include "forms/map_picture.h"
#include "table/document_format.h"

namespace forms {

namespace {

// Up to three decimals, without trailing zeros: "1.25", "3".
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  std::string text = buffer;
  // There are three decimals at this point, so the erasing stops at the decimal point at the
  // latest and cannot eat the zeros of a whole number: "10.000" becomes "10.", then "10".
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  // A tiny negative value prints as "-0.000" and would be left as "-0".
  return text == "-0" ? "0" : text;
}

std::string HexColour(const Rgb& c) {
  // Room for "#", six digits and the terminating null: {60, 180, 75} gives "#3cb44b".
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.Red, c.Green, c.Blue);
  return buffer;
}

// Scales a length in cells to the SVG's pixels.
std::string Px(double cells) { return Number(cells * SvgCellPixels); }

// The attributes go in as they stand, already in XML form.
std::string SvgRect(const Box& b, std::string_view attributes) {
  return "<rect x=\"" + Px(b.X) + "\" y=\"" + Px(b.Y) + "\" width=\"" + Px(b.Width) + "\" height=\"" +
         Px(b.Height) + "\" " + std::string(attributes) + "/>\n";
}

std::string SvgClips(const MapPicture& picture) {
  std::string text = "<defs>\n";
  // The ids map0, map1 and so on are what SvgOutlines refers to; k is the index that Outline::Map
  // holds.
  for (std::size_t k = 0; k < picture.MapFrames.size(); ++k)
    text += "<clipPath id=\"map" + std::to_string(k) + "\">" + SvgRect(picture.MapFrames[k], "") + "</clipPath>\n";
  return text + "</defs>\n";
}

std::string SvgStrokes(const MapPicture& picture) {
  // The width of 1 is in pixels and does not scale with the cell. Square caps reach half a width
  // past the ends, which fills the corners of the grid.
  std::string text = "<g stroke=\"#404040\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
  for (const Stroke& s : picture.Strokes)
    text += "<line x1=\"" + Px(s.X1) + "\" y1=\"" + Px(s.Y1) + "\" x2=\"" + Px(s.X2) + "\" y2=\"" + Px(s.Y2) +
            "\"/>\n";
  return text + "</g>\n";
}

std::string_view SvgAnchor(Anchor a) {
  switch (a) {
    case Anchor::Start: return "start";
    case Anchor::Middle: return "middle";
  }
  // Reached only by a value that is no enumerator, which would otherwise run off the function's
  // end.
  return "middle";
}

std::string_view SvgStyle(TextKind kind) {
  switch (kind) {
    case TextKind::Plain: return "";
    // The leading space parts it from the attribute before, since SvgTexts joins the two directly.
    case TextKind::Formula: return " font-style=\"italic\"";
  }
  return "";
}

// Text stands on its baseline: it is lowered by about half a digit's height
// to be centred on Y.
std::string SvgTexts(const MapPicture& picture) {
  constexpr double FontSize = 0.38;
  std::string text = "<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + Px(FontSize) + "\" fill=\"black\">\n";
  for (const Text& t : picture.Texts)
    text += "<text x=\"" + Px(t.X) + "\" y=\"" + Px(t.Y + 0.36 * FontSize) + "\" text-anchor=\"" +
            std::string(SvgAnchor(t.Align)) + "\"" + std::string(SvgStyle(t.Kind)) + ">" + FormatOf(TableFormat::Svg).Text(t.Chars) +
            "</text>\n";
  return text + "</g>\n";
}

std::string SvgOutlines(const MapPicture& picture) {
  std::string text;
  for (const Outline& o : picture.Outlines) {
    std::string attributes = "rx=\"" + Px(CornerRadius) + "\" fill=\"none\" stroke=\"" +
                             HexColour(GroupColour(o.Group)) + "\" stroke-width=\"" + Px(OutlineWidth) + "\"";
    if (o.Line == LineStyle::Dashed) attributes += " stroke-dasharray=\"" + Px(DashLength) + " " + Px(DashGap) + "\"";
    if (o.Map >= 0) attributes += " clip-path=\"url(#map" + std::to_string(o.Map) + ")\"";
    text += SvgRect(o.Shape, attributes);
  }
  return text;
}

// Coordinates stay in cells, without a unit: the x and y options set in MapLatex scale them.
std::string TikzPoint(double x, double y) { return "(" + Number(x) + "," + Number(y) + ")"; }

// TikZ takes the opposite corner here, where SVG takes width and height.
std::string TikzRectangle(const Box& b) { return TikzPoint(b.X, b.Y) + " rectangle " + TikzPoint(b.Right(), b.Bottom()); }

std::string_view TikzAnchor(Anchor a) {
  switch (a) {
    // Puts the node's left side at the point, so the text runs to the right. Both anchors centre
    // it vertically, and no baseline shift as in SvgTexts is needed.
    case Anchor::Start: return "anchor=west";
    case Anchor::Middle: return "anchor=center";
  }
  return "anchor=center";
}

std::string TikzText(const Text& t) {
  switch (t.Kind) {
    case TextKind::Plain: return t.Chars;
    // Math mode sets the letters in italics and a ' as a prime.
    case TextKind::Formula: return "$" + t.Chars + "$";
  }
  return t.Chars;
}

std::string TikzColours(const MapPicture& picture) {
  int groups = 0;
  // The count comes from the highest group number among the outlines; without outlines no colour
  // is defined.
  for (const Outline& o : picture.Outlines) groups = std::max(groups, o.Group + 1);
  std::string text;
  for (int g = 0; g < groups; ++g) {
    const Rgb c = GroupColour(g);
    text += "\\definecolor{group" + std::to_string(g) + "}{RGB}{" + std::to_string(c.Red) + "," +
            std::to_string(c.Green) + "," + std::to_string(c.Blue) + "}\n";
  }
  return text;
}

// A length in cells in centimetres, for the options that take no units of x.
std::string Cm(double cells, double cell) { return Number(cells * cell) + "cm"; }

std::string TikzOutline(const MapPicture& picture, const Outline& o, double cell) {
  std::string options = "group" + std::to_string(o.Group) + ", line width=" + Cm(OutlineWidth, cell) +
                        ", rounded corners=" + Cm(CornerRadius, cell);
  if (o.Line == LineStyle::Dashed) options += ", dash pattern=on " + Cm(DashLength, cell) + " off " + Cm(DashGap, cell);
  const std::string draw = "\\draw[" + options + "] " + TikzRectangle(o.Shape) + ";\n";
  if (o.Map < 0) return draw;
  return "\\begin{scope}\\clip " + TikzRectangle(picture.MapFrames[std::size_t(o.Map)]) + ";\n" + draw +
         "\\end{scope}\n";
}

// The cell in centimetres: the largest up to TikzCellCentimetres, in
// hundredths, at which the picture is at most TikzMaxCentimetres wide.
double TikzCell(const MapPicture& picture) {
  return std::min(TikzCellCentimetres, std::floor(100 * TikzMaxCentimetres / picture.Width) / 100);
}

// The font of a picture's texts, as large beside its cells as \small (9pt)
// beside cells of TikzCellCentimetres: the nearest size of LaTeX's
// 10pt classes, so that a legend's texts keep the room measured for them.
std::string_view TikzFont(double cell) {
  constexpr struct {
    std::string_view Command;
    double Points;
  } Sizes[] = {{"\\small", 9}, {"\\footnotesize", 8}, {"\\scriptsize", 7}, {"\\tiny", 5}};
  const double wanted = 9 * cell / TikzCellCentimetres;
  std::size_t best = 0;
  for (std::size_t i = 1; i < std::size(Sizes); ++i)
    if (std::fabs(Sizes[i].Points - wanted) < std::fabs(Sizes[best].Points - wanted)) best = i;
  return Sizes[best].Command;
}

}  // namespace

std::string MapSvg(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind) {
  const MapPicture picture = DrawMap(f, cubes, kind);
  const std::string width = Px(picture.Width), height = Px(picture.Height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\">\n<title>Karnaugh map</title>\n" + SvgClips(picture) +
         "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" + SvgStrokes(picture) + SvgTexts(picture) +
         SvgOutlines(picture) + "</svg>\n";
}

// y grows downwards, as in the picture; the bounding box is the picture's.
std::string MapLatex(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind) {
  const MapPicture picture = DrawMap(f, cubes, kind);
  const double cell = TikzCell(picture);
  const std::string unit = Cm(1, cell);
  std::string text = "\\begin{tikzpicture}[x=" + unit + ", y=-" + unit + ", font=" + std::string(TikzFont(cell)) +
                     "]\n" + TikzColours(picture) +
                     "\\path[use as bounding box] " + TikzRectangle({0, 0, picture.Width, picture.Height}) + ";\n";
  for (const Stroke& s : picture.Strokes)
    text += "\\draw[gray!80!black] " + TikzPoint(s.X1, s.Y1) + " -- " + TikzPoint(s.X2, s.Y2) + ";\n";
  for (const Text& t : picture.Texts)
    text += "\\node[" + std::string(TikzAnchor(t.Align)) + "] at " + TikzPoint(t.X, t.Y) + " {" + TikzText(t) + "};\n";
  for (const Outline& o : picture.Outlines) text += TikzOutline(picture, o, cell);
  return text + "\\end{tikzpicture}\n";
}

}  // namespace forms
