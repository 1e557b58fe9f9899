// The map's formats, each opened by the program a reader uses: the SVG drawn
// by rsvg-convert, the TikZ picture compiled by pdflatex, the Markdown made
// HTML by pandoc.

#include "forms/map_formats.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "forms/map_cases.h"
#include "forms/map_picture.h"
#include "test_files.h"

namespace {

using forms::TruthFunction;
using mapcases::CubesOf;
using mapcases::Function;
using testfiles::ReadFile;
using testfiles::ScratchDirectory;
using testfiles::WriteFile;

using forms::FormKind;

struct MapCase {
  const char* name;
  TruthFunction f;
  std::vector<forms::Cube> cubes;
  FormKind kind = FormKind::SumOfProducts;
};

// The 16 cells of five variables with an odd number of 1s, none next to
// another: a group each, more than the palette's ten colours.
MapCase Checkerboard() {
  std::vector<std::uint32_t> ones;
  std::vector<forms::Cube> cubes;
  for (std::uint32_t m = 0; m < 32; ++m)
    if (std::popcount(m) % 2 == 1) {
      ones.push_back(m);
      cubes.push_back({31, m});
    }
  return {"checkerboard", Function("abcde", ones), cubes};
}

// Maps of every shape, with groups that wrap round edges and across maps,
// a don't-care, a product of sums' groups of 0s, and more groups than colours.
const std::vector<MapCase>& Cases() {
  static const std::vector<MapCase> cases{
      {"one", Function("a", {0}), CubesOf({"0"})},
      {"two", Function("ab", {1, 2, 3}), CubesOf({"1-", "-1"})},
      {"three", Function("abc", {0, 2, 4, 6, 7}), CubesOf({"--0", "11-"})},
      {"cyclic", Function("abcd", {0, 2, 4, 5, 7, 10, 11, 15}), CubesOf({"0-00", "01-1", "1-11", "-010"})},
      {"corners", Function("abcd", {0, 2, 5, 8, 10}, {15}), CubesOf({"-0-0", "0101"})},
      {"five", Function("abcde", {0, 2, 5, 16, 18, 21, 31}), CubesOf({"-00-0", "-0101", "11111"})},
      {"six", Function("abcdef", {0, 2, 8, 10, 32, 34, 40, 42, 63}, {61}), CubesOf({"-0-0-0", "1111-1"})},
      {"false", Function("ab", {}), {}},
      {"zeros", Function("abc", {3, 4, 5, 7}), CubesOf({"00-", "-10"}), FormKind::ProductOfSums},
      Checkerboard(),
  };
  return cases;
}

// The shell's status of a command: the paths are the tests' own.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t CountOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct TextCase {
  std::size_t map;  // in Cases()
  const char* text;
};

// The products' cells are 1s; a product of sums' groups are its 0s, each
// named as its sum.
const TextCase TextCases[] = {
    {1,
     "a\\b 0 1\n"
     "  0 0 1\n"
     "  1 1 1\n"
     "a  cells 2 3\n"
     "b  cells 1 3\n"},
    {5,
     "a = 0               a = 1\n"
     "bc\\de 00 01 11 10   bc\\de 00 01 11 10\n"
     "   00  1  0  0  1      00  1  0  0  1\n"
     "   01  0  1  0  0      01  0  1  0  0\n"
     "   11  0  0  0  0      11  0  0  1  0\n"
     "   10  0  0  0  0      10  0  0  0  0\n"
     "b'c'e'  cells 0 2 16 18\n"
     "b'cd'e  cells 5 21\n"
     "abcde   cells 31\n"},
    {8,
     "a\\bc 00 01 11 10\n"
     "   0  0  0  1  0\n"
     "   1  1  1  1  0\n"
     "a+b   cells 0 1\n"
     "b'+c  cells 2 6\n"},
};

TEST(MapText, ShowsTheMapsSideBySideAndTheCellsOfEachGroupUnderThem) {
  for (const TextCase& t : TextCases) {
    const MapCase& c = Cases()[t.map];
    EXPECT_EQ(forms::MapText(c.f, c.cubes, c.kind), t.text) << c.name;
  }
}

