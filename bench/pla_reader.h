#pragma once
// A PLA's outputs read for the benchmarks, as the inputs of the shared
// minimiser: enough of espresso(5) for the files of type fd (`.i`, `.o`,
// cubes of 0 1 - 2 with outputs of 1 4 - 2 0 3 ~), nothing more.

#include <string>
#include <vector>

#include "forms/function_bits.h"

namespace bench {

// Each output's on-set (its 1s less its don't-cares) and don't-cares.
// Empty, with `error` set, when the file cannot be read as such a PLA.
std::vector<forms::FunctionBits> ReadPla(const std::string& path, std::string& error);

}  // namespace bench
