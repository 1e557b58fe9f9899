// talix --minimal beside python3-sympy's SOPform, POSform and
// simplify_logic on the same functions of 4, 6, 8 and 10 variables (three
// generated lines each), whole processes. Counters: seconds per function,
// and the products and literals of the answers summed over the functions;
// sympy's runs add x_talix, how many times talix's time they take.
// TALIX_BINARY chooses the program, SYMPY_PYTHON the interpreter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_lines.h"
#include "forms/line_function.h"
#include "minimal_lines.h"
#include "program_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

// One generated line in the shapes the programs take: talix and the simplify kind read the text,
// the other sympy kinds the letters and the true rows.
struct Function {
  std::string Line, Letters, Minterms;
};

// The seed and the length limit depend only on the variable count, so each benchmark of 4
// variables gets the same three lines, from seed 2104 and at most 40 characters long.
std::vector<Function> Functions(int variables) {
  std::vector<Function> functions;
  // Ten characters a variable: longer lines of few variables are mostly 1.
  for (const std::string& line :
       bench::GeneratedLines(variables, 3, 2100 + unsigned(variables), 10 * std::size_t(variables))) {
    bench::PreparedLine prepared(line);
    const forms::TruthFunction f = forms::FunctionOfLine(prepared.e);
    std::string minterms;
    // Each true row's number is followed by a comma: rows 1 and 2 give "1,2,", and a function that
    // is never true gives an empty string.
    for (std::size_t m = 0; m < f.Values.size(); ++m)
      if (f.Values[m]) minterms += std::to_string(m) + ",";
    functions.push_back({line, f.Letters, minterms});
  }
  return functions;
}

// The products (sums) and literals of a form written by talix.
std::pair<int, int> FormCost(const std::string& form, bool sums) {
  // As a sum of products, 1 is one empty product and 0 has no product at all; as a product of sums
  // it is the other way round, so "0" costs one sum and "1" none.
  if (form == "0" || form == "1") return {(form == "1") != sums ? 1 : 0, 0};
  int terms = 1, literals = 0, depth = 0;
  // A product of sums of one sum stands without parentheses.
  const bool oneSum = sums && form.find('(') == std::string::npos && form.find('+') != std::string::npos;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char c = form[i];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c >= 'a' && c <= 'z') ++literals;
    if (!sums && c == '+') ++terms;
    // Each sum or bare literal outside parentheses is a factor; the first, at i = 0, is already in
    // terms. depth has counted the parenthesis at c, so an outer one shows 1 and an outer letter
    // 0: "(a+b)c'(d+e)" gives 3 terms and 5 literals.
    if (sums && !oneSum && i > 0 && depth == (c == '(' ? 1 : 0) && (c == '(' || (c >= 'a' && c <= 'z'))) ++terms;
  }
  return {terms, literals};
}

// The cost of talix's form on the line that starts with `head`.
std::pair<int, int> TalixCost(const std::string& out, const std::string& head, bool sums) {
  const std::size_t at = out.find(head);
  if (at == std::string::npos) return {-1, -1};
  const std::size_t start = at + head.size();
  // The form ends at the first space or newline; with neither, substr clamps the length to the end
  // of the text.
  return FormCost(out.substr(start, out.find_first_of(" \n", start) - start), sums);
}

// Seconds per function by variable count, left by Talix for Sympy to divide by.
std::map<int, double> talixSeconds;

void Talix(benchmark::State& state) {
  const int variables = int(state.range(0));
  const std::vector<Function> functions = Functions(variables);
  double spent = 0;
  int products = 0, literals = 0, sums = 0, sumLiterals = 0;
  for (auto _ : state) {
    // Reset so that the counters hold one pass over the functions, not the total of all
    // iterations.
    products = literals = sums = sumLiterals = 0;
    for (const Function& f : functions) {
      // Only the process run is timed; reading the costs out of its output is not.
      const auto start = Clock::now();
      const std::string out = bench::RunCaptured({bench::TalixBinary(), "--minimal", "-e", f.Line}, "");
      spent += std::chrono::duration<double>(Clock::now() - start).count();
      if (out.empty()) state.SkipWithError("talix failed");
      const auto [p, l] = TalixCost(out, "sum of products: ", false);
      const auto [s, sl] = TalixCost(out, "product of sums: ", true);
      products += p, literals += l, sums += s, sumLiterals += sl;
    }
  }
  const double perFunction = spent / double(state.iterations() * functions.size());
  talixSeconds[variables] = perFunction;
  state.counters["s_per_function"] = perFunction;
  state.counters["sop_products"] = products;
  state.counters["sop_literals"] = literals;
  state.counters["pos_sums"] = sums;
  state.counters["pos_literals"] = sumLiterals;
}

std::string Python() {
  const char* chosen = std::getenv("SYMPY_PYTHON");
  return chosen ? chosen : "/usr/bin/python3";
}

void Sympy(benchmark::State& state, const std::string& kind) {
  const int variables = int(state.range(0));
  const std::vector<Function> functions = Functions(variables);
  double spent = 0;
  int products = 0, literals = 0;
  for (auto _ : state) {
    products = literals = 0;
    for (const Function& f : functions) {
      std::vector<std::string> argv = {Python(), SYMPY_SCRIPT, kind};
      if (kind == "simplify")
        argv.push_back(f.Line);
      else
        argv.insert(argv.end(), {f.Letters, f.Minterms});
      const auto start = Clock::now();
      const std::string out = bench::RunCaptured(argv, "");
      spent += std::chrono::duration<double>(Clock::now() - start).count();
      std::istringstream counts(out);
      int p = -1, l = -1;
      // The script's output must start with two integers, the products and then the literals;
      // anything else counts as a failure.
      if (!(counts >> p >> l)) state.SkipWithError("sympy failed");
      products += p, literals += l;
    }
  }
  const double perFunction = spent / double(state.iterations() * functions.size());
  state.counters["s_per_function"] = perFunction;
  state.counters["products"] = products;
  state.counters["literals"] = literals;
  // Left out when Talix has not run for this count, as under a benchmark filter.
  if (talixSeconds.count(variables)) state.counters["x_talix"] = perFunction / talixSeconds[variables];
}

void SympySop(benchmark::State& state) { Sympy(state, "sop"); }
void SympyPos(benchmark::State& state) { Sympy(state, "pos"); }
void SympySimplify(benchmark::State& state) { Sympy(state, "simplify"); }

// Registered first, so its times are in talixSeconds before the sympy runs look for them.
BENCHMARK(Talix)->DenseRange(4, 10, 2)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SympySop)->DenseRange(4, 10, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SympyPos)->DenseRange(4, 10, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SympySimplify)->DenseRange(4, 10, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
