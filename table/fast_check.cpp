#include "table/fast_check.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "expr/parser.h"
#include "expr/postfix.h"

// The x86 vector extensions a function is compiled for; other targets
// (WebAssembly) lay the wide vectors out in their own registers.
#if defined(__x86_64__)
#define TARGET_FEATURES(features) [[gnu::target(features)]]
#else
#define TARGET_FEATURES(features)
#endif

// ---------------------------------------------------------------------------
// Compiling the postfix program

namespace {

// The operation on the raw values x (left) and y (right) that, with the
// operands' negations folded in, gives an operator's value or its complement.
struct Folded {
  Prim prim;
  bool negated;
};

// (x ^ nl) & (y ^ nr); both negated is a nor.
Folded AndOf(bool nl, bool nr) {
  if (!nl) return {nr ? Prim::AndNotRight : Prim::And, false};
  return nr ? Folded{Prim::Or, true} : Folded{Prim::AndNotLeft, false};
}

// (x ^ nl) | (y ^ nr), by De Morgan.
Folded OrOf(bool nl, bool nr) {
  const Folded f = AndOf(!nl, !nr);
  return {f.prim, !f.negated};
}

// ORDER OPCODE
Folded Fold(OpCode op, bool nl, bool nr) {
  switch (op) {
    case OpEqual: return {Prim::Xor, nl == nr};
    case OpNotEqual:
    case OpXor: return {Prim::Xor, nl != nr};
    case OpAtLeast: return OrOf(nl, !nr);
    case OpAtMost: return OrOf(!nl, nr);
    case OpOr: return OrOf(nl, nr);
    case OpAnd: return AndOf(nl, nr);
    case OpNot:
    case OpConstant:
    case OpVariable: break;
  }
  return {Prim::And, false};
}

// The same operation with its operands exchanged.
Prim Swapped(Prim p) {
  if (p == Prim::AndNotLeft) return Prim::AndNotRight;
  if (p == Prim::AndNotRight) return Prim::AndNotLeft;
  return p;
}

// An operand while compiling: a leaf not yet loaded, or a computed value.
// The latest computed value is in acc, every earlier one on the stack.
struct Operand {
  bool computed;
  std::uint8_t leaf;
  bool negated;
};

// Leaves of a postfix program: the letters, and after them the parts of a
// split line (KeyLetter).
constexpr int LeafNames = 26 + 26;

Char KeyLetter(int key) { return Char('a' + 26 + key); }

class Compiler {
 public:
  explicit Compiler(const EvalContext& e) {
    line_.VarCount = e.VarCount;
    for (int j = 1; j <= e.VarCount; ++j) bitOf_[e.Vars[e.Order[j]] - 'a'] = std::uint8_t(j - 1);
  }
  // bitOf: the bit of each leaf name that the program reads.
  Compiler(int varCount, const std::uint8_t (&bitOf)[LeafNames]) {
    line_.VarCount = varCount;
    std::copy(std::begin(bitOf), std::end(bitOf), bitOf_);
  }

  void Step(const PostfixStep& s) {
    switch (KindOf(s.Op)) {
      case StepKind::Constant: operands_.push_back({false, ZeroLeaf, s.Ch == '1'}); return;
      case StepKind::Variable: operands_.push_back({false, bitOf_[s.Ch - 'a'], false}); return;
      case StepKind::Not: operands_.back().negated = !operands_.back().negated; return;
      case StepKind::Binary: Combine(s.Op); return;
    }
  }

  CompiledLine Finish() {
    const Operand last = operands_.back();
    if (!last.computed) Emit(Form::Load, Prim::And, last.leaf);
    line_.Negated = last.negated;
    return std::move(line_);
  }

 private:
  void Emit(Form kind, Prim op, std::uint8_t leaf = ZeroLeaf, std::uint8_t leaf2 = ZeroLeaf) {
    line_.Code.push_back({kind, op, leaf, leaf2});
  }

