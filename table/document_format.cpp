#include "table/document_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "io/chars.h"

namespace {

std::string AsIs(std::string_view text) { return std::string(text); }

// ---------------------------------------------------------------------------
// Escapes

// Every ASCII punctuation character escaped: CommonMark and pandoc's own
// reader both take a backslash before any of them as the character itself,
// and so no reader's syntax (emphasis, code, pipes, citations with @,
// super- and subscripts with ^ and ~, math with $, smart quotes, dashes)
// can see one. Blanks become spaces, which a cell keeps.
std::string MarkdownEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (IsBlank(Char(c))) {
      escaped += ' ';
    } else {
      if (c >= 0x21 && c <= 0x7e && !std::isalnum(static_cast<unsigned char>(c))) escaped += '\\';
      escaped += c;
    }
  }
  return escaped;
}

// A code span, its delimiter longer than any run of backticks inside, so
// that no reader makes curly quotes of the primes.
std::string MarkdownCode(std::string_view text) {
  std::size_t run = 0, longest = 0;
  std::string code;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
    code += IsBlank(Char(c)) ? ' ' : c;
  }
  const std::string fence(longest + 1, '`');
  const bool padded = longest > 0;  // a space keeps an inner backtick off the fence
  return fence + (padded ? " " : "") + code + (padded ? " " : "") + fence;
}

// A character of text in LaTeX's own words where it is syntax, or where a
// font encoding prints something else for its code (the OT1 fonts have no
// < > | in text, T1 has a low comma at the code of the straight quote).
std::string_view LatexCharacter(char c) {
  switch (c) {
    case '\\': return "\\textbackslash{}";
    case '{': return "\\{";
    case '}': return "\\}";
    case '$': return "\\$";
    case '&': return "\\&";
    case '#': return "\\#";
    case '%': return "\\%";
    case '_': return "\\_";
    case '^': return "\\textasciicircum{}";
    case '~': return "\\textasciitilde{}";
    case '<': return "\\textless{}";
    case '>': return "\\textgreater{}";
    case '|': return "\\textbar{}";
    case '\'': return "\\textquotesingle{}";
    case '`': return "\\textasciigrave{}";
    case '"': return "\\textquotedbl{}";
    default: return {};
  }
}

std::string LatexEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (IsBlank(Char(c))) {
      escaped += ' ';  // a vertical tab or a form feed would stop pdflatex
    } else if (const std::string_view word = LatexCharacter(c); !word.empty()) {
      escaped += word;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// In the typewriter font, with a place to break the line after each
// operator (and each comma of a function's inputs), so that a long
// expression wraps in its cell.
std::string LatexCode(std::string_view text) {
  std::string code = "\\texttt{";
  for (const char c : text) {
    code += LatexEscaped(std::string_view(&c, 1));
    if (std::string_view("+@*.=#<>,").find(c) != std::string_view::npos) code += "\\allowbreak{}";
  }
  return code + "}";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const Char code = Char(c);
    if (c == '"' || c == '\\') {
      (json += '\\') += c;
    } else if (code < 0x20 || code > 0x7e) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(code));
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

namespace {

std::string CsvQuoted(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + '"';
}

// Blanks as spaces: XML 1.0 has no vertical tab or form feed.
std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += IsBlank(Char(c)) ? ' ' : c;
    }
  }
  return escaped;
}

// ---------------------------------------------------------------------------
// Tables

std::string NoOpening(const TableShape&) { return ""; }

// A pipe table's rule. Where pandoc must wrap a wide table, the dashes of
// a column give its share of the width: each column has as many as its
// widest cell, within bounds, so that a long form gets a wide column and a
// digit a narrow one.
std::string MarkdownRule(const TableShape& shape) {
  std::string rule = "|";
  for (const ShapeColumn& c : shape.Columns) {
    const std::size_t dashes = std::clamp<std::size_t>(c.Width, 3, 40);
    const bool left = c.Alignment == Align::Centre, right = c.Alignment != Align::Left;
    rule.append(left ? ":" : "").append(dashes - left - right, '-').append(right ? ":" : "") += '|';
  }
  return rule + "\n";
}

// The sizes a LaTeX table is set in, largest first: the width of a
// character and the space each side of a cell, in points.
struct LatexSize {
  std::string_view Command;
  double Char, Separation;
};
constexpr LatexSize LatexSizes[] = {
    {"", 5.0, 6}, {"\\small", 4.6, 4}, {"\\footnotesize", 4.2, 3}, {"\\scriptsize", 3.5, 2}, {"\\tiny", 2.5, 1}};
// A default article's text width, in points, less what the estimates of
// the widths may miss.
constexpr double LatexLineWidth = 315;

// A wrapping column counts at most this many characters when a size is
// chosen: it wraps before the table is set smaller.
constexpr std::size_t WrappedWidth = 16;

double LatexWidth(const TableShape& shape, const LatexSize& size, bool wrapped) {
  double width = 0;
  for (const ShapeColumn& c : shape.Columns) {
    const std::size_t chars = wrapped && c.Wraps ? std::min(c.Width, WrappedWidth) : c.Width;
    width += 2 * size.Separation + double(chars) * size.Char;
  }
  return width;
}

// The largest size whose table fits the line once its long texts wrap; the
// smallest where none does.
const LatexSize& LatexSizeFor(const TableShape& shape) {
  for (const LatexSize& size : LatexSizes)
    if (LatexWidth(shape, size, true) <= LatexLineWidth) return size;
  return LatexSizes[std::size(LatexSizes) - 1];
}

