#pragma once
// A function as an engineer holds it, whatever notation gave it (a minterm
// or maxterm list, a truth vector, an output of a PLA): its name, its
// inputs, and the cubes that say where it is 1, where it is 0 and where its
// value does not matter. Tables, forms, maps and documents take its
// TruthFunction and never ask where it came from.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/cube.h"
#include "forms/function_bits.h"

namespace forms {

// What the sets given leave: the off-set (the on-set and don't-cares are
// given), the don't-cares (the off-set is given too), or the on-set (only
// the off-set and don't-cares are given).
enum class Rest : std::uint8_t { Off, DontCare, On };

struct NamedFunction {
  std::string Name;   // heads its column and its forms
  std::string Shown;  // how a document names it: the notation as given, or NAME(letters)
  // The inputs in alphabetical order of their letters, as TruthFunction has
  // them: variable i is Letters[i], named Inputs[i] (the letter itself where
  // the notation gives no other name).
  std::string Letters;
  std::vector<std::string> Inputs;
  // Cubes over Letters. Where they overlap, a don't-care wins over 1.
  std::vector<Cube> On, DontCare, Off;
  Rest Left = Rest::Off;

  int Count() const { return int(Letters.size()); }
  // Some input has a name of its own, which a legend must give.
  bool NamesInputs() const;
};

// Its values and don't-cares, minterm by minterm.
TruthFunction TruthOf(const NamedFunction& f);

// The same as bits, as BitsOf(TruthOf(f)) without the minterms one by one.
FunctionBits BitsOfNamed(const NamedFunction& f);

// f over `letters`, a superset of f.Letters, alphabetical: its value at each
// assignment is its value at the assignment of its own letters.
TruthFunction Widened(const TruthFunction& f, std::string_view letters);

// "a = x1, b = x2": which letter is which input, for the functions that
// name them.
std::string InputLegend(const NamedFunction& f);

}  // namespace forms