  // Two leaves start a new value in acc; the one acc held, if any, waits on
  // the stack.
  void Pair(Prim op, std::uint8_t left, std::uint8_t right) {
    if (line_.Code.empty()) {
      Emit(Form::Pair, op, left, right);
      return;
    }
    Emit(Form::SpillPair, op, left, right);
    line_.Depth = std::max(line_.Depth, ++pushed_);
  }

  // acc = acc op leaf; two in a row with the same operation are one
  // instruction, as in a chain like abcd or a+b+c+d.
  void WithLeaf(Prim op, std::uint8_t leaf) {
    FastInstr& last = line_.Code.back();
    if (last.Kind == Form::Leaf && last.Op == op) {
      last.Kind = Form::LeafLeaf;
      last.Leaf2 = leaf;
      return;
    }
    Emit(Form::Leaf, op, leaf);
  }

  void Combine(OpCode op) {
    const Operand r = operands_.back();
    operands_.pop_back();
    const Operand l = operands_.back();
    operands_.pop_back();
    const Folded f = Fold(op, l.negated, r.negated);
    if (!l.computed && !r.computed) {
      Pair(f.prim, l.leaf, r.leaf);
    } else if (!r.computed) {
      WithLeaf(f.prim, r.leaf);
    } else if (!l.computed) {
      WithLeaf(Swapped(f.prim), l.leaf);
    } else {
      Emit(Form::Pop, f.prim);
      --pushed_;
    }
    operands_.push_back({true, ZeroLeaf, f.negated});
  }

  CompiledLine line_;
  std::uint8_t bitOf_[LeafNames] = {};
  std::vector<Operand> operands_;
  int pushed_ = 0;
};

}  // namespace

CompiledLine CompileLine(EvalContext& e) {
  const PostfixProgram program = RecordProgram(e);
  Compiler compiler(e);
  for (const PostfixStep& s : program.Steps) compiler.Step(s);
  return compiler.Finish();
}

// ---------------------------------------------------------------------------
// Running the program on blocks of assignments

