#pragma once
// A second, independent reading of an expression line for the fuzz targets:
// it parses the line once into a tree and evaluates the tree for any
// assignment, where the program re-parses the line for every assignment
// and evaluates on its value stack. Both must agree on every line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

struct Node {
  char op;            // a letter, '0', '1', '\'' for not, or a two-operand operator
  int left = -1;      // operands, as indices into the tree
  int right = -1;
};

struct Reading {
  bool ok = true;
  int error = 0;         // 1 to 7, when !ok
  int caretBlanks = 0;   // the blanks before the caret, when !ok
  bool assertion = false;
  std::string letters;   // the line's variables, alphabetical
  std::vector<Node> tree;
  int root = -1;

  // The value for assignment `number`: its n binary digits, most significant
  // first, are the values of `letters` in order.
  bool ValueOf(std::uint32_t number) const;
};

// `line` is the lower-cased line up to its trimmed length.
Reading Read(std::string_view line);

}  // namespace reference
