#include "table/table_formats.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "table/truth_table.h"

namespace {

std::string Letter(char c) { return std::string(1, c); }

std::string NameOf(const DocumentFormat& format, const TableColumn& column) {
  return ExpressionCell(format, column.Text, column.Latex);
}

// Whether the letters' columns are headed by the inputs' names. A format of
// formulas heads them by their letters, which its names would make too wide
// to fit the line, and names the inputs after the table.
bool HeadsByName(const DocumentFormat& format, const ColumnTable& table) {
  return !table.LetterNames.empty() && !format.Formulas;
}

// What heads letter c's column: the letter, or the input's name.
std::string LetterHead(const DocumentFormat& format, const ColumnTable& table, char c) {
  if (!HeadsByName(format, table)) return ExpressionCell(format, Letter(c), Letter(c));
  return format.Text(table.LetterNames[table.Letters.find(c)]);
}

// "a is DST2s<0>, b is ...": a paragraph after the table, where the letters
// head their columns though the inputs have names.
std::string InputParagraph(const DocumentFormat& format, const ColumnTable& table) {
  if (table.LetterNames.empty() || HeadsByName(format, table)) return "";
  std::string text(format.ParagraphBreak);
  for (std::size_t i = 0; i < table.Letters.size(); ++i)
    text.append(i ? ", " : "").append(ExpressionCell(format, Letter(table.Letters[i]), Letter(table.Letters[i])))
        .append(" is ").append(format.Text(table.LetterNames[i]));
  return text + "\n";
}

// The letters' cells, then the columns' cells.
template <class LetterCell, class ColumnCell>
std::vector<std::string> Cells(const ColumnTable& table, LetterCell letterCell, ColumnCell columnCell) {
  std::vector<std::string> cells;
  for (const char c : table.Letters) cells.push_back(letterCell(c));
  for (const TableColumn& column : table.Columns) cells.push_back(columnCell(column));
  return cells;
}

// The width of a header in characters: its text's, or its formula's where
// that is wider, a symbol with the space around it counted as three.
std::size_t HeaderWidth(const TableColumn& c) {
  std::size_t formula = 0;
  for (std::size_t i = 0; i < c.Latex.size(); ++i) {
    if (c.Latex[i] == '\\') {
      formula += 3;
      while (i + 1 < c.Latex.size() && std::isalpha(static_cast<unsigned char>(c.Latex[i + 1]))) ++i;
    } else if (c.Latex[i] != ' ') {
      ++formula;
    }
  }
  return std::max({std::size_t{1}, c.Text.size(), formula});
}

TableShape ShapeOf(const ColumnTable& table, const DocumentFormat& format) {
  TableShape shape{{}, table.Letters.size()};
  shape.Columns.assign(table.Letters.size(), ShapeColumn{});
  if (HeadsByName(format, table))
    for (std::size_t i = 0; i < table.LetterNames.size(); ++i) shape.Columns[i].Width = table.LetterNames[i].size();
  for (const TableColumn& c : table.Columns) shape.Columns.push_back({HeaderWidth(c), Align::Centre, true});
  return shape;
}

bool EveryOneAnAssertion(const std::vector<Verdict>& verdicts) {
  return std::all_of(verdicts.begin(), verdicts.end(), [](Verdict v) { return v == Verdict::True || v == Verdict::False; });
}

// The verdict of each assertion as a paragraph: "false" alone for one
// expression, behind the expression for several.
std::string VerdictParagraphs(const Document& d, const DocumentFormat& format) {
  std::string text;
  for (const TableColumn& c : d.Table.Columns) {
    const Verdict v = d.Verdicts[std::size_t(c.Expression)];
    if (c.Step || (v != Verdict::True && v != Verdict::False)) continue;
    if (d.Verdicts.size() > 1) text += NameOf(format, c) + ": ";
    (text += v == Verdict::True ? "true" : "false").append("\n").append(format.ParagraphBreak);
  }
  return text;
}

// ---------------------------------------------------------------------------
// JSON: one object, the rows its last member

std::string JsonVerdict(Verdict v) {
  switch (v) {
    case Verdict::Error: break;
    case Verdict::Table: return "\"table\"";
    case Verdict::True: return "\"true\"";
    case Verdict::False: return "\"false\"";
  }
  return "null";
}

template <class Item>
std::string JsonList(std::size_t count, Item item) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) (list += i ? "," : "") += item(i);
  return list + "]";
}

// The letters' values of a row, as a JSON object.
std::string JsonAssignment(const std::string& letters, std::uint64_t row) {
  std::string object = "{";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) object += ',';
    object += JsonString(Letter(letters[i])) + ":" + char('0' + ((row >> (letters.size() - 1 - i)) & 1));
  }
  return object + "}";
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
    object += ",\"counterexample\":" + JsonAssignment(d.Table.Letters, FirstFalseThatMatters(column.Line, d.DontCares));
  return object + "}";
}

// Everything but the rows, which follow it.
std::string JsonHead(const Document& d) {
  const ColumnTable& t = d.Table;
  std::vector<std::size_t> results;
  for (std::size_t c = 0; c < t.Columns.size(); ++c)
    if (!t.Columns[c].Step) results.push_back(c);
  const auto groups = EquivalentColumns(t);
  const auto letter = [&](std::size_t i) {
    return JsonString(t.LetterNames.empty() ? t.Letters.substr(i, 1) : t.LetterNames[i]);
  };
  const auto column = [&](std::size_t c) { return JsonColumn(t.Columns[c]); };
  const auto expression = [&](std::size_t i) { return JsonExpression(d, results[i]); };
  const auto group = [&](std::size_t g) {
    return JsonList(groups[g].size(), [&](std::size_t i) { return std::to_string(groups[g][i]); });
  };
  return "{\"variables\":" + JsonList(t.Letters.size(), letter) + ",\n\"columns\":" +
         JsonList(t.Columns.size(), column) + ",\n\"expressions\":" + JsonList(results.size(), expression) +
         ",\n\"equivalent\":" + JsonList(groups.size(), group) + ",\n\"rows\":[";
}