// Four maps fit 80 columns; a long list of cells wraps under its first,
// and runs of cells are written first-last.
TEST(MapText, SixVariablesFitEightyColumnsWithDontCaresAndLongLegends) {
  std::vector<std::uint32_t> odd;
  for (std::uint32_t m = 1; m < 64; m += 2) odd.push_back(m);
  const TruthFunction f = Function("abcdef", odd, {0});
  EXPECT_EQ(forms::MapText(f, CubesOf({"-----1", "1-----"})),
            "ab = 00             ab = 01             ab = 11             ab = 10\n"
            "cd\\ef 00 01 11 10   cd\\ef 00 01 11 10   cd\\ef 00 01 11 10   cd\\ef 00 01 11 10\n"
            "   00  -  1  1  0      00  0  1  1  0      00  0  1  1  0      00  0  1  1  0\n"
            "   01  0  1  1  0      01  0  1  1  0      01  0  1  1  0      01  0  1  1  0\n"
            "   11  0  1  1  0      11  0  1  1  0      11  0  1  1  0      11  0  1  1  0\n"
            "   10  0  1  1  0      10  0  1  1  0      10  0  1  1  0      10  0  1  1  0\n"
            "f  cells 1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35 37 39 41 43 45 47 49\n"
            "         51 53 55 57 59 61 63\n"
            "a  cells 32-63\n");
}

// pandoc, as Markdown and as GitHub's: one table with a header cell per
// column of every map, a row of cells per row, and the legend as a list.
TEST(MapMarkdown, PandocMakesItATableAndAList) {
  ScratchDirectory dir;
  for (const MapCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const forms::KarnaughMap map = forms::MapOf(c.f.Count);
    WriteFile(dir.Path() / "map.md", forms::MapMarkdown(c.f, c.cubes, c.kind));
    for (const char* reader : {"markdown", "gfm"}) {
      const std::string html = (dir.Path() / "map.html").string();
      ASSERT_EQ(Shell("pandoc -f " + std::string(reader) + " -t html -o " + html + " " +
                      (dir.Path() / "map.md").string()),
                0);
      const std::string out = ReadFile(html);
      const std::size_t columns = std::size_t(map.Maps() * (map.Columns() + 1));
      EXPECT_EQ(CountOf(out, "<table"), 1u) << out;
      EXPECT_EQ(CountOf(out, "</tr>"), std::size_t(map.Rows()) + 1) << out;
      EXPECT_EQ(CountOf(out, "</th>"), columns) << out;
      EXPECT_EQ(CountOf(out, "</td>"), columns * std::size_t(map.Rows())) << out;
      EXPECT_EQ(CountOf(out, "<li>"), c.cubes.size()) << out;
    }
  }
}

// The row labels' column to the right, the cells' centred, each column's
// dashes as many as its widest cell's characters (three at least).
TEST(MapMarkdown, IsAPipeTableOfTheCellsAndAListOfTheGroups) {
  const MapCase& zeros = Cases()[8];
  EXPECT_EQ(forms::MapMarkdown(zeros.f, zeros.cubes, zeros.kind),
            "| a\\\\bc | 00 | 01 | 11 | 10 |\n"
            "|----:|:-:|:-:|:-:|:-:|\n"
            "| 0 | 0 | 0 | 1 | 0 |\n"
            "| 1 | 1 | 1 | 1 | 0 |\n"
            "\n"
            "- `a+b`: cells 0, 1\n"
            "- `b'+c`: cells 2, 6\n");
}

struct MarkdownCase {
  std::size_t map;  // in Cases()
  std::vector<std::string_view> html;
};

const MarkdownCase MarkdownCases[] = {
    {4, {">ab\\cd</th>", "<code>b'd'</code>: cells 0, 2, 8, 10</li>", ">-</td>"}},
    {5, {">a = 1: bc\\de</th>", "<code>b'cd'e</code>: cells 5, 21</li>"}},
    {8, {">a\\bc</th>", "<code>a+b</code>: cells 0, 1</li>", "<code>b'+c</code>: cells 2, 6</li>"}},
};

TEST(MapMarkdown, PandocShowsTheCornerAndTheGroupsAsTyped) {
  ScratchDirectory dir;
  for (const MarkdownCase& m : MarkdownCases) {
    const MapCase& c = Cases()[m.map];
    SCOPED_TRACE(c.name);
    WriteFile(dir.Path() / "map.md", forms::MapMarkdown(c.f, c.cubes, c.kind));
    const std::string html = (dir.Path() / "map.html").string();
    ASSERT_EQ(Shell("pandoc -f markdown -t html -o " + html + " " + (dir.Path() / "map.md").string()), 0);
    const std::string out = ReadFile(html);
    for (std::string_view part : m.html) EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  }
}

