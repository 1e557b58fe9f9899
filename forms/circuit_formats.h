#pragma once
// Functions of several outputs over one set of inputs as circuits: a PLA in
// Espresso's format (espresso(5)) and a Verilog module. Each comes as a
// table (every minterm where some output is 1 or free) or as a shared
// cover (each product once, each output the sum of the products it uses).

#include <string>
#include <string_view>
#include <vector>

#include "forms/cube.h"
#include "forms/shared_cover.h"
#include "io/document_sink.h"

namespace forms {

// The names of a circuit's inputs, in the order of its variables, and of
// its outputs.
struct Ports {
  std::vector<std::string> Inputs;
  std::vector<std::string> Outputs;
};

// The cover as a PLA of type f: .i .o .ilb .ob .p, a cube for each product
// with a 1 for each output that uses it, .e.
std::string PlaOfCover(const SharedCover& cover, const Ports& ports);

// The outputs' on-sets and don't-cares as a PLA of type fd: a cube for each
// minterm where some output is 1 or free, 1 and - where they are, 0 where
// nothing is said. REQUIRES: every output over Ports::Inputs.size() variables.
void WritePlaTable(const std::vector<TruthFunction>& outputs, const Ports& ports, DocumentSink& sink);

// A module with an input for each input and an `assign` of each output's
// sum of products.
std::string VerilogOfCover(const SharedCover& cover, const Ports& ports);

// A module whose outputs are the table's: a `case` over the inputs, x where
// the value does not matter.
void WriteVerilogTable(const std::vector<TruthFunction>& outputs, const Ports& ports, DocumentSink& sink);

// The name as a Verilog identifier: as it is where it is one, escaped
// (\name followed by a blank) where it is not or is a keyword.
std::string VerilogName(std::string_view name);

}  // namespace forms
