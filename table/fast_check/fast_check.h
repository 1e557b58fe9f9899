#pragma once
// The assertion check on bit vectors. A line that has passed its first
// evaluation is compiled once into a flat program; the program then runs on
// whole blocks of assignments, one bit of a vector per assignment, so that
// each operation of the line is one bitwise operation on the whole block.
// This folder holds its parts: the compiler, the runs on blocks, the vector
// widths, the threads, the splitter and the split check.
//
// Assignment N is the N-th one the counter visits from all false: bit j of
// N is the value of the variable Vars[Order[j + 1]].

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "expr/context.h"

// The vector widths the check can run on; the wider ones where the CPU has
// them. Bits512On256 is the 512-bit layout on AVX2 instructions, so that a
// machine without AVX-512 can still test that layout; nothing else uses it.
// ORDER VECTORWIDTH: table/fast_check/widths.cpp has a runner for each.
enum class VectorWidth : std::uint8_t { Bits64, Bits256, Bits512, Bits512On256 };

// The five bitwise operations of the compiled line, on a left operand x and
// a right operand y. Negations are folded into the choice of operation and
// into CompiledLine::Negated.
enum class Prim : std::uint8_t {
  And,          // x & y
  AndNotLeft,   // ~x & y
  AndNotRight,  // x & ~y
  Or,           // x | y
  Xor,          // x ^ y
};

// How an instruction finds its operands. acc is the block of values being
// computed; a leaf is a variable's mask or the all-false mask of a constant.
enum class Form : std::uint8_t {
  Load,       // acc = leaf
  Pair,       // acc = leaf prim leaf2
  SpillPair,  // push acc; acc = leaf prim leaf2
  Leaf,       // acc = acc prim leaf
  LeafLeaf,   // acc = (acc prim leaf) prim leaf2
  Pop,        // acc = pop prim acc
};

struct FastInstr {
  Form Kind;
  Prim Op;
  std::uint8_t Leaf;   // a bit position 0 to 25, or ZeroLeaf
  std::uint8_t Leaf2;  // the second leaf of Pair, SpillPair and LeafLeaf
};

constexpr std::uint8_t ZeroLeaf = 26;

struct CompiledLine {
  std::vector<FastInstr> Code;
  bool Negated = false;  // acc ends as the complement of the line's value
  int VarCount = 0;
  int Depth = 0;         // the most values pushed at once
};

// Compiles the line by evaluating it once more with the recorder on.
// REQUIRES: the line passed its first evaluation and LayoutTable has run.
CompiledLine CompileLine(EvalContext& e);

bool WidthSupported(VectorWidth width);
VectorWidth WidestSupported();

// No assignment gives false.
constexpr std::uint64_t NoFalseAssignment = ~std::uint64_t{0};

// The number of the first assignment that gives false, or
// NoFalseAssignment; with the assignments split into `threads` parts, each
// on a thread of its own (the calling one runs the first). A thread that
// cannot start leaves its part to the others. REQUIRES: WidthSupported(width).
std::uint64_t FirstFalseAssignment(const CompiledLine& line, VectorWidth width, int threads = 1);

inline bool AllAssignmentsTrue(const CompiledLine& line, VectorWidth width, int threads = 1) {
  return FirstFalseAssignment(line, width, threads) == NoFalseAssignment;
}

// The threads worth starting for the line on the cores this process may
// use: 1 unless its work is long enough to repay starting them.
int CheckThreads(const CompiledLine& line);

// How the check starts the thread for blocks first to end - 1 of a line: a
// thread running `work`, or one that is not joinable when none can start.
// The tests put a starter of their own here to make a start fail.
using PartStarter = std::thread (*)(std::function<void()> work, std::uint64_t first, std::uint64_t end);
std::thread StartPartThread(std::function<void()> work, std::uint64_t first, std::uint64_t end);
// Makes `starter` the check's, and returns the one it replaces.
PartStarter SetPartStarter(PartStarter starter);

// A line over more variables than a block has lanes, split in two. The
// parts that read only the outer variables, the same over a whole block,
// become keys: their values for every outer assignment come first, and the
// rest of the line then runs once for each combination of key values that
// some outer assignment gives, instead of once for every block.
struct SplitLine {
  CompiledLine Inner;              // the lane variables, then the keys as block variables
  std::vector<CompiledLine> Keys;  // each over the outer variables, from bit 0
  int InnerBits = 0;
  int OuterBits = 0;
};

// The line split at the lanes of `width`; nothing for a line that fits one
// block or has too many keys. REQUIRES: as CompileLine.
std::optional<SplitLine> SplitForCheck(EvalContext& e, VectorWidth width);

// FirstFalseAssignment's answer for the split line, or nothing when so many
// key combinations occur that the plain check is as quick.
// REQUIRES: WidthSupported(width), the width it was split for.
std::optional<std::uint64_t> SplitFirstFalse(const SplitLine& line, VectorWidth width);

// The values of assignments 4096 * chunk to 4096 * chunk + 4095 on 64-bit
// words, the portable way: bit b of word w is assignment
// 4096 * chunk + 64 * w + b. Lanes past the line's last assignment hold no
// meaning. REQUIRES: 4096 * chunk < 2^VarCount, or chunk 0.
constexpr int ChunkWords = 64;
void ValueChunk(const CompiledLine& line, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]);

// The value of every assignment, index N for assignment N; for comparing
// with Evaluate. REQUIRES: WidthSupported(width).
std::vector<bool> AllAssignmentValues(const CompiledLine& line, VectorWidth width);
