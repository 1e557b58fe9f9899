// The map's formats, each opened by the program a reader uses: the SVG drawn
// by rsvg-convert, the TikZ picture compiled by pdflatex, the Markdown made
// HTML by pandoc.

#include "forms/map_formats.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

struct MapCase {
  const char* name;
  TruthFunction f;
  std::vector<forms::Cube> sum;
};

// Maps of every shape, with groups that wrap round edges and across maps,
// and a don't-care.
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

TEST(MapText, ShowsTheMapAndTheCellsOfEachProductUnderIt) {
  const TruthFunction f = Function("ab", {1, 2, 3});
  EXPECT_EQ(forms::MapText(f, CubesOf({"1-", "-1"})),
            "a\\b 0 1\n"
            "  0 0 1\n"
            "  1 1 1\n"
            "a  cells 2 3\n"
            "b  cells 1 3\n");
}

TEST(MapText, SetsSeveralMapsSideBySideUnderTheirLabels) {
  const MapCase& five = Cases()[5];
  EXPECT_EQ(forms::MapText(five.f, five.sum),
            "a = 0               a = 1\n"
            "bc\\de 00 01 11 10   bc\\de 00 01 11 10\n"
            "   00  1  0  0  1      00  1  0  0  1\n"
            "   01  0  1  0  0      01  0  1  0  0\n"
            "   11  0  0  0  0      11  0  0  1  0\n"
            "   10  0  0  0  0      10  0  0  0  0\n"
            "b'c'e'  cells 0 2 16 18\n"
            "b'cd'e  cells 5 21\n"
            "abcde   cells 31\n");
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
    WriteFile(dir.Path() / "map.md", forms::MapMarkdown(c.f, c.sum));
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
      EXPECT_EQ(CountOf(out, "<li>"), c.sum.size()) << out;
    }
  }
}

TEST(MapMarkdown, NamesTheCornerAndTheProductsAsTyped) {
  ScratchDirectory dir;
  const MapCase& corners = Cases()[4];
  WriteFile(dir.Path() / "map.md", forms::MapMarkdown(corners.f, corners.sum));
  const std::string html = (dir.Path() / "map.html").string();
  ASSERT_EQ(Shell("pandoc -f markdown -t html -o " + html + " " + (dir.Path() / "map.md").string()), 0);
  const std::string out = ReadFile(html);
  EXPECT_NE(out.find(">ab\\cd</th>"), std::string::npos) << out;
  EXPECT_NE(out.find("<code>b'd'</code>: cells 0, 2, 8, 10</li>"), std::string::npos) << out;
  EXPECT_NE(out.find(">-</td>"), std::string::npos) << out;
}

TEST(MapLatex, CompilesWithPdflatexInAMinimalDocument) {
  ScratchDirectory dir;
  for (const MapCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string tex = (dir.Path() / "map.tex").string();
    WriteFile(tex, "\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n" +
                       forms::MapLatex(c.f, c.sum) + "\\end{document}\n");
    std::filesystem::remove(dir.Path() / "map.pdf");
    EXPECT_EQ(Shell("cd " + dir.Path().string() +
                    " && pdflatex -interaction=nonstopmode -halt-on-error map.tex >/dev/null"),
              0)
        << ReadFile(dir.Path() / "map.log");
    EXPECT_GT(std::filesystem::file_size(dir.Path() / "map.pdf"), 1000u);
  }
}

// The SVG drawn by rsvg-convert, read back as RGB.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;

  forms::Rgb At(double cellsX, double cellsY) const {
    const int x = std::clamp(int(std::floor(cellsX * forms::SvgCellPixels)), 0, width - 1);
    const int y = std::clamp(int(std::floor(cellsY * forms::SvgCellPixels)), 0, height - 1);
    const std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
};

