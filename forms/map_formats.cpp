/*
 * Writes a function's Karnaugh map as plain text or as a Markdown table, followed by a legend of
 * the cells in each group. Either way the map's shape comes from the variable count alone, and
 * each cell is found by turning its map, row and column into a minterm and looking up that value.
 * The text builds each map as a block of lines and joins the blocks side by side, while Markdown
 * appends the maps as further columns of a single table. The legend takes its groups from the same
 * map and shortens their minterms to ranges.
 */
#include "forms/map_formats.h"

#include <algorithm>

#include "forms/karnaugh_map.h"
#include "table/document_format.h"

namespace forms {

namespace {

constexpr std::size_t TextWidth = 80;
constexpr std::string_view MapGap = "   ";

// The min keeps the unsigned subtraction from wrapping: a text longer than width comes back whole,
// never cut.
std::string PadLeft(std::string_view text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ').append(text);
}

std::string PadRight(std::string_view text, std::size_t width) {
  return std::string(text).append(width - std::min(width, text.size()), ' ');
}

// "ab\cd": the row letters, a backslash and the column letters; the column
// letters alone where there are no rows to name.
std::string CornerOf(const KarnaughMap& map, std::string_view letters, std::string_view backslash) {
  if (map.RowBits == 0) return std::string(ColumnLetters(map, letters));
  return std::string(RowLetters(map, letters)).append(backslash).append(ColumnLetters(map, letters));
}

std::string CaptionOf(const KarnaughMap& map, std::string_view letters, int k) {
  return std::string(MapLetters(map, letters)) + " = " + AxisDigits(map.MapBits, k);
}

std::string RowLabel(const KarnaughMap& map, int i) { return map.RowBits == 0 ? "" : AxisDigits(map.RowBits, i); }

// The minterms as numbers, runs of three or more as "first-last".
std::vector<std::string> CellNames(const std::vector<std::uint32_t>& minterms) {
  std::vector<std::string> names;
  // Needs ascending minterms to find the runs. For 4 5 6 7 9 10 the first pass stops at j = 3 and
  // writes "4-7"; the next finds only two neighbours and writes "9" and "10" singly.
  for (std::size_t i = 0; i < minterms.size();) {
    std::size_t j = i;
    while (j + 1 < minterms.size() && minterms[j + 1] == minterms[j] + 1) ++j;
    if (j - i >= 2) {
      names.push_back(std::to_string(minterms[i]) + "-" + std::to_string(minterms[j]));
    } else {
      for (std::size_t k = i; k <= j; ++k) names.push_back(std::to_string(minterms[k]));
    }
    i = j + 1;
  }
  return names;
}

// The lines of map k: its header, then a line a row.
std::vector<std::string> TextMapLines(const TruthFunction& f, const KarnaughMap& map, int k) {
  const std::string corner = CornerOf(map, f.Letters, "\\");
  // One blank and the digits, so 2 column bits make fields 3 wide. Header digits and cell values
  // share this width, which keeps them in line.
  const std::size_t field = std::size_t(map.ColumnBits) + 1;
  std::vector<std::string> lines{corner};
  for (int j = 0; j < map.Columns(); ++j) lines[0] += PadLeft(AxisDigits(map.ColumnBits, j), field);
  for (int i = 0; i < map.Rows(); ++i) {
    // Padded to the corner's width, since the header line starts with the corner; the cells would
    // otherwise shift against their column digits.
    std::string line = PadLeft(RowLabel(map, i), corner.size());
    for (int j = 0; j < map.Columns(); ++j)
      line += PadLeft(std::string(1, CellValue(f, MintermAt(map, {k, i, j}))), field);
    lines.push_back(line);
  }
  return lines;
}

// The maps side by side, each under its caption where there are several.
std::string TextMaps(const TruthFunction& f, const KarnaughMap& map) {
  // One header and one line per row, the same count that TextMapLines returns for each map, so
  // index i below fits every block.
  std::vector<std::string> lines(std::size_t(map.Rows()) + 1);
  std::string captions;
  for (int k = 0; k < map.Maps(); ++k) {
    const std::vector<std::string> block = TextMapLines(f, map, k);
    const std::string_view gap = k == 0 ? "" : MapGap;
    // Padded to the width of its block so that the next caption starts above its own map; the
    // blanks this leaves after the last one are erased below.
    captions += std::string(gap) + PadRight(CaptionOf(map, f.Letters, k), block[0].size());
    for (std::size_t i = 0; i < block.size(); ++i) lines[i] += std::string(gap) + block[i];
  }
  std::string text;
  if (map.Maps() > 1) text += captions.erase(captions.find_last_not_of(' ') + 1) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// "a'b  cells 4-7", wrapped at the text's width under the first cell.
std::string TextLegendEntry(const Group& group, std::string_view groupName, std::size_t nameWidth) {
  std::string line = PadRight(groupName, nameWidth) + "  cells";
  // The column where the first cell name starts. For "a'b" in a width of 3 the line so far has 10
  // characters, so indent is 11; a continuation line gets only 10 blanks, because each name brings
  // its own leading blank.
  const std::size_t indent = line.size() + 1;
  std::string text;
  for (const std::string& name : CellNames(group.Minterms)) {
    // The 1 counts the blank before the name: "4-7" still fits after 76 characters, making exactly
    // 80, but wraps after 77.
    if (line.size() + 1 + name.size() > TextWidth) {
      text += line + "\n";
      line = std::string(indent - 1, ' ');
    }
    line += " " + name;
  }
  return text + line + "\n";
}

std::string TextLegend(const std::vector<Group>& groups, FormKind kind, std::string_view letters) {
  std::size_t width = 0;
  // A pass of its own, as the widest name must be known before the first entry is padded to it.
  for (const Group& group : groups) width = std::max(width, GroupText(group.Product, kind, letters).size());
  std::string text;
  for (const Group& group : groups) text += TextLegendEntry(group, GroupText(group.Product, kind, letters), width);
  return text;
}

std::string MarkdownCell(const TruthFunction& f, const KarnaughMap& map, int k, int i, int j) {
  return std::string(1, CellValue(f, MintermAt(map, {k, i, j})));
}

// The table's lines, head first: per map, a column of row labels and one per column of cells.
std::vector<std::vector<std::string>> MarkdownLines(const TruthFunction& f, const KarnaughMap& map) {
  std::vector<std::vector<std::string>> lines(std::size_t(map.Rows()) + 1);
  for (int k = 0; k < map.Maps(); ++k) {
    // A backslash escapes the next character in Markdown: "\\" writes one.
    const std::string corner = CornerOf(map, f.Letters, "\\\\");
    // The table has a single head line, so the caption of each of several maps goes into that
    // map's corner cell.
    lines[0].push_back(map.Maps() > 1 ? CaptionOf(map, f.Letters, k) + ": " + corner : corner);
    for (int j = 0; j < map.Columns(); ++j) lines[0].push_back(AxisDigits(map.ColumnBits, j));
    for (int i = 0; i < map.Rows(); ++i) {
      // The 1 skips the head. Every map adds Columns() + 1 cells to each line, head included, so
      // all lines stay equally long, as MarkdownShape needs when it indexes them by column.
      std::vector<std::string>& line = lines[std::size_t(i) + 1];
      line.push_back(RowLabel(map, i));
      for (int j = 0; j < map.Columns(); ++j) line.push_back(MarkdownCell(f, map, k, i, j));
    }
  }
  return lines;
}

// The labels to the right, the cells centred; each column's width is its widest cell's.
TableShape MarkdownShape(const KarnaughMap& map, const std::vector<std::vector<std::string>>& lines) {
  TableShape shape;
  for (std::size_t c = 0; c < lines[0].size(); ++c) {
    // Each map begins with its label column: with 4 columns of cells, the labels are at c = 0, 5,
    // 10 and so on.
    const bool label = c % std::size_t(map.Columns() + 1) == 0;
    ShapeColumn column{1, label ? Align::Right : Align::Centre};
    for (const std::vector<std::string>& line : lines) column.Width = std::max(column.Width, line[c].size());
    shape.Columns.push_back(column);
  }
  return shape;
}

std::string MarkdownTable(const TruthFunction& f, const KarnaughMap& map) {
  const DocumentFormat& format = FormatOf(TableFormat::Markdown);
  const std::vector<std::vector<std::string>> lines = MarkdownLines(f, map);
  // The rule must directly follow the head for Markdown to see a table. The widths shape only the
  // rule; the rows are framed from their bare cells.
  std::string text = FramedRow(format, lines[0]) + format.Rule(MarkdownShape(map, lines));
  for (std::size_t i = 1; i < lines.size(); ++i) text += FramedRow(format, lines[i]);
  return text;
}

// Groups as code, so that no reader makes curly quotes of their primes.
std::string MarkdownLegend(const std::vector<Group>& groups, FormKind kind, std::string_view letters) {
  const DocumentFormat& format = FormatOf(TableFormat::Markdown);
  std::string text;
  for (const Group& group : groups) {
    std::string names;
    for (const std::string& name : CellNames(group.Minterms)) names += (names.empty() ? "" : ", ") + name;
    text += "- " + format.Expression(GroupText(group.Product, kind, letters)) + ": cells " + names + "\n";
  }
  return text;
}

}  // namespace

std::string MapText(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind) {
  const KarnaughMap map = MapOf(f.Count);
  return TextMaps(f, map) + TextLegend(GroupsOf(map, cubes), kind, f.Letters);
}

std::string MapMarkdown(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind) {
  const KarnaughMap map = MapOf(f.Count);
  const std::string table = MarkdownTable(f, map);
  // Without groups there is no legend, so the table is returned without the blank line that
  // otherwise ends it before the list.
  if (cubes.empty()) return table;
  return table + "\n" + MarkdownLegend(GroupsOf(map, cubes), kind, f.Letters);
}

}  // namespace forms
