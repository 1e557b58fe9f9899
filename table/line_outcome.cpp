/*
 * Turns an expression line into a verdict: WorkLine tests the syntax, fixes the layout and, for an
 * assertion, searches for its first false assignment. Assignment numbers count in e.Order, so
 * SetAssignment decodes one correctly only while Order is unchanged.
 */
#include "table/line_outcome.h"

#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/variables.h"

namespace {

// Replaces the order LayoutTable set, so it has to run after that call and before the check
// numbers its assignments.
void CountInRows(EvalContext& e) {
  for (int j = 1; j <= e.VarCount; ++j) e.Order[j] = std::int8_t(j);
}

}  // namespace

std::uint64_t CheckAssertion(EvalContext& e) {
  const VectorWidth width = WidestSupported();
  if (const std::optional<SplitLine> split = SplitForCheck(e, width))
    if (const std::optional<std::uint64_t> first = SplitFirstFalse(*split, width)) return *first;
  const CompiledLine line = CompileLine(e);
  return FirstFalseAssignment(line, width, CheckThreads(line));
}

LineOutcome WorkLine(EvalContext& e, Counting counting) {
  CollectVariables(e);
  if (!e.Ok) return {Verdict::Error, e.Error};
  LayoutTable(e);
  if (counting == Counting::Rows) CountInRows(e);
  if (e.Ch == ' ') return {Verdict::Table};
  const std::uint64_t first = CheckAssertion(e);
  if (first == NoFalseAssignment) return {Verdict::True};
  return {Verdict::False, {}, first};
}

std::uint64_t FirstFalseThatMatters(const CompiledLine& line, const DontCareLines& dontCares) {
  if (dontCares.empty()) return FirstFalseAssignment(line, WidestSupported(), CheckThreads(line));
  const std::uint64_t count = std::uint64_t{1} << line.VarCount;
  std::uint64_t values[ChunkWords], free[ChunkWords];
  for (std::uint64_t chunk = 0; chunk * 64 * ChunkWords < count; ++chunk) {
    ValueChunk(line, chunk, values);
    FreeChunk(dontCares, chunk, free);
    for (int w = 0; w < ChunkWords; ++w) {
      const std::uint64_t first = (chunk * ChunkWords + std::uint64_t(w)) * 64;
      if (first >= count) break;
      std::uint64_t falses = ~(values[w] | free[w]);
      // Below six variables the word's upper bits stand for no assignment: with three, count is 8
      // and the mask 0xFF. The test also keeps the shift under 64, beyond which it is undefined.
      if (count - first < 64) falses &= (std::uint64_t{1} << (count - first)) - 1;
      if (falses != 0) return first + std::uint64_t(__builtin_ctzll(falses));
    }
  }
  return NoFalseAssignment;
}

void SetAssignment(EvalContext& e, std::uint64_t n) {
  // Bit j belongs to Order[j + 1]: with three variables, n = 5 sets the first and third entries
  // true and the second false.
  for (int j = 0; j < e.VarCount; ++j) ValueOf(e, e.Vars[e.Order[j + 1]]) = (n >> j) & 1;
}
