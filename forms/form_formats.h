#pragma once
// The minimal forms in each format: in the text format the lines that
// follow an expression's "S : " line; in the others one table for all
// expressions of a run, a row per form (in JSON an object each, with its
// products, or sums, as lists of literals).

#include <string>
#include <string_view>

#include "forms/line_forms.h"
#include "table/document_format.h"

namespace forms {

// "sum of products: FORM" and "product of sums: FORM", each with its ties
// when `all`, marked " (not proven minimal)" after a form of the
// heuristic and " (k of N minimal)" where N forms tie.
std::string FormLines(const LineForms& forms, bool all);

// What the forms of one expression say of it besides the forms: an
// assertion's verdict, for the formats that hold it in each row.
struct FormsOfLine {
  std::string_view Expression;  // as typed, lower-cased
  std::string_view Letters;
  const LineForms& Forms;
  std::string_view Verdict;  // "true", "false", or "" for a table's expression
};

// The forms table, written row by row. REQUIRES: the format draws forms and is not Text.
class FormsTable {
 public:
  explicit FormsTable(TableFormat format) : format_(FormatOf(format)) {}

  // The rows of one expression, after the table's head before the first.
  std::string Rows(const FormsOfLine& line, bool all);
  // The table's end; nothing when no row was written.
  std::string End() const;

 private:
  std::string Head() const;

  const DocumentFormat& format_;
  bool any_ = false;
};

}  // namespace forms