// ---------------------------------------------------------------------------
// The rows

// A row's text with every digit 0 in the format's frame, and the places of
// its digits.
std::string RowTemplate(const ColumnTable& table, const DocumentFormat& format, std::vector<std::size_t>& places) {
  const auto zero = [](auto) { return std::string("0"); };
  std::string row = FramedRow(format, Cells(table, zero, zero));
  row.pop_back();  // the line end, which each format puts in its place
  places = DigitPlaces(row);
  return row;
}

// The document around its rows: the opening, each row, the closing.
class DocumentWriter {
 public:
  DocumentWriter(const Document& d, const DocumentFormat& format, DocumentSink& sink)
      : d_(d), format_(format), sink_(sink) {}

  void Opening() {
    if (format_.Objects) return sink_.Write(JsonHead(d_));
    if (format_.Prose) sink_.Write(VerdictParagraphs(d_, format_));
    if (format_.EmptyTables && !d_.Table.Columns.empty()) TableTop();
  }

  // Rows go out in large writes: a table of a million rows is many megabytes.
  void Row(const std::string& row, bool free) {
    if (!anyRow_ && !format_.EmptyTables) TableTop();
    if (anyRow_ && format_.Objects) rows_ += ",\n";
    anyRow_ = true;
    free ? AppendFreeCells(row) : void(rows_ += row);
    if (!format_.Objects) rows_ += '\n';
    if (rows_.size() >= RowsWritten) WriteRows();
  }

  void Closing() {
    WriteRows();
    if (format_.Objects) return sink_.Write(std::string(anyRow_ ? "\n" : "") + "]}\n");
    if (anyRow_ || format_.EmptyTables) sink_.Write(std::string(format_.Closing) + InputParagraph(format_, d_.Table));
    sink_.Write(EquivalenceText(d_.Table, d_.Verdicts, format_.Code));
  }

 private:
  void TableTop() {
    const TableShape shape = ShapeOf(d_.Table, format_);
    const auto letter = [&](char c) { return LetterHead(format_, d_.Table, c); };
    const auto name = [&](const TableColumn& c) { return NameOf(format_, c); };
    sink_.Write(format_.Opening(shape) + FramedRow(format_, Cells(d_.Table, letter, name)) + format_.Rule(shape));
  }

  // The format's cell in place of each "-" of a row whose values do not matter.
  void AppendFreeCells(const std::string& row) {
    for (const char c : row) c == '-' ? rows_ += format_.FreeCell : rows_ += c;
  }

  void WriteRows() {
    sink_.Write(rows_);
    rows_.clear();
  }

  static constexpr std::size_t RowsWritten = 1 << 16;

  const Document& d_;
  const DocumentFormat& format_;
  DocumentSink& sink_;
  bool anyRow_ = false;
  std::string rows_;  // rows not yet written
};

bool ChosenRow(const CompiledRows& rows, RowChoice choice, std::size_t resultPlace) {
  if (choice == RowChoice::All || choice == RowChoice::FirstFalse) return true;
  const char value = rows.Row()[resultPlace];
  return value != '-' && (value == '1') == (choice == RowChoice::True);
}

}  // namespace

void WriteDocument(const Document& d, TableFormat code, DocumentSink& sink) {
  const DocumentFormat& format = FormatOf(code);
  DocumentWriter writer(d, format, sink);
  writer.Opening();
  // As the document's columns were compiled.
  RowCounting counting(d.Table.Letters);
  const bool start = !d.Table.Columns.empty();
  std::uint64_t first = 0;
  if (start && d.Rows == RowChoice::FirstFalse) first = FirstFalseThatMatters(d.Table.Columns.back().Line, d.DontCares);
  if (!start || first == NoFalseAssignment) return writer.Closing();
  SetAssignment(counting.e, first);
  std::vector<std::size_t> places;
  const std::string row = RowTemplate(d.Table, format, places);
  std::vector<std::size_t> letters(places.begin(), places.begin() + std::ptrdiff_t(d.Table.Letters.size()));
  std::vector<CompiledRows::Column> columns;
  for (std::size_t c = 0; c < d.Table.Columns.size(); ++c)
    columns.push_back({d.Table.Columns[c].Line, places[d.Table.Letters.size() + c], d.Table.Columns[c].Given});
  CompiledRows rows(counting.e, row, letters, std::move(columns), d.DontCares);
  const std::size_t result = places.back();
  for (bool more = true; more; more = d.Rows != RowChoice::FirstFalse && rows.Next())
    if (ChosenRow(rows, d.Rows, result)) writer.Row(rows.Row(), rows.Free());
  writer.Closing();
}

std::string EquivalenceText(const ColumnTable& table, const std::vector<Verdict>& verdicts, TableFormat code) {
  const DocumentFormat& format = FormatOf(code);
  if (!format.Prose || EveryOneAnAssertion(verdicts)) return "";
  std::string text;
  for (const std::vector<std::size_t>& group : EquivalentColumns(table)) {
    text += format.ParagraphBreak;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (i > 0) text += i + 1 < group.size() ? ", " : " and ";
      text += NameOf(format, table.Columns[group[i]]);
    }
    text += " are equivalent\n";
  }
  return text;
}
