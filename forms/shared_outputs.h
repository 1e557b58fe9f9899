#pragma once
// Several outputs over one set of inputs as the shared cover's steps read
// them, and a product with a set of outputs.

#include <cstdint>
#include <vector>

#include "forms/function_bits.h"

namespace forms {

// A set of outputs, as bits: output o is bit o % 64 of word o / 64.
using OutputSet = std::vector<std::uint64_t>;

inline bool Has(const OutputSet& s, std::size_t o) { return (s[o / 64] >> (o % 64)) & 1; }
inline void Add(OutputSet& s, std::size_t o) { s[o / 64] |= std::uint64_t{1} << (o % 64); }
inline void Remove(OutputSet& s, std::size_t o) { s[o / 64] &= ~(std::uint64_t{1} << (o % 64)); }

// A product and a set of outputs: those it serves in a cover, or those
// whose on-set and don't-cares hold it (its tag).
struct SharedProduct {
  Cube Product;
  OutputSet Outputs;
};

// The outputs, each one's on-set and its on-set with its don't-cares.
struct Outputs {
  int Count = 0;
  std::size_t Words = 0;
  const std::vector<FunctionBits>* Functions = nullptr;
  std::vector<forms::Words> Upper;

  std::size_t Size() const { return Upper.size(); }
  const forms::Words& On(std::size_t o) const { return (*Functions)[o].On; }
  OutputSet NoOutputs() const { return OutputSet((Size() + 63) / 64, 0); }
};

// REQUIRES: functions is not empty, all of one Count; it outlives the value.
Outputs OutputsOf(const std::vector<FunctionBits>& functions);

// The outputs whose on-set and don't-cares hold the product.
OutputSet TagOf(const Cube& c, const Outputs& outputs);

// The words that hold minterms of c.
std::size_t CubeWords(const Cube& c, int count);

}  // namespace forms
