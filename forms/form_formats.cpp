/*
 * Turns the two forms of an expression into output, either as labelled text lines or as rows of
 * one table in the chosen format. For a table the caller writes the head, then the rows of each
 * expression, then the end, and passes the same `first` flag through all the row calls so that
 * JSON commas fall between objects. Rows builds each row from cells that are already escaped for
 * the format, while JSON objects are built separately. A form that was not written still gets its
 * line or row, with the reason or null in its place.
 */
#include "forms/form_formats.h"

#include "forms/form_text.h"
#include "table/cell_text.h"

namespace forms {

namespace {

constexpr std::string_view LineEnd = "\r\n";

std::string KindName(FormKind kind) {
  switch (kind) {
    case FormKind::SumOfProducts: return "sum of products";
    case FormKind::ProductOfSums: return "product of sums";
  }
  return "";
}

// Nothing for a form that is not proven minimal: what it would tie with is unknown.
std::string TieCount(const MinimalForm& form) {
  if (!form.Proven) return "";
  // JsonRow recognizes an open count by the words "at least", so the two must change together.
  return (form.TiesCounted ? "" : "at least ") + std::to_string(form.Ties);
}

// What stands after the k-th form (from 0).
std::string Remark(const MinimalForm& form, std::size_t k) {
  // The proof is tested first because the count means nothing without it. With three ties the
  // first form gets " (1 of 3 minimal)"; a single minimum needs no remark.
  if (!form.Proven) return " (not proven minimal)";
  if (form.Ties == 1) return "";
  return " (" + std::to_string(k + 1) + " of " + TieCount(form) + " minimal)";
}

std::string NotWritten(FormState state) {
  switch (state) {
    case FormState::Written: return "";
    case FormState::TooLarge: return "(not written: too large)";
    case FormState::CheckFailed: return "(not written: its check failed)";
  }
  return "";
}

// Without `all` one text is shown, or none when Texts is empty, so an index below this count is
// within Texts.
std::size_t Shown(const WrittenForm& w, bool all) { return all ? w.Texts.size() : std::min<std::size_t>(1, w.Texts.size()); }

std::string Lines(const WrittenForm& w, FormKind kind, bool all) {
  const std::string head = KindName(kind) + ": ";
  if (w.State != FormState::Written) return head + NotWritten(w.State) + std::string(LineEnd);
  std::string lines;
  for (std::size_t k = 0; k < Shown(w, all); ++k)
    lines += head + w.Texts[k] + Remark(w.Form, k) + std::string(LineEnd);
  return lines;
}

// Each format's way with a cell of text: CSV and Markdown as the tables'
// (table/cell_text.h), LaTeX in the typewriter font.
std::string LatexText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      // A bare # is an error in LaTeX text.
      case '#': escaped += "\\#"; break;
      // The typewriter font's own straight quote and grave accent.
      case '`': escaped += "\\char18 "; break;
      // The blank ends the number; without it a digit that follows would be read as part of the
      // character code.
      case '\'': escaped += "\\char13 "; break;
      // The empty braces end the command name, so a following letter does not join it and a
      // following blank is not swallowed.
      case '<': escaped += "\\textless{}"; break;
      case '>': escaped += "\\textgreater{}"; break;
      default: escaped += c;
    }
  }
  return "\\texttt{" + escaped + "}";
}

// Joins cells as they are and escapes nothing, so callers pass them through Cell or FormCell
// first. In Markdown the cells a and b become "| a | b |".
std::string Joined(const std::vector<std::string>& cells, TableFormat format) {
  std::string_view open, between, close;
  switch (format) {
    case TableFormat::Text:
    case TableFormat::Svg:   // draws maps only: refused with the forms on the command line
    case TableFormat::Json:  // objects of their own: JsonRow
    case TableFormat::Csv: open = "", between = ",", close = ""; break;
    case TableFormat::Markdown: open = "| ", between = " | ", close = " |"; break;
    case TableFormat::Latex: open = "", between = " & ", close = " \\\\"; break;
  }
  std::string line(open);
  for (std::size_t i = 0; i < cells.size(); ++i) line.append(i ? between : "").append(cells[i]);
  return line.append(close).append(LineEnd);
}

std::string Cell(std::string_view text, TableFormat format) {
  switch (format) {
    case TableFormat::Text:
    case TableFormat::Svg: return std::string(text);
    case TableFormat::Json: return JsonString(text);
    case TableFormat::Csv: return CsvField(text);
    case TableFormat::Markdown: return MarkdownText(text);
    case TableFormat::Latex: return LatexText(text);
  }
  return "";
}

// The form's cell: TALIX's text, or in latex the notation of logic.
std::string FormCell(const WrittenForm& w, FormKind kind, std::size_t k, std::string_view letters,
                     TableFormat format) {
  if (w.State != FormState::Written) return Cell(NotWritten(w.State), format);
  // LaTeX is written anew from the cubes, the other formats take the finished text; Forms and
  // Texts must therefore keep the same order for k to mean the same form.
  if (format == TableFormat::Latex) return "$" + FormLatex(w.Form.Forms[k], kind, letters) + "$";
  if (format == TableFormat::Markdown) return "`" + w.Texts[k] + "`";
  return Cell(w.Texts[k], format);
}

