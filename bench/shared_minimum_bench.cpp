// forms::SharedMinimum in-process on PLA files beside Espresso 2.3 on the
// same files as a whole process: per PLA the products, literals and
// seconds of each, whether talix's cover is proven minimal, and totals.
// Each talix cover is checked against its PLA before it is counted.
// Usage: shared_minimum_bench ESPRESSO FILE.pla...; SHARED_BUDGET=N gives
// SharedMinimum another budget than forms::SharedBudget.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "forms/shared_cover.h"
#include "app/pla_reader.h"
#include "forms/named_function.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
  int Products = -1, Literals = -1;
  double Seconds = 0;
  bool Proven = false;
};

// Each output's sum of its products is the output on its care set.
bool Correct(const forms::SharedCover& cover, const std::vector<forms::FunctionBits>& outputs) {
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    forms::Words sum(outputs[o].On.size(), 0), upper = outputs[o].On;
    for (std::size_t w = 0; w < upper.size(); ++w) upper[w] |= outputs[o].DontCare[w];
    for (const int p : cover.Uses[o]) {
      if (!forms::CubeWithin(cover.Products[std::size_t(p)], cover.Count, upper)) return false;
      forms::SetCube(cover.Products[std::size_t(p)], cover.Count, sum);
    }
    for (std::size_t w = 0; w < sum.size(); ++w)
      if (outputs[o].On[w] & ~sum[w]) return false;
  }
  return true;
}

Result Talix(const std::vector<forms::FunctionBits>& outputs, bool& correct) {
  const char* chosen = std::getenv("SHARED_BUDGET");
  forms::Budget budget{chosen ? std::atoll(chosen) : forms::SharedBudget};
  const auto start = Clock::now();
  const forms::SharedCover cover = forms::SharedMinimum(outputs, budget);
  Result r;
  r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.Products = int(cover.Products.size());
  r.Literals = 0;
  for (const forms::Cube& c : cover.Products) r.Literals += forms::LiteralCount(c);
  r.Proven = cover.Proven;
  correct = Correct(cover, outputs);
  return r;
}

// Espresso's cover: its `.p` line and the input literals of its cubes.
Result Espresso(const std::string& espresso, const std::string& file) {
  Result r;
  const auto start = Clock::now();
  FILE* out = popen(("'" + espresso + "' '" + file + "'").c_str(), "r");
  if (!out) return r;
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  if (pclose(out) != 0) return r;
  r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::istringstream lines(text);
  int inputs = 0;
  r.Literals = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string head;
    if (!(words >> head)) continue;
    if (head == ".i") words >> inputs;
    if (head == ".p") words >> r.Products;
    if (head[0] == '0' || head[0] == '1' || head[0] == '-')
      for (int i = 0; i < inputs && i < int(head.size()); ++i) r.Literals += head[std::size_t(i)] != '-';
  }
  return r;
}

std::string Name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The outputs of the PLA as the program reads them; none, after a message,
// where it cannot be read.
std::vector<forms::FunctionBits> OutputsOf(const std::string& path) {
  std::string text, error;
  std::vector<forms::NamedFunction> named;
  PlaError wrong;
  if (!ReadWholeFile(path, text, error) || !ReadPla(text, named, wrong)) {
    std::cerr << "shared_minimum_bench: " << path << ": " << (error.empty() ? wrong.Message : error) << "\n";
    return {};
  }
  std::vector<forms::FunctionBits> outputs;
  for (const forms::NamedFunction& f : named) outputs.push_back(forms::BitsOfNamed(f));
  return outputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: shared_minimum_bench ESPRESSO FILE.pla...\n";
    return 2;
  }
  std::printf("%-14s %3s %4s | %6s %6s %6s %9s | %6s %6s %9s\n", "pla", "in", "out", "prod", "lits", "proven",
              "seconds", "prod", "lits", "seconds");
  Result talixTotal{0, 0, 0, false}, espressoTotal{0, 0, 0, false};
  int proven = 0, fewer = 0, more = 0, files = 0;
  for (int i = 2; i < argc; ++i) {
    const std::vector<forms::FunctionBits> outputs = OutputsOf(argv[i]);
    if (outputs.empty()) continue;
    bool correct = false;
    const Result t = Talix(outputs, correct);
    const Result e = Espresso(argv[1], argv[i]);
    std::printf("%-14s %3d %4zu | %6d %6d %6s %9.3f | %6d %6d %9.3f%s\n", Name(argv[i]).c_str(), outputs[0].Count,
                outputs.size(), t.Products, t.Literals, t.Proven ? "yes" : "no", t.Seconds, e.Products, e.Literals,
                e.Seconds, correct ? "" : "  WRONG COVER");
    std::fflush(stdout);
    ++files;
    proven += t.Proven;
    fewer += t.Products < e.Products;
    more += t.Products > e.Products;
    talixTotal.Products += t.Products, talixTotal.Literals += t.Literals, talixTotal.Seconds += t.Seconds;
    espressoTotal.Products += e.Products, espressoTotal.Literals += e.Literals, espressoTotal.Seconds += e.Seconds;
  }
  std::printf("%-14s %3s %4d | %6d %6d %6d %9.3f | %6d %6d %9.3f\n", "total", "", files, talixTotal.Products,
              talixTotal.Literals, proven, talixTotal.Seconds, espressoTotal.Products, espressoTotal.Literals,
              espressoTotal.Seconds);
  std::printf("talix has fewer products than espresso on %d, more on %d\n", fewer, more);
  return 0;
}
