// The compiled assertion check over 26 variables against the per-assignment
// reference in the same run, and against the machine's bitwise rate.
//
// Counters: ns_per_assignment; x_reference, how many times faster than the
// reference; pct_of_limit, the time the line's bitwise operations would take
// at the calibrated rate, as a percentage of the time taken.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "bench_lines.h"
#include "expr/parser.h"
#include "table/fast_check/fast_check.h"
#include "table/truth_table.h"
#include "table/variables.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

const char* WidthName(VectorWidth width) {
  switch (width) {
    case VectorWidth::Bits64: return "64";
    case VectorWidth::Bits256: return "256";
    case VectorWidth::Bits512: return "512";
    case VectorWidth::Bits512On256: return "512on256";
  }
  return "?";
}

int Bits(VectorWidth width) { return width == VectorWidth::Bits64 ? 64 : width == VectorWidth::Bits256 ? 256 : 512; }

// Filled as the benchmarks run, in the order they are registered.
std::map<VectorWidth, double> bitwiseOpsPerSecond;
std::map<std::string_view, double> referenceSecondsPerAssignment;

// ---------------------------------------------------------------------------
// Calibration: independent bitwise operations held in registers.

using V256 = std::uint64_t __attribute__((vector_size(32)));
using V512 = std::uint64_t __attribute__((vector_size(64)));

template <class V>
[[gnu::always_inline]] inline void InRegister(V& v) {
  if constexpr (sizeof(V) == 8)
    asm volatile("" : "+r"(v));
  else
    asm volatile("" : "+v"(v));
}

constexpr int Chains = 8;
constexpr int OpsPerRound = 2 * Chains;

template <class V>
[[gnu::always_inline]] inline std::uint64_t BitwiseRounds(std::uint64_t rounds) {
  // Built by arithmetic, not memset: an array whose address is taken stays
  // in memory.
  const V m = V{} + 0x5a5a5a5a5a5a5a5a, n = V{} + 0x3c3c3c3c3c3c3c3c;
  V x[Chains];
#pragma GCC unroll 16
  for (int k = 0; k < Chains; ++k) x[k] = V{} + std::uint64_t(k) * 0x0101010101010101;
  for (std::uint64_t r = 0; r < rounds; ++r) {
#pragma GCC unroll 16
    for (int k = 0; k < Chains; ++k) {
      if constexpr (sizeof(V) == 8) {
        // Spelled out: the compiler would pack the words into SSE registers.
        asm("andq %1, %0\n\txorq %2, %0" : "+r"(x[k]) : "r"(m), "r"(n));
      } else {
        // Two instructions: AVX-512 would fuse the pair into one ternary
        // operation and count double.
        x[k] &= m;
        InRegister(x[k]);
        x[k] ^= n;
      }
    }
#pragma GCC unroll 16
    for (int k = 0; k < Chains; ++k) InRegister(x[k]);
  }
  V sum = x[0];
#pragma GCC unroll 16
  for (int k = 1; k < Chains; ++k) sum ^= x[k];
  std::uint64_t first;
  std::memcpy(&first, &sum, sizeof first);
  return first;
}

std::uint64_t Bitwise64(std::uint64_t rounds) { return BitwiseRounds<std::uint64_t>(rounds); }
[[gnu::target("avx2")]] std::uint64_t Bitwise256(std::uint64_t rounds) { return BitwiseRounds<V256>(rounds); }
[[gnu::target("avx512f")]] std::uint64_t Bitwise512(std::uint64_t rounds) { return BitwiseRounds<V512>(rounds); }

void BitwiseRate(benchmark::State& state, VectorWidth width) {
  if (!WidthSupported(width)) {
    state.SkipWithError("this CPU lacks the width");
    return;
  }
  auto run = width == VectorWidth::Bits64 ? Bitwise64 : width == VectorWidth::Bits256 ? Bitwise256 : Bitwise512;
  constexpr std::uint64_t rounds = 1 << 20;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(run(rounds));
    spent += Clock::now() - start;
  }
  const double ops = double(state.iterations()) * rounds * OpsPerRound;
  bitwiseOpsPerSecond[width] = ops / Seconds(spent);
  state.SetItemsProcessed(std::int64_t(ops));
  state.SetLabel("vector operations");
}

// ---------------------------------------------------------------------------
// The reference: Evaluate per assignment, measured on the first 2^20
// assignments of the line; every assignment costs the same parse.

void ReferencePerAssignment(benchmark::State& state, std::string_view text) {
  bench::PreparedLine p(text);
  constexpr int steps = 1 << 20;
  Clock::duration spent{};
  for (auto _ : state) {
    p.Restart();
    const auto start = Clock::now();
    for (int i = 0; i < steps; ++i) {
      NextAssignment(p.e);
      Evaluate(p.e, p.e.Result);
    }
    spent += Clock::now() - start;
    benchmark::DoNotOptimize(p.e.Result);
  }
  const double perAssignment = Seconds(spent) / (double(state.iterations()) * steps);
  referenceSecondsPerAssignment[text] = perAssignment;
  state.counters["ns_per_assignment"] = perAssignment * 1e9;
  state.counters["whole_check_s"] = perAssignment * double(std::uint64_t{1} << p.e.VarCount);
}

// The whole reference check, once: most of a minute per line.
void ReferenceWholeCheck(benchmark::State& state, std::string_view text) {
  bench::PreparedLine p(text);
  for (auto _ : state) {
    p.Restart();
    benchmark::DoNotOptimize(EveryAssignmentTrue(p.e));
  }
}

