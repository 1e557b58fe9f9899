/*
 * Evaluates a compiled line over all assignments of its variables and stores the results by
 * minterm. A second line can then mark don't-cares: its letters are matched to the function's, and
 * each minterm is projected onto the second line's variables to look up its value.
 */
#include "forms/line_function.h"

#include "table/fast_check/fast_check.h"
#include "table/layout.h"

namespace forms {

namespace {

// The values of the line over its own variables, in minterm order.
std::vector<bool> ValuesOf(EvalContext& e) {
  LayoutTable(e);
  // The identity order must be in place before CompileLine, so that the values come out in minterm
  // order.
  for (int j = 1; j <= e.VarCount; ++j) e.Order[j] = std::int8_t(j);
  const CompiledLine line = CompileLine(e);
  const std::uint64_t count = std::uint64_t{1} << e.VarCount;
  std::vector<bool> values(count);
  std::uint64_t words[ChunkWords];
  // A chunk holds 64 * ChunkWords values; the inner loop's bound on count ignores the surplus when
  // the function has fewer.
  for (std::uint64_t chunk = 0; chunk * 64 * ChunkWords < count; ++chunk) {
    ValueChunk(line, chunk, words);
    const std::uint64_t first = chunk * 64 * ChunkWords;
    for (std::uint64_t m = first; m < count && m < first + 64 * ChunkWords; ++m)
      values[m] = (words[(m - first) / 64] >> (m % 64)) & 1;
  }
  return values;
}

}  // namespace

std::string LettersOf(const EvalContext& e) {
  std::string letters;
  for (int k = e.VarCount; k >= 1; --k) letters += char(e.Vars[k]);
  return letters;
}

TruthFunction FunctionOfLine(EvalContext& e) {
  TruthFunction f;
  f.Count = e.VarCount;
  f.Letters = LettersOf(e);
  f.Values = ValuesOf(e);
  return f;
}

bool AddDontCares(TruthFunction& f, EvalContext& dc) {
  const std::string letters = LettersOf(dc);
  // Bit k of a don't-care assignment is bit `from[k]` of f's minterm.
  std::vector<int> from;
  // Going from the last letter makes from[0] the lowest bit. For f over abc and dc over ac, from
  // is {0, 2}, so minterm 100 reads dc's value 10.
  for (std::size_t k = letters.size(); k-- > 0;) {
    const std::size_t at = f.Letters.find(letters[k]);
    if (at == std::string::npos) return false;
    from.push_back(f.Count - 1 - int(at));
  }
  const std::vector<bool> values = ValuesOf(dc);
  f.DontCare.assign(f.Values.size(), false);
  for (std::uint64_t m = 0; m < f.Values.size(); ++m) {
    std::uint64_t n = 0;
    for (std::size_t k = 0; k < from.size(); ++k) n |= ((m >> from[k]) & 1) << k;
    f.DontCare[m] = values[n];
  }
  return true;
}

}  // namespace forms
