#pragma once
// Expected truth-table text, built from the assignments themselves rather
// than by the program's counter, for whole-page comparisons.

#include <string>
#include <string_view>

namespace expected {

inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const auto line : lines) (text += line) += "\r\n";
  return text;
}

inline std::string Bits(unsigned value, int width) {
  std::string s;
  for (int i = width - 1; i >= 0; --i) s += char('0' + ((value >> i) & 1));
  return s;
}

// The parity expression of the letters a to h: four pages of 16 lines of 4
// blocks.
inline const std::string ParityLine = "a@b@c@d@e@f@g@h";

// Page `page` of its table: the digits of a b are the page, of c d the
// block, of e f g h the line.
inline std::string ParityPage(unsigned page) {
  std::string text = Lines({"", "abcdefgh|S abcdefgh|S abcdefgh|S abcdefgh|S",
                            "--------+- --------+- --------+- --------+-"});
  for (unsigned row = 0; row < 16; ++row) {
    for (unsigned col = 0; col < 4; ++col) {
      const unsigned assignment = page << 6 | col << 4 | row;
      text += Bits(assignment, 8) + "|" + char('0' + __builtin_parity(assignment));
      text += col < 3 ? " " : "\r\n";
    }
  }
  return text;
}

}  // namespace expected