namespace {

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

// From block t - 1 to block t the variables of the block number's changed
// bits flip, fewer than two on average.
template <class V>
[[gnu::always_inline]] inline void FlipBlockVariables(Block<V>* masks, std::uint64_t t) {
  for (std::uint64_t changed = t ^ (t - 1); changed != 0; changed &= changed - 1) {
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

// Runs blocks first to end - 1 in turn and hands each result to
// sink(t, acc), which returns false to stop.
template <class V, class Sink>
[[gnu::always_inline]] inline void RunBlockRange(const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                                                 Sink&& sink) {
  Block<V> masks[ZeroLeaf + 1];
  InitMasks<V>(masks);
  for (std::uint64_t bits = first; bits != 0; bits &= bits - 1) {
    Block<V>& m = masks[BlockBits<V> + __builtin_ctzll(bits)];
    FOR_EACH_VECTOR m.v[i] = ~m.v[i];
  }
  const std::unique_ptr<Block<V>[]> stack(new Block<V>[std::size_t(std::max(line.Depth, 1))]);
  const std::vector<RunStep<V>> steps = RunSteps<V>(line.Code, masks);
  Block<V> acc{};  // the first instruction sets it; zeroed for the compiler
  for (std::uint64_t t = first; t < end; ++t) {
    if (t != first) FlipBlockVariables<V>(masks, t);
    RunProgram<V>(steps, stack.get(), acc);
    if (!sink(t, acc)) return;
  }
}

// Runs every block in turn, as RunBlockRange.
template <class V, class Sink>
[[gnu::always_inline]] inline void RunBlocks(const CompiledLine& line, Sink&& sink) {
  RunBlockRange<V>(line, 0, BlockCount<V>(line), sink);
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

// True iff every assignment of blocks first to end - 1 gives true. Stops
// early, and raises stop, at a false one; stops as well once another
// thread has raised stop.
template <class V>
[[gnu::always_inline]] inline bool AllTrueOn(const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                                             std::atomic<bool>* stop) {
  const Block<V> lanes = LaneMask<V>(std::min(line.VarCount, BlockBits<V>));
  // A false assignment is a lane where acc is 0, or 1 when acc is negated.
  const V falseBits = line.Negated ? V{} : ~V{};
  bool allTrue = true;
  RunBlockRange<V>(line, first, end, [&](std::uint64_t, const Block<V>& acc) {
    V wrong{};
    FOR_EACH_VECTOR wrong |= (acc.v[i] ^ falseBits) & lanes.v[i];
    allTrue = IsZero<V>(wrong);
    if (!allTrue && stop) stop->store(true, std::memory_order_relaxed);
    return allTrue && !(stop && stop->load(std::memory_order_relaxed));
  });
  return allTrue;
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

using RangeCheck = bool (*)(const CompiledLine&, std::uint64_t, std::uint64_t, std::atomic<bool>*);

bool AllTrueBits64(const CompiledLine& line, std::uint64_t first, std::uint64_t end, std::atomic<bool>* stop) {
  return AllTrueOn<std::uint64_t>(line, first, end, stop);
}
TARGET_FEATURES("avx2") bool AllTrueBits256(const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                                            std::atomic<bool>* stop) {
  return AllTrueOn<V256>(line, first, end, stop);
}
TARGET_FEATURES("avx512f") bool AllTrueBits512(const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                                               std::atomic<bool>* stop) {
  return AllTrueOn<V512>(line, first, end, stop);
}
TARGET_FEATURES("avx2") bool AllTrueBits512On256(const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                                                 std::atomic<bool>* stop) {
  return AllTrueOn<V512>(line, first, end, stop);
}

RangeCheck AllTrueCheck(VectorWidth width) {
  switch (width) {
    case VectorWidth::Bits64: return AllTrueBits64;
    case VectorWidth::Bits256: return AllTrueBits256;
    case VectorWidth::Bits512: return AllTrueBits512;
    case VectorWidth::Bits512On256: return AllTrueBits512On256;
  }
  return AllTrueBits64;
}

std::uint64_t BlockCountOn(const CompiledLine& line, VectorWidth width) {
  switch (width) {
    case VectorWidth::Bits64: return BlockCount<std::uint64_t>(line);
    case VectorWidth::Bits256: return BlockCount<V256>(line);
    case VectorWidth::Bits512:
    case VectorWidth::Bits512On256: return BlockCount<V512>(line);
  }
  return 1;
}

// Assignments times instructions that take about as long as starting a
// thread in a process that has none yet: some forty microseconds of work
// on the widest vectors (on a virtual machine, waking an idle core).
constexpr double ThreadStartWork = double(1 << 28);

int UsableCores() {
#ifdef __linux__
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
#endif
  return std::max(1, int(std::thread::hardware_concurrency()));
}

std::vector<std::uint64_t> ValuesBits64(const CompiledLine& line) { return ValuesOn<std::uint64_t>(line); }
TARGET_FEATURES("avx2") std::vector<std::uint64_t> ValuesBits256(const CompiledLine& line) {
  return ValuesOn<V256>(line);
}
TARGET_FEATURES("avx512f") std::vector<std::uint64_t> ValuesBits512(const CompiledLine& line) {
  return ValuesOn<V512>(line);
}
TARGET_FEATURES("avx2") std::vector<std::uint64_t> ValuesBits512On256(const CompiledLine& line) {
  return ValuesOn<V512>(line);
}

}  // namespace

bool WidthSupported(VectorWidth width) {
#if defined(__x86_64__)
  __builtin_cpu_init();  // in case this runs before the library's own constructors
  switch (width) {
    case VectorWidth::Bits64: return true;
    case VectorWidth::Bits256: return __builtin_cpu_supports("avx2");
    case VectorWidth::Bits512: return __builtin_cpu_supports("avx512f");
    case VectorWidth::Bits512On256: return __builtin_cpu_supports("avx2");
  }
  return false;
#else
  // Elsewhere the wide vectors are compiled for the target itself (in
  // WebAssembly its 128-bit lanes), so every width runs.
  (void)width;
  return true;
#endif
}

VectorWidth WidestSupported() {
  static const VectorWidth widest = WidthSupported(VectorWidth::Bits512)   ? VectorWidth::Bits512
                                    : WidthSupported(VectorWidth::Bits256) ? VectorWidth::Bits256
                                                                           : VectorWidth::Bits64;
  return widest;
}

bool AllAssignmentsTrue(const CompiledLine& line, VectorWidth width) {
  return AllTrueCheck(width)(line, 0, BlockCountOn(line, width), nullptr);
}

// With n threads the check takes about work / n plus n thread starts: n
// near the square root of work / ThreadStartWork is the quickest.
int CheckThreads(const CompiledLine& line) {
  const double work = double(std::max<std::size_t>(line.Code.size(), 1)) * double(std::uint64_t{1} << line.VarCount);
  const int cores = UsableCores();
  int threads = 1;
  while (threads < cores && double((threads + 1) * (threads + 1)) * ThreadStartWork <= work) ++threads;
  return threads;
}

namespace {

// Checks `parts` equal parts of blocks first to end - 1: the upper half on
// a new thread, which splits its half again, the lower half here. Threads
// start in a tree, so that the last starts after a few thread starts, not
// after all of them one by one.
void CheckParts(RangeCheck check, const CompiledLine& line, std::uint64_t first, std::uint64_t end,
                std::uint64_t parts, std::atomic<bool>* foundFalse) {
  if (parts == 1) {
    check(line, first, end, foundFalse);
    return;
  }
  const std::uint64_t lower = parts / 2;
  const std::uint64_t middle = first + (end - first) * lower / parts;
  std::thread upper(CheckParts, check, std::cref(line), middle, end, parts - lower, foundFalse);
  CheckParts(check, line, first, middle, lower, foundFalse);
  upper.join();
}

}  // namespace

bool AllAssignmentsTrue(const CompiledLine& line, VectorWidth width, int threads) {
  const RangeCheck check = AllTrueCheck(width);
  const std::uint64_t blocks = BlockCountOn(line, width);
  const std::uint64_t parts = std::clamp<std::uint64_t>(std::uint64_t(std::max(threads, 1)), 1, blocks);
  if (parts == 1) return check(line, 0, blocks, nullptr);
  // The answer is whether any part found a false assignment, whichever
  // found it first.
  std::atomic<bool> foundFalse{false};
  CheckParts(check, line, 0, blocks, parts, &foundFalse);
  return !foundFalse.load();
}

std::vector<bool> AllAssignmentValues(const CompiledLine& line, VectorWidth width) {
  std::vector<std::uint64_t> words;
  switch (width) {
    case VectorWidth::Bits64: words = ValuesBits64(line); break;
    case VectorWidth::Bits256: words = ValuesBits256(line); break;
    case VectorWidth::Bits512: words = ValuesBits512(line); break;
    case VectorWidth::Bits512On256: words = ValuesBits512On256(line); break;
  }
  std::vector<bool> values(std::size_t{1} << line.VarCount);
  for (std::size_t n = 0; n < values.size(); ++n) values[n] = (words[n / 64] >> (n % 64)) & 1;
  return values;
}

void ValueChunk(const CompiledLine& line, std::uint64_t chunk, std::uint64_t (&words)[ChunkWords]) {
  constexpr std::uint64_t blocksPerChunk = ChunkWords / BlockVectors;
  const std::uint64_t first = chunk * blocksPerChunk;
  const std::uint64_t end = std::min(first + blocksPerChunk, BlockCount<std::uint64_t>(line));
  const std::uint64_t flip = line.Negated ? AllOnes : 0;
  std::fill(std::begin(words), std::end(words), 0);
  RunBlockRange<std::uint64_t>(line, first, end, [&](std::uint64_t t, const Block<std::uint64_t>& acc) {
    for (int i = 0; i < BlockVectors; ++i) words[(t - first) * BlockVectors + std::uint64_t(i)] = acc.v[i] ^ flip;
    return true;
  });
}

// ---------------------------------------------------------------------------
// The check split at the block's lanes

namespace {

int LaneBits(VectorWidth width) {
  switch (width) {
    case VectorWidth::Bits64: return BlockBits<std::uint64_t>;
    case VectorWidth::Bits256: return BlockBits<V256>;
    case VectorWidth::Bits512:
    case VectorWidth::Bits512On256: return BlockBits<V512>;
  }
  return BlockBits<std::uint64_t>;
}

// A value on the postfix stack while splitting: the steps first to the
// current one compute it; one that reads a lane variable keeps its steps
// with each outer part as a key leaf.
struct Part {
  std::size_t first;
  bool inner;
  std::vector<PostfixStep> steps;
};

class Splitter {
 public:
  Splitter(const EvalContext& e, const PostfixProgram& program, int innerBits)
      : program_(program.Steps), innerBits_(innerBits) {
    for (int j = 1; j <= e.VarCount; ++j) bit_[e.Vars[e.Order[j]] - 'a'] = j - 1;
    outerBits_ = e.VarCount - innerBits;
  }

  // Nothing when the line has more outer parts than key bits.
  std::optional<SplitLine> Split() {
    for (std::size_t i = 0; i < program_.size(); ++i) Step(i);
    const int keys = int(keySteps_.size());
    if (keys > ZeroLeaf - innerBits_ || !parts_.back().inner) return std::nullopt;
    SplitLine split;
    split.InnerBits = innerBits_;
    split.OuterBits = outerBits_;
    split.Inner = Compile(parts_.back().steps, innerBits_ + keys, true);
    for (const std::vector<PostfixStep>& key : keySteps_) split.Keys.push_back(Compile(key, outerBits_, false));
    return split;
  }

 private:
  void Step(std::size_t i) {
    const PostfixStep& s = program_[i];
    switch (KindOf(s.Op)) {
      case StepKind::Constant: parts_.push_back({i, false, {}}); return;
      case StepKind::Variable: {
        const bool inner = bit_[s.Ch - 'a'] < innerBits_;
        parts_.push_back({i, inner, inner ? std::vector<PostfixStep>{s} : std::vector<PostfixStep>{}});
        return;
      }
      case StepKind::Not:
        if (parts_.back().inner) parts_.back().steps.push_back(s);
        return;
      case StepKind::Binary: Combine(i); return;
    }
  }

  void Combine(std::size_t i) {
    Part r = std::move(parts_.back());
    parts_.pop_back();
    Part l = std::move(parts_.back());
    parts_.pop_back();
    if (!l.inner && !r.inner) {
      parts_.push_back({l.first, false, {}});
      return;
    }
    std::vector<PostfixStep> steps = InnerSteps(l, r.first);
    for (const PostfixStep& s : InnerSteps(r, i)) steps.push_back(s);
    steps.push_back(program_[i]);
    parts_.push_back({l.first, true, std::move(steps)});
  }

  // An outer part becomes one key leaf; equal parts share a key.
  std::vector<PostfixStep> InnerSteps(Part& part, std::size_t end) {
    if (part.inner) return std::move(part.steps);
    const std::vector<PostfixStep> key(program_.begin() + std::ptrdiff_t(part.first),
                                       program_.begin() + std::ptrdiff_t(end));
    auto same = [&key](const std::vector<PostfixStep>& k) {
      return std::equal(k.begin(), k.end(), key.begin(), key.end(),
                        [](const PostfixStep& a, const PostfixStep& b) { return a.Op == b.Op && a.Ch == b.Ch; });
    };
    auto found = std::find_if(keySteps_.begin(), keySteps_.end(), same);
    if (found == keySteps_.end()) found = keySteps_.insert(keySteps_.end(), key);
    return {{OpVariable, KeyLetter(int(found - keySteps_.begin()))}};
  }

  // The inner program reads the lane variables, then the keys; a key's
  // program the outer variables from bit 0.
  CompiledLine Compile(const std::vector<PostfixStep>& steps, int varCount, bool inner) const {
    std::uint8_t bitOf[LeafNames] = {};
    for (int c = 0; c < 26; ++c)
      bitOf[c] = std::uint8_t(inner ? std::min(bit_[c], int(ZeroLeaf)) : std::max(bit_[c] - innerBits_, 0));
    for (int k = 0; k < 26; ++k) bitOf[26 + k] = std::uint8_t(std::min(innerBits_ + k, int(ZeroLeaf)));
    Compiler compiler(varCount, bitOf);
    for (const PostfixStep& s : steps) compiler.Step(s);
    return compiler.Finish();
  }

  const std::vector<PostfixStep>& program_;
  int innerBits_;
  int outerBits_ = 0;
  int bit_[26] = {};
  std::vector<Part> parts_;
  std::vector<std::vector<PostfixStep>> keySteps_;
};

}  // namespace

std::optional<SplitLine> SplitForCheck(EvalContext& e, VectorWidth width) {
  const int innerBits = LaneBits(width);
  if (e.VarCount <= innerBits) return std::nullopt;
  const PostfixProgram program = RecordProgram(e);
  return Splitter(e, program, innerBits).Split();
}

namespace {

using KeyValues = std::vector<std::vector<std::uint64_t>>;

// Whether some outer assignment gives key combination c: word by word, for
// few keys.
bool CombinationOccurs(const KeyValues& keys, std::size_t c, std::uint64_t outer) {
  const std::uint64_t words = (outer + 63) / 64;
  const std::uint64_t lastWord = outer % 64 == 0 ? AllOnes : (std::uint64_t{1} << (outer % 64)) - 1;
  for (std::uint64_t w = 0; w < words; ++w) {
    std::uint64_t match = w + 1 == words ? lastWord : AllOnes;
    for (std::size_t k = 0; k < keys.size(); ++k) match &= (c >> k) & 1 ? keys[k][w] : ~keys[k][w];
    if (match != 0) return true;
  }
  return false;
}

// The key combinations the outer assignments give, or nothing once more
// than `most` occur.
std::optional<std::vector<bool>> OccurringCombinations(const KeyValues& keys, std::uint64_t outer,
                                                       std::uint64_t most) {
  std::vector<bool> seen(std::size_t{1} << keys.size());
  std::uint64_t occurring = 0;
  // Combination by combination costs 2^keys passes over outer / 64 words;
  // assignment by assignment one pass over outer bits.
  if (seen.size() < 64) {
    for (std::size_t c = 0; c < seen.size(); ++c) occurring += seen[c] = CombinationOccurs(keys, c, outer);
    return occurring > most ? std::nullopt : std::optional(seen);
  }
  for (std::uint64_t n = 0; n < outer; ++n) {
    std::size_t combination = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) combination |= std::size_t((keys[k][n / 64] >> (n % 64)) & 1) << k;
    if (seen[combination]) continue;
    seen[combination] = true;
    if (++occurring > most) return std::nullopt;
  }
  return seen;
}

}  // namespace

std::optional<bool> SplitAllTrue(const SplitLine& line, VectorWidth width) {
  const std::uint64_t outer = std::uint64_t{1} << line.OuterBits;
  KeyValues keys;
  for (const CompiledLine& key : line.Keys) keys.push_back(ValuesBits64(key));
  // Past half of them the plain check is as quick.
  const std::optional<std::vector<bool>> occurring = OccurringCombinations(keys, outer, outer / 2);
  if (!occurring) return std::nullopt;
  const std::vector<bool>& seen = *occurring;
  // With the keys as block variables, block t of the inner program is the
  // key combination t; runs of them in one go.
  const RangeCheck check = AllTrueCheck(width);
  for (std::size_t t = 0; t < seen.size();) {
    if (!seen[t]) {
      ++t;
      continue;
    }
    std::size_t end = t;
    while (end < seen.size() && seen[end]) ++end;
    if (!check(line.Inner, t, end, nullptr)) return false;
    t = end;
  }
  return true;
}
