#pragma once
// The operators of the expression language in one table: each one's
// characters, its operation code, its level and what it computes. The
// character classes and the parser's mapping are made from it; the switches
// over OpCode elsewhere carry the tag ORDER OPCODE.

#include <array>
#include <cstdint>
#include <string_view>

#include "io/chars.h"

// ORDER OPCODE
enum OpCode : std::uint8_t {
  OpEqual,
  OpNotEqual,
  OpAtLeast,
  OpAtMost,
  OpOr,
  OpXor,
  OpAnd,
  OpNot,
  OpConstant,
  OpVariable,
};

// How tightly an operator binds, loosest first: one relation per line
// (outside parentheses), then the two ors, then and; not binds tightest.
enum class OpLevel : std::uint8_t { Relation, Or, And, Not };

struct Operator {
  OpCode Code;
  std::string_view Chars;  // the characters that write it
  OpLevel Level;
  // The value for the operands (left, right) = (0,0), (0,1), (1,0), (1,1),
  // as bits 0 to 3; a not takes its operand as the right one.
  std::uint8_t Truth;
  std::string_view Latex;  // its symbol in the notation of logic, for LaTeX's math mode
};

constexpr std::uint8_t TruthOf(bool ff, bool ft, bool tf, bool tt) {
  return std::uint8_t(ff | ft << 1 | tf << 2 | tt << 3);
}

// ORDER OPCODE
inline constexpr std::array<Operator, 8> Operators{{
    {OpEqual, "=", OpLevel::Relation, TruthOf(1, 0, 0, 1), "\\leftrightarrow"},
    {OpNotEqual, "#", OpLevel::Relation, TruthOf(0, 1, 1, 0), "\\not\\leftrightarrow"},
    {OpAtLeast, ">", OpLevel::Relation, TruthOf(1, 0, 1, 1), "\\leftarrow"},
    {OpAtMost, "<", OpLevel::Relation, TruthOf(1, 1, 0, 1), "\\rightarrow"},
    {OpOr, "+", OpLevel::Or, TruthOf(0, 1, 1, 1), "\\lor"},
    {OpXor, "@", OpLevel::Or, TruthOf(0, 1, 1, 0), "\\oplus"},
    {OpAnd, "*.", OpLevel::And, TruthOf(0, 0, 0, 1), "\\land"},
    {OpNot, "'`", OpLevel::Not, TruthOf(1, 0, 1, 0), "\\neg"},
}};

static_assert([] {
  for (std::size_t i = 0; i < Operators.size(); ++i)
    if (Operators[i].Code != i) return false;
  return true;
}(), "Operators is indexed by OpCode");

// The value of an operator; a not takes its operand as `right`.
// REQUIRES: op is an operator, not OpConstant or OpVariable.
constexpr bool Compute(OpCode op, bool left, bool right) {
  return (Operators[op].Truth >> (left << 1 | right)) & 1;
}

// What a step of a line's evaluation does with the value stack.
enum class StepKind : std::uint8_t { Constant, Variable, Not, Binary };

// ORDER OPCODE
constexpr StepKind KindOf(OpCode op) {
  switch (op) {
    case OpConstant: return StepKind::Constant;
    case OpVariable: return StepKind::Variable;
    case OpNot: return StepKind::Not;
    case OpEqual:
    case OpNotEqual:
    case OpAtLeast:
    case OpAtMost:
    case OpOr:
    case OpXor:
    case OpAnd: break;
  }
  return StepKind::Binary;
}

// The characters of every operator of a level.
CharSet OperatorChars(OpLevel level);

// The operator written c. REQUIRES: c is an operator's character.
OpCode OperatorCode(Char c);
