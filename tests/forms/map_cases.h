#pragma once
// Functions and cubes for the map tests, written as a student writes them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "forms/cube.h"

namespace mapcases {

// The function of `letters` true at `ones`, a don't-care at `dontCares`.
inline forms::TruthFunction Function(std::string_view letters, const std::vector<std::uint32_t>& ones,
                                     const std::vector<std::uint32_t>& dontCares = {}) {
  forms::TruthFunction f;
  f.Count = int(letters.size());
  f.Letters = letters;
  f.Values.assign(std::size_t(1) << f.Count, false);
  for (std::uint32_t m : ones) f.Values[m] = true;
  if (!dontCares.empty()) f.DontCare.assign(f.Values.size(), false);
  for (std::uint32_t m : dontCares) f.DontCare[m] = true;
  return f;
}

// "1-0": a, any b, c' (a cube over three variables, the first on the left).
inline forms::Cube CubeOf(std::string_view digits) {
  forms::Cube c;
  for (char d : digits) {
    c.Care = c.Care << 1 | (d != '-');
    c.Ones = c.Ones << 1 | (d == '1');
  }
  return c;
}

inline std::vector<forms::Cube> CubesOf(const std::vector<std::string_view>& digits) {
  std::vector<forms::Cube> cubes;
  for (std::string_view d : digits) cubes.push_back(CubeOf(d));
  return cubes;
}

}  // namespace mapcases