// A PNG read back as RGB.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;

  forms::Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
  // At a point of an SVG map, in cells.
  forms::Rgb At(double cellsX, double cellsY) const {
    return Pixel(std::clamp(int(std::floor(cellsX * forms::SvgCellPixels)), 0, width - 1),
                 std::clamp(int(std::floor(cellsY * forms::SvgCellPixels)), 0, height - 1));
  }
};

Image ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  Image read{int(image.width), int(image.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr)) return {};
  return read;
}

bool White(const forms::Rgb& c) { return c.Red >= 235 && c.Green >= 235 && c.Blue >= 235; }

// The columns of the page that hold ink, first and last; the text block's
// where the page's first ink is a rule across it.
std::pair<int, int> InkColumns(const Image& page, int fromRow, int toRow) {
  int first = page.width, last = -1;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < page.width; ++x)
      if (!White(page.Pixel(x, y))) first = std::min(first, x), last = std::max(last, x);
  return {first, last};
}

int FirstInkRow(const Image& page) {
  for (int y = 0; y < page.height; ++y)
    if (InkColumns(page, y, y + 1).second >= 0) return y;
  return page.height;
}

// Each picture on a page of its own under a rule as wide as the line: its ink
// stays between the rule's ends, and TeX finds no line too wide.
void ExpectEveryPictureFitsTheLine(const ScratchDirectory& dir, std::string_view preamble) {
  std::string body;
  for (const MapCase& c : Cases())
    body += "\\noindent\\rule{\\linewidth}{1pt}\n\n" + forms::MapLatex(c.f, c.cubes, c.kind) + "\\newpage\n";
  WriteFile(dir.Path() / "map.tex", "\\documentclass{article}\n" + std::string(preamble) +
                                        "\\usepackage{tikz}\n\\begin{document}\n" + body + "\\end{document}\n");
  std::filesystem::remove(dir.Path() / "map.pdf");
  ASSERT_EQ(Shell("cd " + dir.Path().string() +
                  " && pdflatex -interaction=nonstopmode -halt-on-error map.tex >/dev/null"),
            0)
      << ReadFile(dir.Path() / "map.log");
  const std::string log = ReadFile(dir.Path() / "map.log");
  EXPECT_EQ(CountOf(log, "Overfull \\hbox"), 0u) << log;
  ASSERT_EQ(Shell("cd " + dir.Path().string() + " && rm -f page-*.png && pdftoppm -r 36 -png map.pdf page"), 0);
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().starts_with("page-")) pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  ASSERT_EQ(pages.size(), Cases().size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Image page = ReadPng(pages[i]);
    const int rule = FirstInkRow(page);
    const auto [left, right] = InkColumns(page, rule, rule + 1);
    const auto [first, last] = InkColumns(page, rule + 2, page.height);
    EXPECT_GE(first, left) << Cases()[i].name;
    EXPECT_LE(last, right) << Cases()[i].name;
  }
}

TEST(MapLatex, CompilesWithPdflatexInAMinimalDocument) {
  ScratchDirectory dir;
  for (std::string_view preamble : {"", "\\usepackage[T1]{fontenc}\n"}) {
    SCOPED_TRACE(preamble);
    ExpectEveryPictureFitsTheLine(dir, preamble);
  }
}

// The groups past the palette's ten colours are drawn dashed, their legend's
// samples too.
TEST(MapLatex, DashesTheOutlinesOfTheGroupsPastTheTenColours) {
  for (const MapCase& c : Cases()) {
    const forms::MapPicture picture = forms::DrawMap(c.f, c.cubes, c.kind);
    std::size_t dashed = 0;
    for (const forms::Outline& o : picture.Outlines) dashed += o.Line == forms::LineStyle::Dashed;
    EXPECT_EQ(CountOf(forms::MapLatex(c.f, c.cubes, c.kind), "dash pattern=on "), dashed) << c.name;
  }
}

// The SVG drawn by rsvg-convert at its size.
Image Rendered(const ScratchDirectory& dir, const std::string& svg) {
  WriteFile(dir.Path() / "map.svg", svg);
  const std::filesystem::path png = dir.Path() / "map.png";
  std::filesystem::remove(png);
  EXPECT_EQ(Shell("rsvg-convert -o " + png.string() + " " + (dir.Path() / "map.svg").string()), 0);
  return ReadPng(png);
}

