/*
 * Turns an expression's minimal forms into output text: labelled plain lines through FormLines, or
 * rows of a table or JSON array shared by a whole run through FormsTable. Both take the sum of
 * products first, then the product of sums, and a form that was not written still gets its line or
 * row. FormsTable only returns strings, so the caller must emit them in call order: Rows for each
 * expression, then End. The flag any_ carries across those calls whether the head is already out.
 */
#include "forms/form_formats.h"

#include <vector>

#include "forms/form_text.h"

namespace forms {

namespace {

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
  // A count of 12 that was cut short reads "at least 12".
  return (form.TiesCounted ? "" : "at least ") + std::to_string(form.Ties);
}

// What stands after the k-th form (from 0).
std::string Remark(const MinimalForm& form, std::size_t k) {
  if (!form.Proven) return " (not proven minimal)";
  // A sole minimal form needs no remark, but only when the count was completed: one tie from a
  // cut-short count still reads " (1 of at least 1 minimal)".
  if (form.Ties == 1 && form.TiesCounted) return "";
  return " (" + std::to_string(k + 1) + " of " + TieCount(form) + " minimal)";
}

std::string NotWritten(FormState state) {
  switch (state) {
    case FormState::Written: return "";
    case FormState::TooLarge: return "(not written: more than " + std::to_string(MaxProducts) + " products)";
    case FormState::CheckFailed: return "(not written: its check failed)";
  }
  return "";
}

// How many texts to show; the minimum keeps an empty list at 0, so that no caller indexes past its
// end.
std::size_t Shown(const WrittenForm& w, bool all) { return all ? w.Texts.size() : std::min<std::size_t>(1, w.Texts.size()); }

std::string Lines(const WrittenForm& w, FormKind kind, bool all) {
  const std::string head = KindName(kind) + ": ";
  if (w.State != FormState::Written) return head + NotWritten(w.State) + "\n";
  std::string lines;
  for (std::size_t k = 0; k < Shown(w, all); ++k) lines += head + w.Texts[k] + Remark(w.Form, k) + "\n";
  return lines;
}

// ORDER FORMCOLUMN: the columns, their shapes and the cells of a row.
const std::vector<std::string> ColumnNames = {"expression", "kind", "form", "products", "literals", "proven",
                                              "tied forms"};

// The widths a table of typical forms needs; the long texts wrap.
TableShape FormsShape() {
  // One entry per column, in the order of ColumnNames and of the cells in RowCells; a column added
  // or moved must change in all three.
  return {{{30, Align::Left, true},
           {15, Align::Left, false},
           {40, Align::Left, true},
           {8, Align::Right, false},
           {8, Align::Right, false},
           {6, Align::Left, false},
           {10, Align::Right, false}},
          0};
}

// The form's cell: TALIX's text, or the notation of logic where the format
// writes formulas.
std::string FormCell(const DocumentFormat& format, const WrittenForm& w, FormKind kind, std::size_t k,
                     std::string_view letters) {
  // Tested before k is used, since RowCells is also called with k = 0 for a form that has no text.
  if (w.State != FormState::Written) return format.Text(NotWritten(w.State));
  // Forms[k] and Texts[k] must be the same form, as the format alone decides which of them is
  // shown.
  if (format.Formulas) return "$" + FormLatex(w.Form.Forms[k], kind, letters) + "$";
  return format.Expression(w.Texts[k]);
}

std::vector<std::string> RowCells(const DocumentFormat& format, const FormsOfLine& line, const WrittenForm& w,
                                  FormKind kind, std::size_t k) {
  const bool written = w.State == FormState::Written;
  // The cost is held once for all tied forms, so k changes only the form's cell.
  return {format.Expression(line.Expression),
          format.Text(KindName(kind)),
          FormCell(format, w, kind, k, line.Letters),
          written ? std::to_string(w.Form.FormCost.Products) : "",
          written ? std::to_string(w.Form.FormCost.Literals) : "",
          w.Form.Proven ? "yes" : "no",
          format.Text(TieCount(w.Form))};
}

std::string JsonTerms(const WrittenForm& w, FormKind kind, std::size_t k, std::string_view letters) {
  std::string terms = "[";
  for (const std::vector<std::string>& term : FormLiterals(w.Form.Forms[k], kind, letters)) {
    // The text starts as "[", so a length above 1 means a term is already in it. The form ab'+c
    // gives [["a","b'"],["c"]]; a constant gives [] when it has no cubes and [[]] when its one
    // cube has no literals.
    terms += terms.size() > 1 ? ",[" : "[";
    for (std::size_t i = 0; i < term.size(); ++i) (terms += i ? "," : "") += JsonString(term[i]);
    terms += "]";
  }
  return terms + "]";
}

// The k-th form as a JSON object: its products (sums) as lists of literals,
// the ties a number, with "tied_at_least" where it is a lower bound.
std::string JsonRow(const FormsOfLine& line, const WrittenForm& w, FormKind kind, std::size_t k) {
  const bool written = w.State == FormState::Written;
  std::string object = "{\"expression\":" + JsonString(line.Expression);
  if (!line.Verdict.empty()) object += ",\"verdict\":" + JsonString(line.Verdict);
  object += ",\"kind\":" + JsonString(KindName(kind)) + ",\"form\":" + (written ? JsonString(w.Texts[k]) : "null") +
            ",\"" + (kind == FormKind::SumOfProducts ? "products" : "sums") +
            "\":" + (written ? JsonTerms(w, kind, k, line.Letters) : "null") +
            ",\"literals\":" + (written ? std::to_string(w.Form.FormCost.Literals) : "null") +
            ",\"proven\":" + (w.Form.Proven ? "true" : "false") +
            ",\"tied\":" + (w.Form.Proven ? std::to_string(w.Form.Ties) : "null");
  if (w.Form.Proven && !w.Form.TiesCounted) object += ",\"tied_at_least\":true";
  return object + "}";
}

}  // namespace

std::string FormLines(const LineForms& forms, bool all) {
  return Lines(forms.Sum, FormKind::SumOfProducts, all) + Lines(forms.Product, FormKind::ProductOfSums, all);
}

std::string FormsTable::Head() const {
  if (format_.Objects) return "{\"forms\":[";
  std::vector<std::string> names;
  for (const std::string& name : ColumnNames) names.push_back(format_.Text(name));
  const TableShape shape = FormsShape();
  return format_.Opening(shape) + FramedRow(format_, names) + format_.Rule(shape);
}

std::string FormsTable::Rows(const FormsOfLine& line, bool all) {
  std::string rows = any_ ? "" : Head();
  for (const auto& [w, kind] : {std::pair{&line.Forms.Sum, FormKind::SumOfProducts},
                                std::pair{&line.Forms.Product, FormKind::ProductOfSums}}) {
    // A form that was not written takes one row even so, which carries the reason, or null in
    // JSON.
    const std::size_t shown = w->State == FormState::Written ? Shown(*w, all) : 1;
    for (std::size_t k = 0; k < shown; ++k) {
      if (format_.Objects) {
        rows.append(any_ ? "," : "").append("\n").append(JsonRow(line, *w, kind, k));
      } else {
        rows += FramedRow(format_, RowCells(format_, line, *w, kind, k));
      }
      // Set only after the row is added, so that the first JSON object gets no comma before it,
      // while the later ones do, across calls too.
      any_ = true;
    }
  }
  return rows;
}

std::string FormsTable::End() const {
  // Without a row the head was never put out either, so a closing would have nothing to close.
  if (!any_) return "";
  return format_.Objects ? "]}\n" : std::string(format_.Closing);
}

}  // namespace forms
