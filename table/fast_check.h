#pragma once
// The assertion check on bit vectors. A line that has passed its first
// evaluation is compiled once into a flat program; the program then runs on
// whole blocks of assignments, one bit of a vector per assignment, so that
// each operation of the line is one bitwise operation on the whole block.
//
// Assignment N is the N-th one the counter visits from all false: bit j of
// N is the value of the variable Vars[Order[j + 1]].

#include <cstdint>
#include <vector>

#include "expr/context.h"

// The vector widths the check can run on; the wider ones where the CPU has
// them.
enum class VectorWidth : std::uint8_t { Bits64, Bits256, Bits512 };

// ORDER FASTOP: operations on the accumulator `acc`, a block of values.
// A leaf is a variable's mask or the all-false mask of a constant; negations
// are folded into the choice of operation and into `Negated`.
enum FastOp : std::uint8_t {
  FastLoad,           // acc = leaf
  FastSpillLoad,      // push acc; acc = leaf
  FastLeafAnd,        // acc = acc & leaf
  FastLeafAndNotAcc,  // acc = ~acc & leaf
  FastLeafAndNotLeaf, // acc = acc & ~leaf
  FastLeafOr,         // acc = acc | leaf
  FastLeafXor,        // acc = acc ^ leaf
  FastPopAnd,         // acc = pop & acc
  FastPopAndNotPop,   // acc = ~pop & acc
  FastPopAndNotAcc,   // acc = pop & ~acc
  FastPopOr,          // acc = pop | acc
  FastPopXor,         // acc = pop ^ acc
};

struct FastInstr {
  FastOp Op;
  std::uint8_t Leaf;  // a bit position 0 to 25, or ZeroLeaf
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

// True iff every assignment gives true. REQUIRES: WidthSupported(width).
bool AllAssignmentsTrue(const CompiledLine& line, VectorWidth width);

// The value of every assignment, index N for assignment N; for comparing
// with Evaluate. REQUIRES: WidthSupported(width).
std::vector<bool> AllAssignmentValues(const CompiledLine& line, VectorWidth width);
