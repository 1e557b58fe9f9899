/*
 * Evaluates compiled lines into truth tables and merges the tables of further expressions into a
 * function's don't-cares. A context gets its layout and counting order first, is then compiled,
 * and is evaluated in chunks of 64-bit words unpacked to one bool per assignment. DontCares keeps
 * the text of each accepted expression and compiles it anew under the order of the target, so
 * index m means the same assignment in both tables.
 */
#include "forms/line_function.h"

#include <algorithm>

#include "table/column_table.h"
#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/variables.h"

namespace forms {

namespace {

// The values of a compiled line over `count` variables, in its counting order.
std::vector<bool> ValuesOf(const CompiledLine& line, int count) {
  const std::uint64_t total = std::uint64_t{1} << count;
  std::vector<bool> values(total);
  std::uint64_t words[ChunkWords];
  for (std::uint64_t chunk = 0; chunk * 64 * ChunkWords < total; ++chunk) {
    ValueChunk(line, chunk, words);
    const std::uint64_t first = chunk * 64 * ChunkWords;
    // The bound by total cuts short a chunk that is only partly used: with 3 variables total is 8,
    // and just the low 8 bits of words[0] are read.
    for (std::uint64_t m = first; m < total && m < first + 64 * ChunkWords; ++m)
      values[m] = (words[(m - first) / 64] >> (m % 64)) & 1;
  }
  return values;
}

// The message of an error of the engine, without its blanks, at its column.
std::string ErrorWords(const LineError& error) {
  std::string message(ErrorText[error.Code]);
  message.erase(message.find_last_not_of(' ') + 1);
  return message + " at column " + std::to_string(error.Pos - 1);
}

}  // namespace

std::string LettersOf(const EvalContext& e) {
  std::string letters;
  for (int k = e.VarCount; k >= 1; --k) letters += char(e.Vars[k]);
  return letters;
}

TruthFunction FunctionOfLine(EvalContext& e) {
  LayoutTable(e);
  // Set after the layout and before CompileLine, as the values are counted in this order.
  for (int j = 1; j <= e.VarCount; ++j) e.Order[j] = std::int8_t(j);
  TruthFunction f;
  f.Count = e.VarCount;
  f.Letters = LettersOf(e);
  f.Values = ValuesOf(CompileLine(e), e.VarCount);
  return f;
}

std::string DontCares::Add(std::string_view text) {
  auto line = std::make_unique<Line>();
  // Capped at the capacity, because a text that is too long is refused only further down.
  std::copy_n(text.begin(), std::min(text.size(), std::size_t(LineCapacity)), line->Buffer.chars.begin());
  line->Len = TrimmedLength(line->Buffer);
  if (line->Len == 0) return "empty don't-care expression refused";
  if (text.size() > std::size_t(LineCapacity))
    return "don't-care expression of " + std::to_string(text.size()) + " characters refused: at most " +
           std::to_string(LineCapacity);
  LowCaseLine(line->Buffer);
  EvalContext e(line->Buffer, line->Len);
  CollectVariables(e);
  const std::string shown(line->Buffer.chars.begin(), line->Buffer.chars.begin() + line->Len);
  if (!e.Ok) return "the don't-care expression '" + shown + "': " + ErrorWords(e.Error);
  if (e.Ch == '?') return "the don't-care expression '" + shown + "': an assertion cannot be one";
  line->Letters = LettersOf(e);
  // Only an accepted line gets here; a refused one is freed on return and leaves lines_ unchanged.
  lines_.push_back(std::move(line));
  return "";
}

char DontCares::LetterOutside(std::string_view letters) const {
  for (const auto& line : lines_)
    for (const char c : line->Letters)
      if (letters.find(c) == std::string_view::npos) return c;
  return '\0';
}

DontCareLines DontCares::CompiledIn(const EvalContext& counting) const {
  DontCareLines compiled;
  for (const auto& line : lines_) {
    EvalContext e(line->Buffer, line->Len);
    // The target's variables stand in for the line's own: an expression over b alone, put on a, b
    // and c, yields 8 values, not 2.
    e.VarCount = counting.VarCount;
    e.Vars = counting.Vars;
    e.Order = counting.Order;
    compiled.push_back(CompileLine(e));
  }
  return compiled;
}

void DontCares::MarkIn(TruthFunction& f) const {
  if (Empty()) return;
  const RowCounting minterms(f.Letters);
  // An empty DontCare means no marks, so it is first widened to one false per value.
  std::vector<bool> free = f.DontCare.empty() ? std::vector<bool>(f.Values.size(), false) : f.DontCare;
  for (const CompiledLine& line : CompiledIn(minterms.e)) {
    const std::vector<bool> values = ValuesOf(line, f.Count);
    for (std::size_t m = 0; m < free.size(); ++m) free[m] = free[m] || values[m];
  }
  f.DontCare = std::move(free);
}

}  // namespace forms
