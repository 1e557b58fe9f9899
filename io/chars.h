#pragma once
// The character toolkit: 8-bit codes, blanks, ASCII case mapping and the
// LineBuffer in which every typed line is held.

#include <array>
#include <bitset>
#include <string_view>

#include "console/console.h"

using Char = unsigned char;

// A set of character codes 0 to 255: the character classes and menu key sets.
using CharSet = std::bitset<256>;

inline bool InSet(const CharSet& set, Char c) { return set[c]; }

inline CharSet MakeCharSet(std::string_view members) {
  CharSet set;
  for (const char c : members) set.set(Char(c));
  return set;
}

constexpr int LineCapacity = console::kLineCapacity;

// A typed line at positions 1 to 127, blank-filled after its text. It keeps
// no length: trailing blanks cannot be told from the filling.
struct LineBuffer {
  std::array<Char, LineCapacity> chars;

  LineBuffer() { chars.fill(' '); }
  Char& operator[](int pos) { return chars[pos - 1]; }
  Char operator[](int pos) const { return chars[pos - 1]; }
};

inline bool InRange(Char low, Char c, Char high) { return low <= c && c <= high; }

// The space and the control codes 9 to 13.
inline bool IsBlank(Char c) { return c == ' ' || InRange(9, c, 13); }

inline Char UpCaseChar(Char c) { return InRange('a', c, 'z') ? Char(c - 32) : c; }
inline Char LowCaseChar(Char c) { return InRange('A', c, 'Z') ? Char(c + 32) : c; }

// The highest position holding a non-blank, 0 when there is none.
int TrimmedLength(const LineBuffer& line);

void UpCaseLine(LineBuffer& line);
void LowCaseLine(LineBuffer& line);
