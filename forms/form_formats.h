#pragma once
// The minimal forms of one-shot use in each format: in the text format the
// lines that follow an expression's "S : " line; in csv, markdown, latex and
// json one table for all expressions of a run, a row per form.

#include <string>
#include <string_view>

#include "forms/line_forms.h"
#include "table/table_formats.h"

namespace forms {

// "sum of products: FORM" and "product of sums: FORM", each with its ties
// when `all`, marked " (not proven minimal)" after a form of the
// heuristic and " (k of N minimal)" where N forms tie.
std::string FormLines(const LineForms& forms, bool all);

// The head of the forms table, and its end, for the formats but Text (and
// Svg, which draws maps only).
std::string FormsTableHead(TableFormat format);
std::string FormsTableEnd(TableFormat format);

// The rows of one expression (as typed, lower-cased) over `letters`; in
// JSON an object each, with the products (sums) as lists of literals.
// `first`: no row of the table is written yet; false afterwards.
std::string FormsTableRows(std::string_view expression, std::string_view letters, const LineForms& forms,
                           TableFormat format, bool all, bool& first);

}  // namespace forms
