#pragma once
// Generated expression lines for the minimal forms: up to 127 characters,
// every one of the first `variables` letters in each, as sums of products
// with parenthesised sums, negations and the odd exclusive or among them.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline std::string Literal(std::mt19937& rng, char letter) {
  return std::string(1, letter) + (rng() % 2 ? "'" : "");
}

// A factor: a literal, or a parenthesised sum of two or three of them.
inline std::string Factor(std::mt19937& rng, const std::string& letters, std::string& unused) {
  const auto pick = [&] {
    if (unused.empty()) return letters[rng() % letters.size()];
    const char c = unused.back();
    unused.pop_back();
    return c;
  };
  if (rng() % 4 != 0) return Literal(rng, pick());
  std::string sum = "(" + Literal(rng, pick());
  for (int n = 1 + int(rng() % 2); n > 0; --n) sum += (rng() % 5 ? "+" : "@") + Literal(rng, pick());
  return sum + ")";
}

inline std::string GeneratedLine(std::mt19937& rng, int variables, std::size_t longest = 127) {
  const std::string letters = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, std::size_t(variables));
  for (;;) {
    std::string unused = letters;
    std::shuffle(unused.begin(), unused.end(), rng);
    std::string line;
    for (;;) {
      std::string product;
      for (int n = 2 + int(rng() % 3); n > 0; --n) product += Factor(rng, letters, unused);
      const std::string longer = line.empty() ? product : line + "+" + product;
      if (longer.size() > longest) break;
      line = longer;
    }
    if (unused.empty()) return line;
  }
}

inline std::vector<std::string> GeneratedLines(int variables, int count, unsigned seed, std::size_t longest = 127) {
  std::mt19937 rng(seed);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(GeneratedLine(rng, variables, longest));
  return lines;
}

}  // namespace bench
