#pragma once
// The Karnaugh map of a function with the groups of a minimal form marked,
// in the formats of a document. Each is one text with "\n" line ends; the
// caller writes them as its stream takes them.
//
// The groups are the products of a sum of products, on the 1s, or for a
// product of sums the cubes of the complement (as MinimalForm keeps them),
// on the 0s, each named as the sum it negates (a+b').
//
// Cells show 1, 0 or "-" (a don't-care). Text and Markdown name the cells
// each group marks in a legend under the map, by their assignment number
// (the minterm: the row of the function's table counted from all false).
// The pictures draw each group as a rounded outline in a colour of its own
// (dashed past the first ten) and name it in a legend beside a sample of it.
//
// REQUIRES of each: 1 <= f.Count <= MaxMapVariables, the cubes are over f's
// variables.

#include <string>
#include <vector>

#include "forms/cube.h"
#include "forms/minimal.h"

namespace forms {

// The size of a cell in the pictures. A TikZ picture wider than
// TikzMaxCentimetres at TikzCellCentimetres has smaller cells and a smaller
// font: it then still fits a default article's line (345pt, 12.1 cm) after
// a paragraph's indent.
constexpr double SvgCellPixels = 40;
constexpr double TikzCellCentimetres = 0.6;
constexpr double TikzMaxCentimetres = 11.5;

// The map as the listing's text, its lines at most 80 columns wide.
std::string MapText(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind = FormKind::SumOfProducts);

// A pipe table (pandoc's and GitHub's Markdown) and a bulleted legend.
std::string MapMarkdown(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind = FormKind::SumOfProducts);

// A tikzpicture: a document takes it with \usepackage{tikz}.
std::string MapLatex(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind = FormKind::SumOfProducts);

// A standalone SVG 1.1 document.
std::string MapSvg(const TruthFunction& f, const std::vector<Cube>& cubes, FormKind kind = FormKind::SumOfProducts);

}  // namespace forms
