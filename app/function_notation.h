#pragma once
// A function in the notations of the textbooks, as --function gives it
// (blanks anywhere):
//   f(a,b,c,d)=m(0,2,5-7)+d(3,8)   the minterms where it is 1 (also Σm, ∑m)
//   f(a,b,c)=M(1,4)+d(2)           the maxterms where it is 0 (also ΠM, ∏M)
//   f(a,b,c)=01101001              the truth vector, row 0 first, - a don't-care
// The letters name the inputs, the first the most significant bit of a
// minterm's number; the name before the parenthesis names the function.

#include <cstddef>
#include <string>
#include <string_view>

#include "forms/named_function.h"

struct NotationError {
  std::string Message;
  std::size_t Column = 0;  // in characters from 0, where the caret stands
};

// The function that `spec` (UTF-8) says, its letters in alphabetical order
// and its minterm numbers read in the order given; false with `error` for
// a name, letter, number, list or vector that is missing or broken, a
// letter given twice, a number out of range, a vector of the wrong length.
bool ReadFunctionNotation(std::string_view spec, forms::NamedFunction& f, NotationError& error);
