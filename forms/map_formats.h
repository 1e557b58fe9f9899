#pragma once
// The Karnaugh map of a function with the products of a sum of products
// marked, in the formats of a document. Each is one text with "\n" line
// ends; the caller writes them as its stream takes them.
//
// Cells show 1, 0 or "-" (a don't-care). Text and Markdown name the cells
// each product marks in a legend under the map, by their assignment number
// (the minterm: the row of the function's table counted from all false).
// The pictures draw each product as a rounded outline in a colour of its own
// and name it in a legend beside a sample of that colour.
//
// REQUIRES of each: 1 <= f.Count <= MaxMapVariables, the products are cubes
// over f's variables.

#include <string>
#include <vector>

#include "forms/cube.h"

namespace forms {

// The size of a cell in the pictures.
constexpr double SvgCellPixels = 40;
constexpr double TikzCellCentimetres = 0.6;

// The map as the listing's text, its lines at most 80 columns wide.
std::string MapText(const TruthFunction& f, const std::vector<Cube>& sum);

// A pipe table (pandoc's and GitHub's Markdown) and a bulleted legend.
std::string MapMarkdown(const TruthFunction& f, const std::vector<Cube>& sum);

// A tikzpicture: a document takes it with \usepackage{tikz}.
std::string MapLatex(const TruthFunction& f, const std::vector<Cube>& sum);

// A standalone SVG 1.1 document.
std::string MapSvg(const TruthFunction& f, const std::vector<Cube>& sum);

}  // namespace forms
