#include "table/table_formats.h"

#include <string>

#include "io/echo.h"
#include "table/cell_text.h"
#include "table/compiled_rows.h"
#include "table/truth_table.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

template <class Code, std::size_t N>
bool Named(std::string_view name, const std::string_view (&names)[N], Code& code) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) {
      code = Code(i);
      return true;
    }
  return false;
}

// Sets Value to the first row where the last column is false; false when
// there is none.
bool StartAtFirstFalse(EvalContext& e, const ColumnTable& table, const CompiledLine* dontCare) {
  const std::uint64_t row = FirstFalseThatMatters(table.Columns.back().Line, dontCare);
  if (row == NoFalseAssignment) return false;
  SetAssignment(e, row);
  return true;
}

// Walks the chosen rows; `each` gets each one's text. For
// RowChoice::FirstFalse the rows start at the first false one.
// `resultPlace` is where the last column's digit stands.
template <class Each>
void ForEachChosenRow(CompiledRows& rows, RowChoice choice, std::size_t resultPlace, Each each) {
  if (choice == RowChoice::FirstFalse) {
    each(rows.Row());
    return;
  }
  for (bool more = true; more; more = rows.Next())
    if (choice == RowChoice::All || (rows.Row()[resultPlace] == '1') == (choice == RowChoice::True))
      each(rows.Row());
}

// The rows of `table` from the assignment e's Value holds, in e's counting
// order; `row` is a row's text, its letters' digits first in alphabetical
// order, then the columns' at `places`; "-" where `dontCare` is true.
CompiledRows RowsOf(const EvalContext& e, const ColumnTable& table, const std::string& row,
                    const std::vector<std::size_t>& letterPlaces, const std::vector<std::size_t>& places,
                    const CompiledLine* dontCare) {
  std::vector<CompiledRows::Column> columns;
  for (std::size_t c = 0; c < table.Columns.size(); ++c) columns.push_back({table.Columns[c].Line, places[c]});
  return CompiledRows(e, row, letterPlaces, std::move(columns), dontCare);
}

// A context that counts the table's letters in rows, as the document's
// columns were compiled.
struct RowCounting {
  explicit RowCounting(const ColumnTable& table) { CountInRows(e, table.Letters); }
  LineBuffer line;
  EvalContext e{line, 1};
};

// Output in large writes: a table of a million rows is many megabytes.
class Output {
 public:
  ~Output() { Flush(); }
  std::string& Text() {
    if (text_.size() > (1 << 16)) Flush();
    return text_;
  }
  void Flush() {
    EchoText(text_);
    text_.clear();
  }

 private:
  std::string text_;
};

// ---------------------------------------------------------------------------
// The document formats

std::string ExpressionName(const TableColumn& column, TableFormat format) {
  switch (format) {
    case TableFormat::Text: return column.Text;
    case TableFormat::Csv: return CsvField(column.Text);
    case TableFormat::Markdown: return MarkdownText(column.Text);
    case TableFormat::Latex: return "$" + column.Latex + "$";
    case TableFormat::Json: return JsonString(column.Text);
    case TableFormat::Svg: break;  // no table
  }
  return "";
}

// A row's cells between these; every cell is one digit.
struct RowFrame {
  std::string_view open, between, close;
};

RowFrame FrameOf(TableFormat format) {
  switch (format) {
    case TableFormat::Text: break;
    case TableFormat::Csv: return {"", ",", ""};
    case TableFormat::Markdown: return {"| ", " | ", " |"};
    case TableFormat::Latex: return {"", " & ", " \\\\"};
    case TableFormat::Json: return {"[", ",", "]"};
    case TableFormat::Svg: break;
  }
  return {"", "", ""};
}

std::string Letter(char c) { return std::string(1, c); }

