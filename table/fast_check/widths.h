#pragma once
// What the check needs of each vector width, in one table indexed by
// VectorWidth: the block's lane bits, whether the CPU has the width, and
// the runs of the compiled program on its vectors.

#include <atomic>
#include <cstdint>
#include <vector>

#include "table/fast_check/blocks.h"

namespace fastcheck {

// The first false assignment of the blocks, as FirstFalseOn.
using RangeCheck = std::uint64_t (*)(const CompiledLine&, BlockSeq, std::atomic<std::uint64_t>*);

struct WidthRunner {
  int LaneBits;                  // a block holds 2^LaneBits assignments
  bool (*Supported)();           // the CPU has the instructions
  RangeCheck FirstFalse;
  std::vector<std::uint64_t> (*Values)(const CompiledLine&);  // every value, as ValuesOn
};

const WidthRunner& RunnerFor(VectorWidth width);

// The blocks of a line on this width.
inline std::uint64_t BlockCountOn(const CompiledLine& line, VectorWidth width) {
  return std::uint64_t{1} << std::max(0, line.VarCount - RunnerFor(width).LaneBits);
}

}  // namespace fastcheck
