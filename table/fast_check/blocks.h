#pragma once
// Running a compiled program on blocks of assignments: one bit of a vector
// per assignment, BlockVectors vectors a block, so that each instruction is
// one bitwise operation on the whole block. Templates over the vector type,
// instantiated once per width with that width's instructions enabled
// (table/fast_check/widths.cpp).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "table/fast_check/fast_check.h"

namespace fastcheck {

using V256 = std::uint64_t __attribute__((vector_size(32)));
using V512 = std::uint64_t __attribute__((vector_size(64)));

template <class V>
constexpr int WordsOf = int(sizeof(V) / sizeof(std::uint64_t));

// Vectors per block: enough work per instruction to hide the dispatch,
// few enough to keep acc in registers.
constexpr int BlockVectors = 8;

constexpr int Log2(int x) {
  int r = 0;
  while ((1 << r) < x) ++r;
  return r;
}

// The six variables that change within a 64-bit word.
constexpr std::uint64_t WordPattern[6] = {
    0xAAAAAAAAAAAAAAAA, 0xCCCCCCCCCCCCCCCC, 0xF0F0F0F0F0F0F0F0,
    0xFF00FF00FF00FF00, 0xFFFF0000FFFF0000, 0xFFFFFFFF00000000,
};

template <class V>
struct Block {
  V v[BlockVectors];
};

// Assignments per block and the first variable bit that is the same for
// the whole block.
template <class V>
constexpr int BlockBits = 6 + Log2(WordsOf<V>) + Log2(BlockVectors);

constexpr std::uint64_t AllOnes = ~std::uint64_t{0};

// Word w of vector i of block 0, for variable bit j.
template <class V>
std::uint64_t MaskWord(int j, int i, int w) {
  constexpr int wordBits = Log2(WordsOf<V>);
  if (j < 6) return WordPattern[j];
  if (j < 6 + wordBits) return (w >> (j - 6)) & 1 ? AllOnes : 0;
  if (j < BlockBits<V>) return (i >> (j - 6 - wordBits)) & 1 ? AllOnes : 0;
  return 0;
}

// Vectors go by reference: a vector passed by value outside the target
// functions would change the calling convention.
template <class V>
[[gnu::always_inline]] inline void SetWords(V& v, const std::uint64_t* words) {
  std::memcpy(&v, words, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline bool IsZero(const V& v) {
  if constexpr (WordsOf<V> == 1) {
    return v == 0;
  } else {
    std::uint64_t any = 0;
    for (int w = 0; w < WordsOf<V>; ++w) any |= v[w];
    return any == 0;
  }
}

// The masks of the leaves for block 0; ZeroLeaf stays all false.
template <class V>
[[gnu::always_inline]] inline void InitMasks(Block<V>* masks) {
  std::uint64_t words[WordsOf<V>];
  for (int j = 0; j <= ZeroLeaf; ++j)
    for (int i = 0; i < BlockVectors; ++i) {
      for (int w = 0; w < WordsOf<V>; ++w) words[w] = j == ZeroLeaf ? 0 : MaskWord<V>(j, i, w);
      SetWords<V>(masks[j].v[i], words);
    }
}

// The variables of the changed bits of the block number flip: from block
// t - 1 to block t fewer than two on average.
template <class V>
[[gnu::always_inline]] inline void FlipBlockVariables(Block<V>* masks, std::uint64_t changed) {
  for (; changed != 0; changed &= changed - 1) {
    Block<V>& m = masks[BlockBits<V> + __builtin_ctzll(changed)];
#pragma GCC unroll 16
    for (int i = 0; i < BlockVectors; ++i) m.v[i] = ~m.v[i];
  }
}

#define FOR_EACH_VECTOR _Pragma("GCC unroll 16") for (int i = 0; i < BlockVectors; ++i)

// out = x op y; out may be x or y.
template <Prim P, class V>
[[gnu::always_inline]] inline void Do(V& out, const V& x, const V& y) {
  if constexpr (P == Prim::And) out = x & y;
  if constexpr (P == Prim::AndNotLeft) out = ~x & y;
  if constexpr (P == Prim::AndNotRight) out = x & ~y;
  if constexpr (P == Prim::Or) out = x | y;
  if constexpr (P == Prim::Xor) out = x ^ y;
}

constexpr int Dispatch(Form kind, Prim op) { return int(kind) * 5 + int(op); }

// The five forms of one operation.
#define PRIM_CASES(P)                                                  \
  case Dispatch(Form::Pair, P): FOR_EACH_VECTOR Do<P>(acc.v[i], m[i], m2[i]); break; \
  case Dispatch(Form::SpillPair, P):                                   \
    FOR_EACH_VECTOR {                                                  \
      top->v[i] = acc.v[i];                                            \
      Do<P>(acc.v[i], m[i], m2[i]);                                    \
    }                                                                  \
    ++top;                                                             \
    break;                                                             \
  case Dispatch(Form::Leaf, P): FOR_EACH_VECTOR Do<P>(acc.v[i], acc.v[i], m[i]); break; \
  case Dispatch(Form::LeafLeaf, P):                                    \
    FOR_EACH_VECTOR {                                                  \
      Do<P>(acc.v[i], acc.v[i], m[i]);                                 \
      Do<P>(acc.v[i], acc.v[i], m2[i]);                                \
    }                                                                  \
    break;                                                             \
  case Dispatch(Form::Pop, P):                                         \
    --top;                                                             \
    FOR_EACH_VECTOR Do<P>(acc.v[i], top->v[i], acc.v[i]);              \
    break;

// An instruction ready to run: its case and its leaves' masks.
template <class V>
struct RunStep {
  const V* m;
  const V* m2;
  int op;
};

template <class V>
std::vector<RunStep<V>> RunSteps(const std::vector<FastInstr>& code, const Block<V>* masks) {
  std::vector<RunStep<V>> steps;
  for (const FastInstr& in : code) steps.push_back({masks[in.Leaf].v, masks[in.Leaf2].v, Dispatch(in.Kind, in.Op)});
  return steps;
}

// One run of the program over one block; acc lives in registers.
template <class V>
[[gnu::always_inline]] inline void RunProgram(const std::vector<RunStep<V>>& steps, Block<V>* stack, Block<V>& acc) {
  Block<V>* top = stack;
  for (const RunStep<V>& step : steps) {
    const V* m = step.m;
    const V* m2 = step.m2;
    switch (step.op) {
      case Dispatch(Form::Load, Prim::And): FOR_EACH_VECTOR acc.v[i] = m[i]; break;
      PRIM_CASES(Prim::And)
      PRIM_CASES(Prim::AndNotLeft)
      PRIM_CASES(Prim::AndNotRight)
      PRIM_CASES(Prim::Or)
      PRIM_CASES(Prim::Xor)
    }
  }
}

#undef PRIM_CASES

template <class V>
std::uint64_t BlockCount(const CompiledLine& line) {
  return std::uint64_t{1} << std::max(0, line.VarCount - BlockBits<V>);
}

// The blocks a run visits: first to end - 1 in turn, or the entries
// first to end - 1 of a list of block numbers.
struct BlockSeq {
  std::uint64_t first, end;
  const std::uint64_t* list = nullptr;

  std::uint64_t operator[](std::uint64_t k) const { return list ? list[k] : k; }
};

// Runs the blocks of `blocks` in turn and hands each result to sink(t, acc),
// which returns false to stop.
template <class V, class Sink>
[[gnu::always_inline]] inline void RunBlockSeq(const CompiledLine& line, BlockSeq blocks, Sink&& sink) {
  Block<V> masks[ZeroLeaf + 1];
  InitMasks<V>(masks);
  const std::unique_ptr<Block<V>[]> stack(new Block<V>[std::size_t(std::max(line.Depth, 1))]);
  const std::vector<RunStep<V>> steps = RunSteps<V>(line.Code, masks);
  Block<V> acc{};     // the first instruction sets it; zeroed for the compiler
  std::uint64_t at = 0;  // the block the masks stand for
  for (std::uint64_t k = blocks.first; k < blocks.end; ++k) {
    const std::uint64_t t = blocks[k];
    FlipBlockVariables<V>(masks, at ^ t);
    at = t;
    RunProgram<V>(steps, stack.get(), acc);
    if (!sink(t, acc)) return;
  }
}

// Runs every block in turn, as RunBlockSeq.
template <class V, class Sink>
[[gnu::always_inline]] inline void RunBlocks(const CompiledLine& line, Sink&& sink) {
  RunBlockSeq<V>(line, {0, BlockCount<V>(line)}, sink);
}

// All ones for the lanes that stand for an assignment: all of them once
// the line has as many variables as a block has bits. The lanes beyond
// repeat earlier assignments; masking them keeps the answer from resting
// on that.
template <class V>
[[gnu::always_inline]] inline Block<V> LaneMask(int varCount) {
  Block<V> lanes;
  std::uint64_t words[WordsOf<V>];
  const std::uint64_t assignments = std::uint64_t{1} << varCount;
  for (int i = 0; i < BlockVectors; ++i) {
    for (int w = 0; w < WordsOf<V>; ++w) {
      const std::uint64_t first = std::uint64_t(i * WordsOf<V> + w) * 64;
      const std::uint64_t left = first >= assignments ? 0 : assignments - first;
      words[w] = left >= 64 ? AllOnes : (std::uint64_t{1} << left) - 1;
    }
    SetWords<V>(lanes.v[i], words);
  }
  return lanes;
}

// The lowest lane of the block whose bit is set in `wrong`.
template <class V>
std::uint64_t LowestLane(const Block<V>& wrong) {
  std::uint64_t words[WordsOf<V> * BlockVectors];
  std::memcpy(words, wrong.v, sizeof words);
  std::uint64_t w = 0;
  while (words[w] == 0) ++w;
  return w * 64 + std::uint64_t(__builtin_ctzll(words[w]));
}

// Lowers `found` to n unless it holds a lower number already.
inline void LowerTo(std::atomic<std::uint64_t>& found, std::uint64_t n) {
  std::uint64_t was = found.load(std::memory_order_relaxed);
  while (n < was && !found.compare_exchange_weak(was, n, std::memory_order_relaxed)) {
  }
}

// The number of the first assignment of `blocks` that gives false, or
// NoFalseAssignment. With `found` shared between threads: lowers it to the
// number found, and stops at a block past the lowest one found anywhere.
template <class V>
[[gnu::always_inline]] inline std::uint64_t FirstFalseOn(const CompiledLine& line, BlockSeq blocks,
                                                         std::atomic<std::uint64_t>* found) {
  const Block<V> lanes = LaneMask<V>(std::min(line.VarCount, BlockBits<V>));
  // A false assignment is a lane where acc is 0, or 1 when acc is negated.
  const V falseBits = line.Negated ? V{} : ~V{};
  std::uint64_t firstFalse = NoFalseAssignment;
  RunBlockSeq<V>(line, blocks, [&](std::uint64_t t, const Block<V>& acc) {
    Block<V> wrong;
    V any{};
    FOR_EACH_VECTOR {
      wrong.v[i] = (acc.v[i] ^ falseBits) & lanes.v[i];
      any |= wrong.v[i];
    }
    if (IsZero<V>(any)) return !(found && ((t + 1) << BlockBits<V>) > found->load(std::memory_order_relaxed));
    firstFalse = (t << BlockBits<V>) + LowestLane<V>(wrong);
    if (found) LowerTo(*found, firstFalse);
    return false;
  });
  return firstFalse;
}

template <class V>
[[gnu::always_inline]] inline std::vector<std::uint64_t> ValuesOn(const CompiledLine& line) {
  constexpr int wordsPerBlock = WordsOf<V> * BlockVectors;
  const std::uint64_t blocks = std::uint64_t{1} << std::max(0, line.VarCount - BlockBits<V>);
  std::vector<std::uint64_t> words(blocks * wordsPerBlock);
  const V flip = line.Negated ? ~V{} : V{};
  RunBlocks<V>(line, [&](std::uint64_t t, const Block<V>& acc) {
    FOR_EACH_VECTOR {
      const V values = acc.v[i] ^ flip;
      std::memcpy(&words[t * wordsPerBlock + std::size_t(i * WordsOf<V>)], &values, sizeof values);
    }
    return true;
  });
  return words;
}

}  // namespace fastcheck