// The letters' cells, then the columns' cells, in the frame.
template <class LetterCell, class ColumnCell>
std::string FramedLine(const ColumnTable& table, RowFrame frame, LetterCell letterCell, ColumnCell columnCell) {
  std::string line(frame.open);
  const std::size_t letters = table.Letters.size();
  for (std::size_t i = 0; i < letters + table.Columns.size(); ++i) {
    if (i > 0) line += frame.between;
    line += i < letters ? letterCell(table.Letters[i]) : columnCell(table.Columns[i - letters]);
  }
  return line += frame.close;
}

// The verdict of each assertion as a paragraph: "false" alone for one
// expression, behind the expression for several.
std::string VerdictParagraphs(const Document& d, TableFormat format) {
  std::string text;
  for (const TableColumn& c : d.Table.Columns) {
    const Verdict v = d.Verdicts[std::size_t(c.Expression)];
    if (c.Step || (v != Verdict::True && v != Verdict::False)) continue;
    if (d.Verdicts.size() > 1) text += ExpressionName(c, format) + ": ";
    (text += v == Verdict::True ? "true" : "false").append(LineEnd).append(LineEnd);
  }
  return text;
}

std::string LatexColumns(const ColumnTable& table) {
  return std::string(table.Letters.size(), 'c') + "|" + std::string(table.Columns.size(), 'c');
}

std::string JsonVerdict(Verdict v) {
  switch (v) {
    case Verdict::Error: break;
    case Verdict::Table: return "\"table\"";
    case Verdict::True: return "\"true\"";
    case Verdict::False: return "\"false\"";
  }
  return "null";
}

// The letters' values of a row, as a JSON object.
std::string JsonAssignment(const std::string& letters, std::uint64_t row) {
  std::string object = "{";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) object += ',';
    object += JsonString(std::string(1, letters[i])) + ":" + char('0' + ((row >> (letters.size() - 1 - i)) & 1));
  }
  return object + "}";
}

template <class Item>
std::string JsonList(std::size_t count, Item item) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) (list += i ? "," : "") += item(i);
  return list + "]";
}

std::string JsonColumn(const TableColumn& column) {
  return "{\"text\":" + JsonString(column.Text) + ",\"expression\":" + std::to_string(column.Expression) +
         ",\"step\":" + (column.Step ? "true" : "false") + "}";
}

// The expression of result column c, with its verdict.
std::string JsonExpression(const Document& d, std::size_t c) {
  const TableColumn& column = d.Table.Columns[c];
  const Verdict v = d.Verdicts[std::size_t(column.Expression)];
  std::string object = "{\"text\":" + JsonString(column.Text) + ",\"column\":" + std::to_string(c) +
                       ",\"verdict\":" + JsonVerdict(v);
  if (v == Verdict::False)
    object += ",\"counterexample\":" + JsonAssignment(d.Table.Letters, FirstFalseThatMatters(column.Line, d.DontCare));
  return object + "}";
}

// Everything but the rows, which follow it.
std::string JsonHead(const Document& d) {
  const ColumnTable& t = d.Table;
  std::vector<std::size_t> results;
  for (std::size_t c = 0; c < t.Columns.size(); ++c)
    if (!t.Columns[c].Step) results.push_back(c);
  const auto groups = EquivalentColumns(t);
  const auto letter = [&](std::size_t i) { return JsonString(t.Letters.substr(i, 1)); };
  const auto column = [&](std::size_t c) { return JsonColumn(t.Columns[c]); };
  const auto expression = [&](std::size_t i) { return JsonExpression(d, results[i]); };
  const auto group = [&](std::size_t g) {
    return JsonList(groups[g].size(), [&](std::size_t i) { return std::to_string(groups[g][i]); });
  };
  const std::string next = "," + std::string(LineEnd);
  return "{\"variables\":" + JsonList(t.Letters.size(), letter) + next +
         "\"columns\":" + JsonList(t.Columns.size(), column) + next +
         "\"expressions\":" + JsonList(results.size(), expression) + next +
         "\"equivalent\":" + JsonList(groups.size(), group) + next + "\"rows\":[";
}

