#include "table/fast_check/widths.h"

#include <array>
// clang 14 cannot read the header in C++ (it spells bool as _Bool): there
// the compiler's own test is used.
#if defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define TALIX_LIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#endif

namespace fastcheck {

namespace {

// Each width's runs, compiled with its instructions enabled.
template <class V>
std::uint64_t FirstFalseIn(const CompiledLine& line, BlockSeq blocks, std::atomic<std::uint64_t>* found) {
  return FirstFalseOn<V>(line, blocks, found);
}
template <class V>
std::vector<std::uint64_t> ValuesIn(const CompiledLine& line) {
  return ValuesOn<V>(line);
}

// The x86 vector extensions a width's runs are compiled for; elsewhere
// (WebAssembly) the wide vectors are laid out in the target's own registers.
#if defined(__x86_64__)
#define TALIX_TARGET(features) [[gnu::target(features)]]
#else
#define TALIX_TARGET(features)
#endif

#define TALIX_WIDTH_RUNS(Name, Target, V)                                                                  \
  TALIX_TARGET(Target) std::uint64_t FirstFalse##Name(const CompiledLine& line, BlockSeq blocks,          \
                                                      std::atomic<std::uint64_t>* found) {                 \
    return FirstFalseOn<V>(line, blocks, found);                                                           \
  }                                                                                                        \
  TALIX_TARGET(Target) std::vector<std::uint64_t> Values##Name(const CompiledLine& line) {                 \
    return ValuesOn<V>(line);                                                                              \
  }

#if defined(__EMSCRIPTEN__)
// WebAssembly has one vector width, 128 bits: a wider layout would make the
// page's file larger for little speed, so every wide width runs on it.
using Wide256 = std::uint64_t __attribute__((vector_size(16)));
using Wide512 = Wide256;
TALIX_WIDTH_RUNS(Bits256, "avx2", Wide256)
#define FirstFalseBits512 FirstFalseBits256
#define ValuesBits512 ValuesBits256
#define FirstFalseBits512On256 FirstFalseBits256
#define ValuesBits512On256 ValuesBits256
#else
using Wide256 = V256;
using Wide512 = V512;
TALIX_WIDTH_RUNS(Bits256, "avx2", V256)
TALIX_WIDTH_RUNS(Bits512, "avx512f", V512)
TALIX_WIDTH_RUNS(Bits512On256, "avx2", V512)
#endif
#undef TALIX_WIDTH_RUNS
#undef TALIX_TARGET

bool Always() { return true; }
#if defined(TALIX_LIBC_CPU_FEATURES)
// The C library has asked the processor already, at load time: asking again
// (__builtin_cpu_supports) costs each start a round of cpuid instructions, each a
// trap to the hypervisor in a virtual machine. "Active" also means that the
// system saves the registers.
bool HasAvx2() { return CPU_FEATURE_ACTIVE(AVX2); }
bool HasAvx512() { return CPU_FEATURE_ACTIVE(AVX512F); }
#elif defined(__x86_64__)
// __builtin_cpu_init in case this runs before the library's own constructors.
bool HasAvx2() { return __builtin_cpu_init(), __builtin_cpu_supports("avx2"); }
bool HasAvx512() { return __builtin_cpu_init(), __builtin_cpu_supports("avx512f"); }
#else
// Compiled for the target itself, the wide vectors run wherever it does;
// in WebAssembly the one wide layout answers as the 256-bit width.
bool HasAvx2() { return true; }
#if defined(__EMSCRIPTEN__)
bool HasAvx512() { return false; }
#else
bool HasAvx512() { return true; }
#endif
#endif

#if defined(__EMSCRIPTEN__)
using Narrow = Wide256;  // WebAssembly's one width serves the 64-bit one too
#else
using Narrow = std::uint64_t;
#endif

// ORDER VECTORWIDTH
constexpr std::array<WidthRunner, 4> Runners{{
    {BlockBits<Narrow>, Always, FirstFalseIn<Narrow>, ValuesIn<Narrow>},
    {BlockBits<Wide256>, HasAvx2, FirstFalseBits256, ValuesBits256},
    {BlockBits<Wide512>, HasAvx512, FirstFalseBits512, ValuesBits512},
    {BlockBits<Wide512>, HasAvx2, FirstFalseBits512On256, ValuesBits512On256},
}};

}  // namespace

const WidthRunner& RunnerFor(VectorWidth width) { return Runners[std::size_t(width)]; }

}  // namespace fastcheck

using namespace fastcheck;

bool WidthSupported(VectorWidth width) { return RunnerFor(width).Supported(); }

VectorWidth WidestSupported() {
  static const VectorWidth widest = WidthSupported(VectorWidth::Bits512)   ? VectorWidth::Bits512
                                    : WidthSupported(VectorWidth::Bits256) ? VectorWidth::Bits256
                                                                           : VectorWidth::Bits64;
  return widest;
}

std::vector<bool> AllAssignmentValues(const CompiledLine& line, VectorWidth width) {
  const std::vector<std::uint64_t> words = RunnerFor(width).Values(line);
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
  RunBlockSeq<std::uint64_t>(line, {first, end}, [&](std::uint64_t t, const Block<std::uint64_t>& acc) {
    for (int i = 0; i < BlockVectors; ++i) words[(t - first) * BlockVectors + std::uint64_t(i)] = acc.v[i] ^ flip;
    return true;
  });
}
