#include "table/table_formats.h"

#include <string>

#include "expr/parser.h"
#include "io/echo.h"
#include "table/compiled_rows.h"
#include "table/fast_check/fast_check.h"
#include "table/truth_table.h"
#include "table/variables.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

// The variables in the header's order: alphabetical, Vars[VarCount] first.
template <class Each>
void ForEachColumn(const EvalContext& e, Each each) {
  for (int k = e.VarCount; k >= 1; --k) each(e.Vars[k]);
}

// Cells joined by `between`, framed by `open` and `close`, and a line end.
template <class Cell>
std::string Line(const EvalContext& e, Cell cell, std::string_view last, std::string_view open,
                 std::string_view between, std::string_view close) {
  std::string line(open);
  ForEachColumn(e, [&](Char letter) {
    line += cell(letter);
    line += between;
  });
  return line.append(last).append(close).append(LineEnd);
}

std::string Letter(Char c) { return std::string(1, char(c)); }

std::string Header(const EvalContext& e, TableFormat format) {
  switch (format) {
    case TableFormat::Text: return TableHead(e, 1);
    case TableFormat::Csv: return Line(e, Letter, "S", "", ",", "");
    case TableFormat::Markdown:
      return Line(e, Letter, "S", "| ", " | ", " |") +
             Line(e, [](Char) { return std::string("---"); }, "---", "|", "|", "|");
    case TableFormat::Latex:
      return "\\begin{tabular}{" + std::string(std::size_t(e.VarCount), 'c') + "|c}" + std::string(LineEnd) +
             Line(e, [](Char c) { return "$" + Letter(c) + "$"; }, "$S$", "", " & ", " \\\\") + "\\hline" +
             std::string(LineEnd);
    case TableFormat::Svg: break;  // no table
  }
  return "";
}

std::string Row(const EvalContext& e, TableFormat format) {
  const auto digit = [&](Char letter) { return Letter(BitChar(ValueOf(e, letter))); };
  const std::string result = Letter(BitChar(e.Result));
  switch (format) {
    case TableFormat::Text: return TableBlock(e) + std::string(ColumnGap(1, 1));
    case TableFormat::Csv: return Line(e, digit, result, "", ",", "");
    case TableFormat::Markdown: return Line(e, digit, result, "| ", " | ", " |");
    case TableFormat::Latex: return Line(e, digit, result, "", " & ", " \\\\");
    case TableFormat::Svg: break;  // no table
  }
  return "";
}

std::string Footer(TableFormat format) {
  switch (format) {
    case TableFormat::Text: return std::string(LineEnd);
    case TableFormat::Csv:
    case TableFormat::Markdown:
    case TableFormat::Svg: return "";
    case TableFormat::Latex: return "\\end{tabular}" + std::string(LineEnd);
  }
  return "";
}

}  // namespace

bool FormatNamed(std::string_view name, TableFormat& format) {
  constexpr std::pair<std::string_view, TableFormat> Names[] = {
      {"text", TableFormat::Text},
      {"csv", TableFormat::Csv},
      {"markdown", TableFormat::Markdown},
      {"latex", TableFormat::Latex},
      {"svg", TableFormat::Svg},
  };
  for (const auto& [known, value] : Names)
    if (name == known) {
      format = value;
      return true;
    }
  return false;
}

void PrintTableIn(EvalContext& e, TableFormat format, const CompiledLine* dontCare) {
  if (format == TableFormat::Text) {
    PrintTable(e, dontCare);
    return;
  }
  EchoText(Header(e, format));
  const std::string row = Row(e, format);
  std::vector<std::size_t> letters = DigitPlaces(row);
  const std::size_t valuePlace = letters.back();
  letters.pop_back();
  CompiledRows rows(e, row, letters, {{CompileLine(e), valuePlace}}, dontCare);
  // Written in parts of some 64 KiB, as the pages are.
  constexpr std::size_t PartSize = 1 << 16;
  std::string part;
  part.reserve(PartSize + row.size());
  for (bool more = true; more; more = rows.Next()) {
    part += rows.Row();
    if (part.size() < PartSize) continue;
    EchoText(part);
    part.clear();
  }
  EchoText(part);
  EchoText(Footer(format));
}

void PrintRowIn(const EvalContext& e, TableFormat format) {
  EchoText(Header(e, format));
  EchoText(Row(e, format));
  EchoText(Footer(format));
}