// What stands before the table.
std::string Opening(const Document& d, TableFormat format) {
  switch (format) {
    case TableFormat::Text:
    case TableFormat::Csv:
    case TableFormat::Svg: break;
    case TableFormat::Markdown:
    case TableFormat::Latex: return VerdictParagraphs(d, format);
    case TableFormat::Json: return JsonHead(d);
  }
  return "";
}

// The table's head, before its first row. CSV and JSON have theirs even
// without rows; a Markdown or LaTeX table without rows is left out.
std::string TableTop(const Document& d, TableFormat format) {
  const auto name = [&](const TableColumn& c) { return ExpressionName(c, format); };
  const std::string end(LineEnd);
  switch (format) {
    case TableFormat::Text:
    case TableFormat::Json:
    case TableFormat::Svg: break;
    case TableFormat::Csv: return FramedLine(d.Table, FrameOf(format), Letter, name) + end;
    case TableFormat::Markdown: {
      const auto rule = [](auto) { return std::string("---"); };
      return FramedLine(d.Table, FrameOf(format), Letter, name) + end +
             FramedLine(d.Table, {"|", "|", "|"}, rule, rule) + end;
    }
    case TableFormat::Latex:
      return "\\begin{tabular}{" + LatexColumns(d.Table) + "}" + end +
             FramedLine(d.Table, FrameOf(format), [](char c) { return "$" + Letter(c) + "$"; }, name) + end +
             "\\hline" + end;
  }
  return "";
}

bool TopWithoutRows(TableFormat format) { return format == TableFormat::Csv || format == TableFormat::Json; }

// What follows the rows: the table's end, if it has begun, and the rest.
std::string Closing(const Document& d, TableFormat format, bool anyRow) {
  switch (format) {
    case TableFormat::Text:
    case TableFormat::Csv:
    case TableFormat::Svg: break;
    case TableFormat::Markdown: return EquivalenceText(d.Table, format);
    case TableFormat::Latex:
      return (anyRow ? "\\end{tabular}" + std::string(LineEnd) : "") + EquivalenceText(d.Table, format);
    case TableFormat::Json: return std::string(anyRow ? LineEnd : "") + "]}" + std::string(LineEnd);
  }
  return "";
}

// A row's text with every digit 0, and the places of the digits.
std::string RowTemplate(const ColumnTable& table, TableFormat format, std::vector<std::size_t>& places) {
  const auto zero = [](auto) { return std::string("0"); };
  const RowFrame frame = FrameOf(format);
  std::size_t at = frame.open.size();
  for (std::size_t cell = 0; cell < table.Letters.size() + table.Columns.size(); ++cell) {
    places.push_back(at);
    at += 1 + frame.between.size();
  }
  return FramedLine(table, frame, zero, zero);
}

// ---------------------------------------------------------------------------
// The text format's blocks

std::string Centred(char digit, std::size_t width) {
  std::string cell(width, ' ');
  cell[(width - 1) / 2] = digit;
  return cell;
}

// The header's step texts: what a line of blocks can show.
std::vector<std::string> StepTexts(const ColumnTable& table) {
  std::vector<std::string> steps;
  for (const TableColumn& c : table.Columns)
    if (c.Step) {
      steps.push_back(c.Text);
      for (char& ch : steps.back())
        if (IsBlank(Char(ch))) ch = ' ';
    }
  return steps;
}

// A block's text with every digit 0: the letters' digits, "|", a cell for
// each step with its digit centred, "|" and the value; and the places of the
// digits.
std::string BlockTemplate(const ColumnTable& table, const std::vector<std::string>& steps,
                          std::vector<std::size_t>& places) {
  std::string block(table.Letters.size(), '0');
  for (std::size_t i = 0; i < block.size(); ++i) places.push_back(i);
  block += '|';
  for (const std::string& step : steps) {
    places.push_back(block.size() + (step.size() - 1) / 2);
    (block += Centred('0', step.size())) += '|';
  }
  places.push_back(block.size());
  return block += '0';
}

