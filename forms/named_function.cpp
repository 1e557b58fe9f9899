/*
 * Turns a function given as cubes into two word-packed sets, on and don't-care, and unpacks those
 * into one bool per minterm. A minterm's number reads the letters as binary digits, the first
 * letter highest; widening to more letters relies on that.
 */
#include "forms/named_function.h"


namespace forms {

namespace {

std::vector<bool> ValuesOf(const Words& set, int count) {
  std::vector<bool> values(std::size_t{1} << count);
  ForEachMinterm(set, [&](std::uint32_t m) { values[m] = true; });
  return values;
}

Words Everything(int count) {
  // LiveMask keeps the bits past the last minterm zero when the function fills less than a word.
  Words all(WordCount(count), LiveMask(count));
  return all;
}

}  // namespace

bool NamedFunction::NamesInputs() const {
  for (std::size_t i = 0; i < Inputs.size(); ++i)
    if (Inputs[i] != std::string(1, Letters[i])) return true;
  return false;
}

FunctionBits BitsOfNamed(const NamedFunction& f) {
  const int count = f.Count();
  Words on(WordCount(count), 0), free(WordCount(count), 0);
  if (f.Left == Rest::On) on = Everything(count);
  if (f.Left == Rest::DontCare) free = Everything(count);
  // The order settles overlaps: a minterm in both Off and On ends as 1, because On is applied
  // later.
  for (const Cube& c : f.Off) {
    ClearCube(c, count, on);
    ClearCube(c, count, free);
  }
  for (const Cube& c : f.On) {
    SetCube(c, count, on);
    ClearCube(c, count, free);
  }
  for (const Cube& c : f.DontCare) SetCube(c, count, free);
  // The loop above leaves on untouched, so this is what keeps the two sets disjoint.
  for (std::size_t w = 0; w < on.size(); ++w) on[w] &= ~free[w];
  return {count, std::move(on), std::move(free)};
}

TruthFunction TruthOf(const NamedFunction& f) {
  const FunctionBits bits = BitsOfNamed(f);
  return {bits.Count, f.Letters, ValuesOf(bits.On, bits.Count), ValuesOf(bits.DontCare, bits.Count)};
}

TruthFunction Widened(const TruthFunction& f, std::string_view letters) {
  if (f.Letters == letters) return f;
  const int count = int(letters.size());
  // shift[i]: where f's variable i stands in the wider minterm, from its low end.
  std::vector<int> shift;
  // Each letter of f must occur in `letters`. For "ac" within "abc" shift is {2, 0}, so m = 6
  // (110) reads own = 2 (10).
  for (const char c : f.Letters) shift.push_back(count - 1 - int(letters.find(c)));
  TruthFunction wide{count, std::string(letters), std::vector<bool>(std::size_t{1} << count), {}};
  if (!f.DontCare.empty()) wide.DontCare.assign(wide.Values.size(), false);
  for (std::uint64_t m = 0; m < wide.Values.size(); ++m) {
    std::uint64_t own = 0;
    for (int i = 0; i < f.Count; ++i) own = own << 1 | ((m >> shift[std::size_t(i)]) & 1);
    wide.Values[m] = f.Values[own];
    if (!f.DontCare.empty()) wide.DontCare[m] = f.DontCare[own];
  }
  return wide;
}

std::string InputLegend(const NamedFunction& f) {
  std::string legend;
  for (std::size_t i = 0; i < f.Inputs.size(); ++i)
    legend.append(i ? ", " : "").append(1, f.Letters[i]).append(" = ").append(f.Inputs[i]);
  return legend;
}

}  // namespace forms