// ---------------------------------------------------------------------------
// The compiled check: compiling and the answer.

int BitwiseOps(const CompiledLine& line) {
  int ops = 0;
  for (const FastInstr& in : line.Code) ops += in.Kind == Form::Load ? 0 : in.Kind == Form::LeafLeaf ? 2 : 1;
  return ops;
}

void CompiledCheck(benchmark::State& state, std::string_view text, VectorWidth width) {
  if (!WidthSupported(width)) {
    state.SkipWithError("this CPU lacks the width");
    return;
  }
  bench::PreparedLine p(text);
  const bool holds = text != bench::FalseAtLast;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool answer = AllAssignmentsTrue(CompileLine(p.e), width);
    spent += Clock::now() - start;
    if (answer != holds) state.SkipWithError("wrong answer");
  }
  const double assignments = double(std::uint64_t{1} << p.e.VarCount);
  const double perAssignment = Seconds(spent) / double(state.iterations()) / assignments;
  state.counters["ns_per_assignment"] = perAssignment * 1e9;
  if (auto ref = referenceSecondsPerAssignment.find(text); ref != referenceSecondsPerAssignment.end())
    state.counters["x_reference"] = ref->second / perAssignment;
  if (auto rate = bitwiseOpsPerSecond.find(width); rate != bitwiseOpsPerSecond.end()) {
    const int ops = BitwiseOps(CompileLine(p.e));
    const double limit = ops / (rate->second * Bits(width));
    state.counters["pct_of_limit"] = 100 * limit / perAssignment;
    state.counters["ops"] = ops;
  }
}

// The split check on the widest vectors, as CheckAssertion tries it first;
// keys: the outer parts, combinations: how many of theirs occur.
// pct_of_limit: the whole line's limit on the widest vectors, as for
// CompiledCheck, against the split check's time; past 100 it does less work.
void SplitCheck(benchmark::State& state, std::string_view text) {
  bench::PreparedLine p(text);
  const bool holds = text != bench::FalseAtLast;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::optional<SplitLine> split = SplitForCheck(p.e, WidestSupported());
    if (!split) {
      state.SkipWithError("the line does not split");
      return;
    }
    const std::optional<std::uint64_t> first = SplitFirstFalse(*split, WidestSupported());
    spent += Clock::now() - start;
    const std::optional<bool> answer = first ? std::optional(*first == NoFalseAssignment) : std::nullopt;
    if (!answer || *answer != holds) state.SkipWithError(answer ? "wrong answer" : "too many combinations");
    state.counters["keys"] = double(split->Keys.size());
  }
  const VectorWidth width = WidestSupported();
  if (auto rate = bitwiseOpsPerSecond.find(width); rate != bitwiseOpsPerSecond.end()) {
    const double assignments = double(std::uint64_t{1} << p.e.VarCount);
    const double limit = BitwiseOps(CompileLine(p.e)) * assignments / (rate->second * Bits(width));
    state.counters["pct_of_limit"] = 100 * limit / (Seconds(spent) / double(state.iterations()));
  }
}

// The whole line as CheckAssertion runs it when it does not split: the
// widest vectors over as many threads as CheckThreads chooses for the cores
// this run may use.
void ThreadedCheck(benchmark::State& state, std::string_view text) {
  bench::PreparedLine p(text);
  const bool holds = text != bench::FalseAtLast;
  int threads = 0;
  for (auto _ : state) {
    const CompiledLine line = CompileLine(p.e);
    threads = CheckThreads(line);
    if (AllAssignmentsTrue(line, WidestSupported(), threads) != holds) state.SkipWithError("wrong answer");
  }
  state.counters["threads"] = threads;
}

const std::pair<const char*, std::string_view> Lines[] = {
    {"tautology61", bench::Tautology61},
    {"tautology123", bench::Tautology123},
    {"tautology127", bench::Tautology127},
    {"falseAtLast", bench::FalseAtLast},
};
constexpr VectorWidth Widths[] = {VectorWidth::Bits64, VectorWidth::Bits256, VectorWidth::Bits512};

int Register() {
  for (const VectorWidth w : Widths)
    benchmark::RegisterBenchmark((std::string("BitwiseRate/") + WidthName(w)).c_str(), BitwiseRate, w);
  for (const auto& [name, text] : Lines)
    benchmark::RegisterBenchmark((std::string("ReferencePerAssignment/") + name).c_str(), ReferencePerAssignment,
                                 text)
        ->Unit(benchmark::kMillisecond);
  for (const auto& [name, text] : Lines)
    for (const VectorWidth w : Widths)
      benchmark::RegisterBenchmark((std::string("CompiledCheck/") + name + "/" + WidthName(w)).c_str(),
                                   CompiledCheck, text, w)
          ->Unit(benchmark::kMillisecond);
  for (const auto& [name, text] : Lines)
    benchmark::RegisterBenchmark((std::string("SplitCheck/") + name).c_str(), SplitCheck, text)
        ->Unit(benchmark::kMicrosecond);
  for (const auto& [name, text] : Lines)
    benchmark::RegisterBenchmark((std::string("ThreadedCheck/") + name).c_str(), ThreadedCheck, text)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  for (const auto& [name, text] : Lines)
    benchmark::RegisterBenchmark((std::string("ReferenceWholeCheck/") + name).c_str(), ReferenceWholeCheck, text)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  return 0;
}

const int registered = Register();

}  // namespace