// The share of the line each wrapping column gets where the table is too
// wide unwrapped: what the others leave, by their widths; 0 for the others
// and where the table fits.
std::vector<double> LatexShares(const TableShape& shape, const LatexSize& size) {
  std::vector<double> shares(shape.Columns.size(), 0);
  if (LatexWidth(shape, size, false) <= LatexLineWidth) return shares;
  // A short text keeps its width.
  const auto wraps = [](const ShapeColumn& c) { return c.Wraps && c.Width > WrappedWidth; };
  double fixed = 0, wrapping = 0;
  for (const ShapeColumn& c : shape.Columns) {
    fixed += 2 * size.Separation + (wraps(c) ? 0 : double(c.Width) * size.Char);
    if (wraps(c)) wrapping += double(c.Width);
  }
  if (wrapping == 0) return shares;
  const double room = std::max(0.05, (LatexLineWidth - fixed) / LatexLineWidth);
  for (std::size_t i = 0; i < shares.size(); ++i)
    if (wraps(shape.Columns[i]))
      shares[i] = std::floor(100 * room * double(shape.Columns[i].Width) / wrapping) / 100;
  return shares;
}

std::string LatexColumn(const ShapeColumn& c, double share) {
  if (share > 0) {
    char width[40];
    std::snprintf(width, sizeof width, "p{%.2f\\linewidth}", share);
    return width;
  }
  switch (c.Alignment) {
    case Align::Left: return "l";
    case Align::Centre: return "c";
    case Align::Right: return "r";
  }
  return "c";
}

// In a group of its own, in the largest size whose table fits the line,
// unindented.
std::string LatexOpening(const TableShape& shape) {
  const LatexSize& size = LatexSizeFor(shape);
  const std::vector<double> shares = LatexShares(shape, size);
  std::string columns;
  for (std::size_t i = 0; i < shape.Columns.size(); ++i)
    columns += (i > 0 && i == shape.RuleAfter ? "|" : "") + LatexColumn(shape.Columns[i], shares[i]);
  char separation[48];
  std::snprintf(separation, sizeof separation, "\\setlength{\\tabcolsep}{%gpt}", size.Separation);
  return "{\\noindent" + std::string(size.Command) + separation + "\n\\begin{tabular}{" + columns + "}\n";
}

std::string LatexRule(const TableShape&) { return "\\hline\n"; }

}  // namespace

constexpr std::uint8_t AllDrawings = DrawsTables | DrawsForms | DrawsMaps;

// ORDER FORMAT
constexpr DocumentFormat Formats[8] = {
    // code, name, draws; text, expression, formulas; objects, prose, empty tables;
    // row frame, free cell; opening, rule, closing; paragraph break; circuit
    {TableFormat::Text, "text", AllDrawings, AsIs, AsIs, false, false, true, false,
     {"", " ", ""}, "-", NoOpening, NoOpening, "", "", false},
    {TableFormat::Csv, "csv", DrawsTables | DrawsForms, CsvQuoted, CsvQuoted, false, false, false, true,
     {"", ",", ""}, "-", NoOpening, NoOpening, "", "", false},
    {TableFormat::Markdown, "markdown", AllDrawings, MarkdownEscaped, MarkdownCode, false, false, true, false,
     {"| ", " | ", " |"}, "-", NoOpening, MarkdownRule, "", "\n", false},
    {TableFormat::Latex, "latex", AllDrawings, LatexEscaped, LatexCode, true, false, true, false,
     {"", " & ", " \\\\"}, "-", LatexOpening, LatexRule, "\\end{tabular}\\par}\n", "\n", false},
    {TableFormat::Json, "json", DrawsTables | DrawsForms, JsonString, JsonString, false, true, false, true,
     {"[", ",", "]"}, "null", NoOpening, NoOpening, "", "", false},
    {TableFormat::Svg, "svg", DrawsMaps, XmlEscaped, XmlEscaped, false, false, false, false,
     {"", "", ""}, "-", NoOpening, NoOpening, "", "", false},
    {TableFormat::Pla, "pla", DrawsTables | DrawsForms, AsIs, AsIs, false, false, false, false,
     {"", "", ""}, "-", NoOpening, NoOpening, "", "", true},
    {TableFormat::Verilog, "verilog", DrawsTables | DrawsForms, AsIs, AsIs, false, false, false, false,
     {"", "", ""}, "x", NoOpening, NoOpening, "", "", true},
};

static_assert([] {
  for (std::size_t i = 0; i < std::size(Formats); ++i)
    if (std::size_t(Formats[i].Code) != i) return false;
  return true;
}(), "Formats is indexed by TableFormat");

bool FormatNamed(std::string_view name, TableFormat& format) {
  for (const DocumentFormat& f : Formats)
    if (f.Name == name) {
      format = f.Code;
      return true;
    }
  return false;
}

std::string FormatNamesThatDraw(Drawing what) {
  std::vector<std::string_view> names;
  for (const DocumentFormat& f : Formats)
    if (f.Draws & what) names.push_back(f.Name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text.append(i == 0 ? "" : i + 1 < names.size() ? ", " : " or ").append(names[i]);
  return text;
}

std::string FramedRow(const DocumentFormat& format, const std::vector<std::string>& cells) {
  std::string row(format.Row.Open);
  for (std::size_t i = 0; i < cells.size(); ++i) row.append(i ? format.Row.Between : "").append(cells[i]);
  return row.append(format.Row.Close) + "\n";
}

std::string ExpressionCell(const DocumentFormat& format, std::string_view text, std::string_view latex) {
  if (format.Formulas) return "$" + std::string(latex) + "$";
  return format.Text(text);
}
