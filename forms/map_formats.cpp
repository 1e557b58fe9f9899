#include "forms/map_formats.h"

#include <algorithm>

#include "forms/karnaugh_map.h"

namespace forms {

namespace {

constexpr std::size_t TextWidth = 80;
constexpr std::string_view MapGap = "   ";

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
  const std::size_t field = std::size_t(map.ColumnBits) + 1;
  std::vector<std::string> lines{corner};
  for (int j = 0; j < map.Columns(); ++j) lines[0] += PadLeft(AxisDigits(map.ColumnBits, j), field);
  for (int i = 0; i < map.Rows(); ++i) {
    std::string line = PadLeft(RowLabel(map, i), corner.size());
    for (int j = 0; j < map.Columns(); ++j)
      line += PadLeft(std::string(1, CellValue(f, MintermAt(map, {k, i, j}))), field);
    lines.push_back(line);
  }
  return lines;
}

// The maps side by side, each under its caption where there are several.
std::string TextMaps(const TruthFunction& f, const KarnaughMap& map) {
  std::vector<std::string> lines(std::size_t(map.Rows()) + 1);
  std::string captions;
  for (int k = 0; k < map.Maps(); ++k) {
    const std::vector<std::string> block = TextMapLines(f, map, k);
    const std::string_view gap = k == 0 ? "" : MapGap;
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
  const std::size_t indent = line.size() + 1;
  std::string text;
  for (const std::string& name : CellNames(group.Minterms)) {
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
  for (const Group& group : groups) width = std::max(width, GroupText(group.Product, kind, letters).size());
  std::string text;
  for (const Group& group : groups) text += TextLegendEntry(group, GroupText(group.Product, kind, letters), width);
  return text;
}

// A pipe table's line: the cells between bars.
std::string TableLine(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const std::string& cell : cells) line += " " + cell + " |";
  return line + "\n";
}

std::string MarkdownHead(const TruthFunction& f, const KarnaughMap& map) {
  std::vector<std::string> head, rule;
  for (int k = 0; k < map.Maps(); ++k) {
    // A backslash escapes the next character in Markdown: "\\" writes one.
    const std::string corner = CornerOf(map, f.Letters, "\\\\");
    head.push_back(map.Maps() > 1 ? CaptionOf(map, f.Letters, k) + ": " + corner : corner);
    rule.push_back("---:");
    for (int j = 0; j < map.Columns(); ++j) {
      head.push_back(AxisDigits(map.ColumnBits, j));
      rule.push_back(":-:");
    }
  }
  return TableLine(head) + TableLine(rule);
}

std::string MarkdownRows(const TruthFunction& f, const KarnaughMap& map) {
  std::string text;
  for (int i = 0; i < map.Rows(); ++i) {
    std::vector<std::string> cells;
    for (int k = 0; k < map.Maps(); ++k) {
      cells.push_back(RowLabel(map, i));
      for (int j = 0; j < map.Columns(); ++j) cells.push_back(std::string(1, CellValue(f, MintermAt(map, {k, i, j}))));
    }
    text += TableLine(cells);
  }
  return text;
}

// Groups as code, so that no reader makes curly quotes of their primes.
std::string MarkdownLegend(const std::vector<Group>& groups, FormKind kind, std::string_view letters) {
  std::string text;
  for (const Group& group : groups) {
    std::string names;
    for (const std::string& name : CellNames(group.Minterms)) names += (names.empty() ? "" : ", ") + name;
    text += "- `" + GroupText(group.Product, kind, letters) + "`: cells " + names + "\n";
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
  const std::string table = MarkdownHead(f, map) + MarkdownRows(f, map);
  if (cubes.empty()) return table;
  return table + "\n" + MarkdownLegend(GroupsOf(map, cubes), kind, f.Letters);
}

}  // namespace forms