// The k-th form as a JSON object: its products (sums) as lists of literals.
std::string JsonRow(std::string_view expression, std::string_view letters, const WrittenForm& w, FormKind kind,
                    std::size_t k) {
  const bool written = w.State == FormState::Written;
  // ab'+c gives [["a","b'"],["c"]]. The constants stay distinct: no cube gives [], a cube without
  // literals gives [[]].
  std::string terms = "[";
  if (written)
    for (const std::vector<std::string>& term : FormLiterals(w.Form.Forms[k], kind, letters)) {
      // Only the opening bracket stands in the string before the first term, so a greater length
      // means that a comma is due.
      terms += terms.size() > 1 ? ",[" : "[";
      for (std::size_t i = 0; i < term.size(); ++i) (terms += i ? "," : "") += JsonString(term[i]);
      terms += "]";
    }
  terms += "]";
  const std::string count = TieCount(w.Form);
  // What was not written becomes null. The tied count is null without a proof, a bare number such
  // as 3 when complete, and a quoted string such as "at least 3" otherwise, which is no JSON
  // number.
  return "{\"expression\":" + JsonString(expression) + ",\"kind\":" + JsonString(KindName(kind)) +
         ",\"form\":" + (written ? JsonString(w.Texts[k]) : "null") + ",\"" +
         (kind == FormKind::SumOfProducts ? "products" : "sums") + "\":" + (written ? terms : "null") +
         ",\"literals\":" + (written ? std::to_string(w.Form.FormCost.Literals) : "null") +
         ",\"proven\":" + (w.Form.Proven ? "true" : "false") + ",\"tied\":" +
         (count.empty() ? "null" : count.starts_with("at least") ? JsonString(count) : count) + "}";
}

// `first`: no row is written yet (JSON puts a comma between them).
std::string Rows(std::string_view expression, std::string_view letters, const WrittenForm& w, FormKind kind,
                 TableFormat format, bool all, bool& first) {
  // A form that was not written still takes one row to say so. Its k of 0 reads no element, since
  // FormCell and JsonRow test the state before they index Texts or Forms.
  const std::size_t shown = w.State == FormState::Written ? Shown(w, all) : 1;
  const bool written = w.State == FormState::Written;
  std::string rows;
  for (std::size_t k = 0; k < shown; ++k)
    if (format == TableFormat::Json) {
      // The comma goes before an object, not after it, because no row knows whether another
      // follows.
      rows.append(first ? "" : ",").append(LineEnd).append(JsonRow(expression, letters, w, kind, k));
      first = false;
    } else {
      // Seven cells in the order of Columns. Counts that do not exist become empty cells, so the
      // later ones keep their places. Tied forms share one cost, so each row shows the same
      // numbers.
      rows += Joined({Cell(expression, format), KindName(kind), FormCell(w, kind, k, letters, format),
                    written ? std::to_string(w.Form.FormCost.Products) : "",
                    written ? std::to_string(w.Form.FormCost.Literals) : "", w.Form.Proven ? "yes" : "no",
                    TieCount(w.Form)},
                   format);
    }
  return rows;
}

// A change here must be matched by the cells in Rows and by the column letters of the tabular in
// FormsTableHead, one for each name.
const std::vector<std::string> Columns = {"expression", "kind", "form", "products", "literals", "proven",
                                          "tied forms"};

}  // namespace

std::string FormLines(const LineForms& forms, bool all) {
  return Lines(forms.Sum, FormKind::SumOfProducts, all) + Lines(forms.Product, FormKind::ProductOfSums, all);
}

std::string FormsTableHead(TableFormat format) {
  switch (format) {
    case TableFormat::Text:
    case TableFormat::Svg: return "";
    // No line end here: each JSON row begins with one, and FormsTableEnd closes the array and
    // object opened here, even when no row came between.
    case TableFormat::Json: return "{\"forms\":[";
    case TableFormat::Csv: return Joined(Columns, format);
    case TableFormat::Markdown:
      return Joined(Columns, format) + Joined(std::vector<std::string>(Columns.size(), "---"), format);
    case TableFormat::Latex:
      return "\\begin{tabular}{lllrrll}" + std::string(LineEnd) + Joined(Columns, format) + "\\hline" +
             std::string(LineEnd);
  }
  return "";
}

std::string FormsTableEnd(TableFormat format) {
  if (format == TableFormat::Json) return "]}" + std::string(LineEnd);
  return format == TableFormat::Latex ? "\\end{tabular}" + std::string(LineEnd) : "";
}

std::string FormsTableRows(std::string_view expression, std::string_view letters, const LineForms& forms,
                           TableFormat format, bool all, bool& first) {
  // The sum's rows get a statement of their own because both calls read and change `first`, and
  // C++ does not fix which operand of + is evaluated first. In a single expression the comma could
  // land before the wrong object.
  const std::string sums = Rows(expression, letters, forms.Sum, FormKind::SumOfProducts, format, all, first);
  return sums + Rows(expression, letters, forms.Product, FormKind::ProductOfSums, format, all, first);
}

}  // namespace forms
