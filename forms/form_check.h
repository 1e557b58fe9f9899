#pragma once
// The check that a form's text says the line's function: the text is read
// by TALIX itself, compiled, and compared with the function on every
// assignment whose value matters.

#include <string_view>

#include "forms/cube.h"
#include "forms/function_bits.h"
#include "forms/minimal.h"

namespace forms {

enum class CheckResult : std::uint8_t {
  Equal,    // the same value wherever it matters
  Differs,  // another value somewhere, or the text is no expression of these letters
};

// Checks `text`, a sum of products or product of sums in TALIX's language
// over f's letters. A text longer than a line is read in parts of at most
// a line each, every part padded with "+0" and the letters it lacks so
// that it counts over all of f's variables: the parts' values are or-ed
// (products) or and-ed (sums). A text too long for the engine to check in
// bounded time is read back term by term into cubes instead, and their
// union compared with the function.
CheckResult CheckForm(std::string_view text, FormKind kind, const TruthFunction& f);

// The same, with f's bits (BitsOf(f)), within `budget` (instructions times
// blocks of 64 assignments) for the engine, which takes what it uses: the
// forms of one line share it.
CheckResult CheckForm(std::string_view text, FormKind kind, const TruthFunction& f, const FunctionBits& bits,
                      std::int64_t& budget);

}  // namespace forms