bool Near(const forms::Rgb& a, const forms::Rgb& b) {
  const auto close = [](int x, int y) { return std::abs(x - y) <= 48; };
  return close(a.Red, b.Red) && close(a.Green, b.Green) && close(a.Blue, b.Blue);
}

bool Dark(const forms::Rgb& c) { return c.Red + c.Green + c.Blue < 200; }

struct Point {
  double x, y;
};

// Where each side of an outline crosses the middle of what is drawn of it,
// and whether it is drawn there: a side outside its map's frame is not.
struct SidePoint {
  Point at;
  bool drawn;
  bool vertical;  // the side runs up and down
};

std::vector<SidePoint> SidePoints(const forms::Outline& o, const forms::Box& clip) {
  const forms::Box& s = o.Shape;
  const double midX = (std::max(s.X, clip.X) + std::min(s.Right(), clip.Right())) / 2;
  const double midY = (std::max(s.Y, clip.Y) + std::min(s.Bottom(), clip.Bottom())) / 2;
  const auto inside = [](double v, double low, double high) { return v > low && v < high; };
  return {
      {{s.X, midY}, inside(s.X, clip.X, clip.Right()), true},
      {{s.Right(), midY}, inside(s.Right(), clip.X, clip.Right()), true},
      {{midX, s.Y}, inside(s.Y, clip.Y, clip.Bottom()), false},
      {{midX, s.Bottom()}, inside(s.Bottom(), clip.Y, clip.Bottom()), false},
  };
}

// Whether the colour stands somewhere along a side within a dash and a gap
// of the point: a dashed side may have a gap just there.
bool ColourAlong(const Image& image, const SidePoint& p, const forms::Rgb& colour) {
  constexpr double Reach = (forms::DashLength + forms::DashGap) / 2;
  for (double d = -Reach; d <= Reach; d += 0.02)
    if (Near(image.At(p.at.x + (p.vertical ? 0 : d), p.at.y + (p.vertical ? d : 0)), colour)) return true;
  return false;
}

// Points along the middle of a rounded rectangle's line a pixel or less
// apart: its sides and its corners' quarter ellipses, each radius at most
// half the side, as SVG rounds a rect.
std::vector<Point> LinePoints(const forms::Box& s) {
  const double rx = std::min(forms::CornerRadius, s.Width / 2), ry = std::min(forms::CornerRadius, s.Height / 2);
  constexpr double Step = 0.02;
  std::vector<Point> points;
  for (double x = s.X + rx; x <= s.Right() - rx; x += Step) points.insert(points.end(), {{x, s.Y}, {x, s.Bottom()}});
  for (double y = s.Y + ry; y <= s.Bottom() - ry; y += Step) points.insert(points.end(), {{s.X, y}, {s.Right(), y}});
  const Point centres[] = {{s.Right() - rx, s.Bottom() - ry}, {s.X + rx, s.Bottom() - ry}, {s.X + rx, s.Y + ry},
                           {s.Right() - rx, s.Y + ry}};
  for (int k = 0; k < 4; ++k)
    for (double a = 0; a <= std::acos(-1) / 2; a += Step / forms::CornerRadius) {
      const double t = k * std::acos(-1) / 2 + a;
      points.push_back({centres[k].x + rx * std::cos(t), centres[k].y + ry * std::sin(t)});
    }
  return points;
}

// How much of an outline's line, inside its map, shows its colour and how
// much the white paper: a solid line none, a dashed one its gaps.
struct LineInk {
  int coloured = 0, white = 0;
};

LineInk InkAlong(const Image& image, const forms::MapPicture& picture, const forms::Outline& o) {
  constexpr double Edge = 0.06;  // past the line's half width: what a map's edge cuts is not looked at
  LineInk ink;
  for (const Point& p : LinePoints(o.Shape)) {
    if (o.Map >= 0) {
      const forms::Box& f = picture.MapFrames[std::size_t(o.Map)];
      if (p.x < f.X + Edge || p.x > f.Right() - Edge || p.y < f.Y + Edge || p.y > f.Bottom() - Edge) continue;
    }
    const forms::Rgb c = image.At(p.x, p.y);
    ink.coloured += Near(c, forms::GroupColour(o.Group));
    ink.white += White(c);
  }
  return ink;
}

