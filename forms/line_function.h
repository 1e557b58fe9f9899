#pragma once
// A line's function from its compiled line, and the don't-cares that other
// lines give it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/context.h"
#include "forms/cube.h"
#include "table/compiled_rows.h"

namespace forms {

// The line's variables' letters in alphabetical order.
std::string LettersOf(const EvalContext& e);

// The function of a line that passed its first evaluation. Leaves the
// line's Order counting in minterm order (as the non-text formats count).
TruthFunction FunctionOfLine(EvalContext& e);

// The don't-care expressions of a run, their union: each one a line of its
// own over its own letters, read once and evaluated over the letters of
// whatever table or function it is put on.
class DontCares {
 public:
  // Takes one more, decoded; "" or why it is refused (empty, too long, an
  // error with its column, an assertion).
  std::string Add(std::string_view text);

  bool Empty() const { return lines_.empty(); }
  // The first of their letters that `letters` lacks, or '\0'.
  char LetterOutside(std::string_view letters) const;
  // Each compiled in the counting order of `counting`, a context whose
  // Vars hold all their letters.
  DontCareLines CompiledIn(const EvalContext& counting) const;
  // Marks the assignments of f where any of them is true, beside those f
  // marks already.
  // REQUIRES: LetterOutside(f.Letters) == '\0'.
  void MarkIn(TruthFunction& f) const;

 private:
  struct Line {
    LineBuffer Buffer;
    int Len = 0;
    std::string Letters;
  };
  std::vector<std::unique_ptr<Line>> lines_;
};

}  // namespace forms
