#pragma once
// The covering matrix of the exact cover as bit sets, both ways round:
// which columns (primes) cover each row (a class of minterms that the same
// primes cover) and which rows each column covers. Rows and columns are
// numbered from 0; a set over them is a run of 64-bit words, bit i of word
// i / 64 for member i, as the minterms of function_bits.h are kept.

#include <cstdint>
#include <vector>

namespace forms {

using BitSet = std::vector<std::uint64_t>;

inline std::size_t SetWords(std::size_t members) { return (members + 63) / 64; }
inline bool Test(const std::uint64_t* s, int i) { return (s[std::size_t(i) / 64] >> (i % 64)) & 1; }
inline bool Test(const BitSet& s, int i) { return Test(s.data(), i); }
inline void Reset(BitSet& s, int i) { s[std::size_t(i) / 64] &= ~(std::uint64_t{1} << (i % 64)); }
inline void Insert(BitSet& s, int i) { s[std::size_t(i) / 64] |= std::uint64_t{1} << (i % 64); }

// Every member of x is one of y.
inline bool Within(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
  for (std::size_t i = 0; i < words; ++i)
    if (x[i] & ~y[i]) return false;
  return true;
}

inline bool Meet(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
  for (std::size_t i = 0; i < words; ++i)
    if (x[i] & y[i]) return true;
  return false;
}

inline int Count(const std::uint64_t* x, std::size_t words) {
  int n = 0;
  for (std::size_t i = 0; i < words; ++i) n += __builtin_popcountll(x[i]);
  return n;
}

inline int CountAnd(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
  int n = 0;
  for (std::size_t i = 0; i < words; ++i) n += __builtin_popcountll(x[i] & y[i]);
  return n;
}

// The lowest member, or -1 for the empty set.
inline int First(const BitSet& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i]) return int(i * 64 + std::size_t(__builtin_ctzll(s[i])));
  return -1;
}

// Calls each(i) for every member, rising.
template <class Each>
void ForEachMember(const std::uint64_t* x, std::size_t words, Each each) {
  for (std::size_t i = 0; i < words; ++i)
    for (std::uint64_t b = x[i]; b != 0; b &= b - 1) each(int(i * 64 + std::size_t(__builtin_ctzll(b))));
}

// x & y, word by word.
inline BitSet Intersection(const std::uint64_t* x, const BitSet& y) {
  BitSet s(y.size());
  for (std::size_t k = 0; k < s.size(); ++k) s[k] = x[k] & y[k];
  return s;
}

struct Matrix {
  int Rows = 0, Columns = 0;
  std::size_t RowWords = 0, ColumnWords = 0;  // the words of a set of rows, of columns
  std::vector<std::uint64_t> ColumnsOfRow, RowsOfColumn;
  std::vector<int> Literals;  // of each column: its cost after the one product

  const std::uint64_t* ColumnsOf(int r) const { return &ColumnsOfRow[std::size_t(r) * ColumnWords]; }
  const std::uint64_t* RowsOf(int c) const { return &RowsOfColumn[std::size_t(c) * RowWords]; }
};

// The matrix of `rows` (each the columns that cover it) over columns of
// these literals.
Matrix BuildMatrix(const std::vector<std::vector<int>>& rows, const std::vector<int>& literals);

}  // namespace forms