// The letters' places, and the columns' after them.
std::vector<std::size_t> SplitPlaces(std::vector<std::size_t>& places, std::size_t letters) {
  std::vector<std::size_t> columns(places.begin() + std::ptrdiff_t(letters), places.end());
  places.resize(letters);
  return columns;
}

}  // namespace

bool FormatNamed(std::string_view name, TableFormat& format) { return Named(name, FormatNames, format); }

bool RowChoiceNamed(std::string_view name, RowChoice& rows) { return Named(name, RowChoiceNames, rows); }

void WriteDocument(const Document& d, TableFormat format) {
  Output out;
  out.Text() += Opening(d, format);
  if (d.Table.Columns.empty()) {  // every expression had an error
    out.Text() += Closing(d, format, false);
    return;
  }
  if (TopWithoutRows(format)) out.Text() += TableTop(d, format);
  RowCounting counting(d.Table);
  if (d.Rows == RowChoice::FirstFalse && !StartAtFirstFalse(counting.e, d.Table, d.DontCare)) {
    out.Text() += Closing(d, format, false);
    return;
  }
  const std::size_t last = d.Table.Columns.size() - 1;
  std::vector<std::size_t> letters;
  const std::string row = RowTemplate(d.Table, format, letters);
  const std::vector<std::size_t> places = SplitPlaces(letters, d.Table.Letters.size());
  CompiledRows rows = RowsOf(counting.e, d.Table, row, letters, places, d.DontCare);
  bool anyRow = false;
  ForEachChosenRow(rows, d.Rows, places[last], [&](const std::string& text) {
    std::string& o = out.Text();
    const bool json = format == TableFormat::Json;
    if (!anyRow && !TopWithoutRows(format)) o += TableTop(d, format);
    if (anyRow && json) (o += ',') += LineEnd;
    o += text;
    if (!json) o += LineEnd;
    anyRow = true;
  });
  out.Text() += Closing(d, format, anyRow);
}

int TextBlockWidth(const ColumnTable& table) {
  int width = int(table.Letters.size()) + 2;
  for (const std::string& step : StepTexts(table)) width += int(step.size()) + 1;
  return width;
}

void WriteTextTable(EvalContext& e, const ColumnTable& table, RowChoice rows, std::uint64_t firstFalse,
                    const CompiledLine* dontCare) {
  if (rows == RowChoice::FirstFalse && firstFalse == NoFalseAssignment) return;
  const std::vector<std::string> steps = StepTexts(table);
  const std::int16_t cols = rows == RowChoice::FirstFalse ? 1 : e.Cols;
  const std::string head = TableHead(e, cols, steps);
  std::vector<std::size_t> letters;
  const std::string block = BlockTemplate(table, steps, letters);
  const std::vector<std::size_t> places = SplitPlaces(letters, table.Letters.size());
  e.Value.fill(false);
  if (rows == RowChoice::FirstFalse) SetAssignment(e, firstFalse);
  CompiledRows blocks = RowsOf(e, table, block, letters, places, dontCare);
  Output out;
  std::int16_t c = 0, r = 0;  // the last block's place: its line's blocks, the lines before
  ForEachChosenRow(blocks, rows, places.back(), [&](const std::string& text) {
    std::string& o = out.Text();
    if (c == cols) {
      o += LineEnd;
      c = 0;
      ++r;
    }
    if (c == 0 && r % e.Rows == 0) o += head;
    if (c > 0) o += ' ';
    o += text;
    ++c;
  });
  if (c > 0) out.Text().append(LineEnd).append(LineEnd);
}

std::string EquivalenceText(const ColumnTable& table, TableFormat format) {
  std::string text;
  for (const std::vector<std::size_t>& group : EquivalentColumns(table)) {
    if (format == TableFormat::Markdown || format == TableFormat::Latex) text += LineEnd;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (i > 0) text += i + 1 < group.size() ? ", " : " and ";
      text += ExpressionName(table.Columns[group[i]], format);
    }
    (text += " are equivalent") += LineEnd;
  }
  return format == TableFormat::Csv || format == TableFormat::Json ? "" : text;
}
