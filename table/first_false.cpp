#include "table/first_false.h"

std::int64_t FirstFalseAssignment(const CompiledLine& line, VectorWidth width) {
  // The wide check answers a true line at once; a false one is then looked
  // through from the start, 4096 assignments at a time, up to its first
  // false one only.
  if (AllAssignmentsTrue(line, width)) return -1;
  const std::uint64_t count = std::uint64_t{1} << line.VarCount;
  std::uint64_t words[ChunkWords];
  for (std::uint64_t chunk = 0; chunk * 64 * ChunkWords < count; ++chunk) {
    ValueChunk(line, chunk, words);
    for (int w = 0; w < ChunkWords; ++w) {
      const std::uint64_t first = (chunk * ChunkWords + std::uint64_t(w)) * 64;
      if (first >= count) return -1;
      std::uint64_t falses = ~words[w];
      if (count - first < 64) falses &= (std::uint64_t{1} << (count - first)) - 1;
      if (falses != 0) return std::int64_t(first) + __builtin_ctzll(falses);
    }
  }
  return -1;
}

void SetAssignment(EvalContext& e, std::int64_t n) {
  for (int j = 0; j < e.VarCount; ++j) ValueOf(e, e.Vars[e.Order[j + 1]]) = (n >> j) & 1;
}