Image Rendered(const ScratchDirectory& dir, const std::string& svg) {
  WriteFile(dir.Path() / "map.svg", svg);
  const std::string png = (dir.Path() / "map.png").string();
  std::filesystem::remove(png);
  EXPECT_EQ(Shell("rsvg-convert -o " + png + " " + (dir.Path() / "map.svg").string()), 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  Image read{int(image.width), int(image.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr)) return {};
  return read;
}

bool Near(const forms::Rgb& a, const forms::Rgb& b) {
  const auto close = [](int x, int y) { return std::abs(x - y) <= 48; };
  return close(a.Red, b.Red) && close(a.Green, b.Green) && close(a.Blue, b.Blue);
}

bool Dark(const forms::Rgb& c) { return c.Red + c.Green + c.Blue < 200; }

// Where each side of an outline crosses the middle of what is drawn of it,
// and whether it is drawn there: a side outside its map's frame is not.
struct SidePoint {
  double x, y;
  bool drawn;
};

std::vector<SidePoint> SidePoints(const forms::Outline& o, const forms::Box& clip) {
  const forms::Box& s = o.Shape;
  const double midX = (std::max(s.X, clip.X) + std::min(s.Right(), clip.Right())) / 2;
  const double midY = (std::max(s.Y, clip.Y) + std::min(s.Bottom(), clip.Bottom())) / 2;
  const auto inside = [](double v, double low, double high) { return v > low && v < high; };
  return {
      {s.X, midY, inside(s.X, clip.X, clip.Right())},
      {s.Right(), midY, inside(s.Right(), clip.X, clip.Right())},
      {midX, s.Y, inside(s.Y, clip.Y, clip.Bottom())},
      {midX, s.Bottom(), inside(s.Bottom(), clip.Y, clip.Bottom())},
  };
}

// Drawn at its size on white; each group's colour stands on every side of
// its outline that lies inside its map, and not where a side runs on across
// the edge.
TEST(MapSvg, RsvgConvertDrawsEachGroupsOutlineWrappingRoundTheEdges) {
  ScratchDirectory dir;
  for (const MapCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const forms::MapPicture picture = forms::DrawMap(c.f, c.sum);
    const Image image = Rendered(dir, forms::MapSvg(c.f, c.sum));
    EXPECT_EQ(image.width, int(std::lround(picture.Width * forms::SvgCellPixels)));
    EXPECT_EQ(image.height, int(std::lround(picture.Height * forms::SvgCellPixels)));
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(image.At(0, 0), (forms::Rgb{255, 255, 255}));
    for (const forms::Outline& o : picture.Outlines) {
      const forms::Rgb colour = forms::GroupColour(o.Group);
      if (o.Map < 0) {
        EXPECT_TRUE(Near(image.At(o.Shape.X, o.Shape.Y + o.Shape.Height / 2), colour)) << "swatch " << o.Group;
        continue;
      }
      const forms::Box& frame = picture.MapFrames[std::size_t(o.Map)];
      for (const SidePoint& p : SidePoints(o, frame)) {
        // An open side is looked for just inside the edge it runs across.
        const double x = p.drawn ? p.x : std::clamp(p.x, frame.X + 0.1, frame.Right() - 0.1);
        const double y = p.drawn ? p.y : std::clamp(p.y, frame.Y + 0.1, frame.Bottom() - 0.1);
        EXPECT_EQ(Near(image.At(x, y), colour), p.drawn)
            << "group " << o.Group << " on map " << o.Map << " at " << x << "," << y;
        // and not beyond it, where the outline is cut off.
        if (!p.drawn) {
          EXPECT_FALSE(Near(image.At(p.x, p.y), colour)) << "group " << o.Group << " at " << p.x << "," << p.y;
        }
      }
    }
  }
}

// The value of each cell is drawn in it: dark pixels near its middle.
TEST(MapSvg, EveryCellShowsItsValue) {
  ScratchDirectory dir;
  const MapCase& six = Cases()[6];
  const Image image = Rendered(dir, forms::MapSvg(six.f, six.sum));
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
