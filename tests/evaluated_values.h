#pragma once
// The reference for the compiled assertion check: Evaluate's value for
// every assignment, in counting order from all false.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "expr/parser.h"
#include "table/variables.h"

// Leaves the counter back at all false, with Result its value.
// REQUIRES: the line passed its first evaluation and LayoutTable has run.
inline std::vector<bool> EvaluatedValues(EvalContext& e) {
  std::vector<bool> values;
  e.Done = false;
  while (!e.Done) {
    values.push_back(e.Result);
    NextAssignment(e);
    Evaluate(e, e.Result);
  }
  return values;
}

// Evaluate's value of `text` at row `row` of a table over `letters`
// (alphabetical; the last one is the row's bit 0).
inline bool EvaluatedAtRow(std::string_view text, const std::string& letters, std::uint64_t row) {
  LineBuffer line;
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), LineCapacity), line.chars.begin());
  EvalContext e(line, TrimmedLength(line));
  for (std::size_t i = 0; i < letters.size(); ++i)
    ValueOf(e, Char(letters[i])) = (row >> (letters.size() - 1 - i)) & 1;
  bool result = false;
  Evaluate(e, result);
  return result;
}
