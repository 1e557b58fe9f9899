#pragma once
// A PLA in the format of the Espresso minimiser (espresso(5)): .i (1 to 26
// inputs), .o, .ilb, .ob, .p, .type f, fd (the default), fr or fdr, cubes
// of 0 1 - over the inputs and 0 1 - ~ over the outputs, # comments, .e or
// .end. Each output becomes a function of its own over the inputs, named
// by .ob (else f0, f1, ...), its inputs named by .ilb (else by their
// letters a, b, ...).
//
// What the output part says, by type: 1 the on-set always, ~ nothing
// always; 0 the off-set in fr and fdr, nothing in f and fd; - the
// don't-cares in fd and fdr, nothing in f and fr. What no cube says is the
// off-set in f and fd, a don't-care in fr and fdr. As Espresso 2.3 reads
// them: 2 stands for -, 4 for 1 and (in the outputs) 3 for 0; blanks and |
// within a cube are nothing, a cube may run on over lines, and a line before
// .i and .o is a title.

#include <string>
#include <string_view>
#include <vector>

#include "forms/named_function.h"

constexpr int MaxPlaInputs = 26;

struct PlaError {
  long Line = 0;  // from 1; 0 for the file as a whole
  std::string Message;
};

// The functions of the PLA `text`, or false with `error`: a keyword it does
// not take (.mv, .kiss, .symbolic, .phase, ...), named; a malformed
// keyword or cube; more than 26 inputs; an output given 1 and 0, or - and
// 0, at one minterm.
bool ReadPla(std::string_view text, std::vector<forms::NamedFunction>& outputs, PlaError& error);

// The whole of a file ("-" for standard input), or false with `error` set
// to strerror's text.
bool ReadWholeFile(const std::string& name, std::string& text, std::string& error);