void ExpectLineStyle(const Image& image, const forms::MapPicture& picture, const forms::Outline& o) {
  EXPECT_EQ(o.Line == forms::LineStyle::Dashed, o.Group >= 10) << "group " << o.Group;
  const LineInk ink = InkAlong(image, picture, o);
  EXPECT_GT(ink.coloured, 0) << "group " << o.Group << " on map " << o.Map;
  if (o.Line == forms::LineStyle::Dashed) {
    EXPECT_GT(ink.white, 0) << "group " << o.Group << " on map " << o.Map;
  } else {
    EXPECT_EQ(ink.white, 0) << "group " << o.Group << " on map " << o.Map;
  }
}

// Drawn at its size on white; each group's colour stands on every side of
// its outline that lies inside its map, and not where a side runs on across
// the edge; the line is solid for the first ten groups, dashed after them.
TEST(MapSvg, RsvgConvertDrawsEachGroupsOutlineWrappingRoundTheEdges) {
  ScratchDirectory dir;
  for (const MapCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const forms::MapPicture picture = forms::DrawMap(c.f, c.cubes, c.kind);
    const Image image = Rendered(dir, forms::MapSvg(c.f, c.cubes, c.kind));
    EXPECT_EQ(image.width, int(std::lround(picture.Width * forms::SvgCellPixels)));
    EXPECT_EQ(image.height, int(std::lround(picture.Height * forms::SvgCellPixels)));
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(image.At(0, 0), (forms::Rgb{255, 255, 255}));
    for (const forms::Outline& o : picture.Outlines) {
      ExpectLineStyle(image, picture, o);
      if (o.Map < 0) continue;
      const forms::Box& frame = picture.MapFrames[std::size_t(o.Map)];
      for (SidePoint p : SidePoints(o, frame)) {
        const Point beyond = p.at;
        // An open side is looked for just inside the edge it runs across,
        if (!p.drawn) {
          p.at.x = std::clamp(p.at.x, frame.X + 0.1, frame.Right() - 0.1);
          p.at.y = std::clamp(p.at.y, frame.Y + 0.1, frame.Bottom() - 0.1);
        }
        EXPECT_EQ(ColourAlong(image, p, forms::GroupColour(o.Group)), p.drawn)
            << "group " << o.Group << " on map " << o.Map << " at " << p.at.x << "," << p.at.y;
        // and not beyond it, where the outline is cut off.
        if (!p.drawn) {
          EXPECT_FALSE(ColourAlong(image, {beyond, false, p.vertical}, forms::GroupColour(o.Group)))
              << "group " << o.Group << " at " << beyond.x << "," << beyond.y;
        }
      }
    }
  }
}

// The legend names each group as its form writes it: a product of sums'
// groups as their sums.
TEST(MapPicture, TheLegendNamesEachGroupAsItsFormWritesIt) {
  const std::pair<std::size_t, std::vector<std::string>> legends[] = {
      {2, {"c'", "ab"}}, {8, {"a+b", "b'+c"}}, {7, {}}};
  for (const auto& [index, names] : legends) {
    const MapCase& c = Cases()[index];
    std::vector<std::string> legend;
    for (const forms::Text& t : forms::DrawMap(c.f, c.cubes, c.kind).Texts)
      if (t.Align == forms::Anchor::Start) legend.push_back(t.Chars);
    EXPECT_EQ(legend, names) << c.name;
  }
}

// The value of each cell is drawn in it: dark pixels near its middle.
TEST(MapSvg, EveryCellShowsItsValue) {
  ScratchDirectory dir;
  const MapCase& six = Cases()[6];
  const Image image = Rendered(dir, forms::MapSvg(six.f, six.cubes));
  ASSERT_GT(image.width, 0);
  const forms::KarnaughMap map = forms::MapOf(6);
  for (int k = 0; k < map.Maps(); ++k)
    for (int i = 0; i < map.Rows(); ++i)
      for (int j = 0; j < map.Columns(); ++j) {
        const forms::Box cell = forms::CellBox(map, {k, i, j});
        int dark = 0;
        for (double dx = 0.35; dx < 0.65; dx += 0.025)
          for (double dy = 0.3; dy < 0.7; dy += 0.025) dark += Dark(image.At(cell.X + dx, cell.Y + dy));
        EXPECT_GT(dark, 0) << k << " " << i << " " << j;
      }
}

}  // namespace
