#pragma once
// Compiling a line's postfix program into the flat program of the check:
// negations folded into the operations, chains of one operation on leaves
// joined, and the values waiting for a parenthesis on a stack.

#include <vector>

#include "expr/postfix.h"
#include "table/fast_check/fast_check.h"

namespace fastcheck {

// The operation on the raw values x (left) and y (right) that, with the
// operands' negations folded in, gives an operator's value or its complement.
struct Folded {
  Prim prim;
  bool negated;
};

// (x ^ nl) & (y ^ nr); both negated is a nor.
inline Folded AndOf(bool nl, bool nr) {
  if (!nl) return {nr ? Prim::AndNotRight : Prim::And, false};
  return nr ? Folded{Prim::Or, true} : Folded{Prim::AndNotLeft, false};
}

// (x ^ nl) | (y ^ nr), by De Morgan.
inline Folded OrOf(bool nl, bool nr) {
  const Folded f = AndOf(!nl, !nr);
  return {f.prim, !f.negated};
}

// ORDER OPCODE
inline Folded Fold(OpCode op, bool nl, bool nr) {
  switch (op) {
    case OpEqual: return {Prim::Xor, nl == nr};
    case OpNotEqual:
    case OpXor: return {Prim::Xor, nl != nr};
    case OpAtLeast: return OrOf(nl, !nr);
    case OpAtMost: return OrOf(!nl, nr);
    case OpOr: return OrOf(nl, nr);
    case OpAnd: return AndOf(nl, nr);
    case OpNot:
    case OpConstant:
    case OpVariable: break;
  }
  return {Prim::And, false};
}

// The same operation with its operands exchanged.
inline Prim Swapped(Prim p) {
  if (p == Prim::AndNotLeft) return Prim::AndNotRight;
  if (p == Prim::AndNotRight) return Prim::AndNotLeft;
  return p;
}

// An operand while compiling: a leaf not yet loaded, or a computed value.
// The latest computed value is in acc, every earlier one on the stack.
struct Operand {
  bool computed;
  std::uint8_t leaf;
  bool negated;
};

// Leaves of a postfix program: the letters, and after them the parts of a
// split line (KeyLetter).
constexpr int LeafNames = 26 + 26;

inline Char KeyLetter(int key) { return Char('a' + 26 + key); }

class Compiler {
 public:
  explicit Compiler(const EvalContext& e) {
    line_.VarCount = e.VarCount;
    for (int j = 1; j <= e.VarCount; ++j) bitOf_[e.Vars[e.Order[j]] - 'a'] = std::uint8_t(j - 1);
  }
  // bitOf: the bit of each leaf name that the program reads.
  Compiler(int varCount, const std::uint8_t (&bitOf)[LeafNames]) {
    line_.VarCount = varCount;
    std::copy(std::begin(bitOf), std::end(bitOf), bitOf_);
  }

  void Step(const PostfixStep& s) {
    switch (KindOf(s.Op)) {
      case StepKind::Constant: operands_.push_back({false, ZeroLeaf, s.Ch == '1'}); return;
      case StepKind::Variable: operands_.push_back({false, bitOf_[s.Ch - 'a'], false}); return;
      case StepKind::Not: operands_.back().negated = !operands_.back().negated; return;
      case StepKind::Binary: Combine(s.Op); return;
    }
  }

  CompiledLine Finish() {
    const Operand last = operands_.back();
    if (!last.computed) Emit(Form::Load, Prim::And, last.leaf);
    line_.Negated = last.negated;
    return std::move(line_);
  }

 private:
  void Emit(Form kind, Prim op, std::uint8_t leaf = ZeroLeaf, std::uint8_t leaf2 = ZeroLeaf) {
    line_.Code.push_back({kind, op, leaf, leaf2});
  }

  // Two leaves start a new value in acc; the one acc held, if any, waits on
  // the stack.
  void Pair(Prim op, std::uint8_t left, std::uint8_t right) {
    if (line_.Code.empty()) {
      Emit(Form::Pair, op, left, right);
      return;
    }
    Emit(Form::SpillPair, op, left, right);
    line_.Depth = std::max(line_.Depth, ++pushed_);
  }

  // acc = acc op leaf; two in a row with the same operation are one
  // instruction, as in a chain like abcd or a+b+c+d.
  void WithLeaf(Prim op, std::uint8_t leaf) {
    FastInstr& last = line_.Code.back();
    if (last.Kind == Form::Leaf && last.Op == op) {
      last.Kind = Form::LeafLeaf;
      last.Leaf2 = leaf;
      return;
    }
    Emit(Form::Leaf, op, leaf);
  }

  void Combine(OpCode op) {
    const Operand r = operands_.back();
    operands_.pop_back();
    const Operand l = operands_.back();
    operands_.pop_back();
    const Folded f = Fold(op, l.negated, r.negated);
    if (!l.computed && !r.computed) {
      Pair(f.prim, l.leaf, r.leaf);
    } else if (!r.computed) {
      WithLeaf(f.prim, r.leaf);
    } else if (!l.computed) {
      WithLeaf(Swapped(f.prim), l.leaf);
    } else {
      Emit(Form::Pop, f.prim);
      --pushed_;
    }
    operands_.push_back({true, ZeroLeaf, f.negated});
  }

  CompiledLine line_;
  std::uint8_t bitOf_[LeafNames] = {};
  std::vector<Operand> operands_;
  int pushed_ = 0;
};


}  // namespace fastcheck
