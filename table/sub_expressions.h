#pragma once
// The sub-expressions of a line: one for every operation its postfix program
// applies to operands, in the program's order, so inner before outer. Each
// is the span of the line it covers and a tree node, for the columns of a
// table with its steps and for the notation of logic.

#include <cstdint>
#include <string>
#include <vector>

#include "expr/postfix.h"

// Line[First] to Line[Last], blanks inside included.
struct Span {
  std::int16_t First;
  std::int16_t Last;
};

// A node of the line's tree: a leaf (a constant or a letter), a not with its
// operand in Left, or a two-operand operator.
struct ExprNode {
  OpCode Op;
  Char Ch;        // the constant or the letter
  int Left = -1;  // indices into LineTree::Nodes
  int Right = -1;
  Span Text{};    // what it covers, with the parentheses around its operands
};

struct LineTree {
  std::vector<ExprNode> Nodes;  // in the program's order: the root last
  std::vector<int> Operators;   // the nodes that apply an operator, inner first
  int Root() const { return int(Nodes.size()) - 1; }
};

// The tree of a line from its program. REQUIRES: `program` was recorded from
// the line (trimmed length len), which passed its first evaluation.
LineTree TreeOf(const LineBuffer& line, int len, const PostfixProgram& program);

// The characters of a span as they stand on the line.
std::string SpanText(const LineBuffer& line, Span span);
