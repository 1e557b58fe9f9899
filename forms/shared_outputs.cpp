/*
 * Merges each output's on-set and don't-cares once, so that tagging a cube takes one containment
 * test per output.
 */
#include "forms/shared_outputs.h"

namespace forms {

Outputs OutputsOf(const std::vector<FunctionBits>& functions) {
  Outputs outputs;
  outputs.Count = functions.front().Count;
  outputs.Words = WordCount(outputs.Count);
  outputs.Functions = &functions;
  for (const FunctionBits& f : functions) {
    forms::Words upper(outputs.Words);
    for (std::size_t w = 0; w < upper.size(); ++w) upper[w] = f.On[w] | f.DontCare[w];
    outputs.Upper.push_back(std::move(upper));
  }
  return outputs;
}

OutputSet TagOf(const Cube& c, const Outputs& outputs) {
  OutputSet tag = outputs.NoOutputs();
  for (std::size_t o = 0; o < outputs.Size(); ++o)
    if (CubeWithin(c, outputs.Count, outputs.Upper[o])) Add(tag, o);
  return tag;
}

std::size_t CubeWords(const Cube& c, int count) {
  const int low = count < 6 ? count : 6;
  // Inputs below 6 choose a bit inside a word, so only literals on higher inputs halve the count:
  // with 8 inputs, one such literal leaves 2 of 4 words.
  return std::size_t{1} << (count - low - __builtin_popcount(c.Care >> low));
}

}  // namespace forms
