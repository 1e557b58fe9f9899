#include "table/cell_text.h"


namespace {

// How tightly the notation binds, loosest first; the relations stand alone.
// The operators' levels, with the leaves tightest of all.
enum Rank : int { RelationRank, OrRank, AndRank, NotRank, LeafRank };

struct Notation {
  std::string_view symbol;
  Rank rank;
};

Notation NotationOf(OpCode op) {
  if (KindOf(op) == StepKind::Constant || KindOf(op) == StepKind::Variable) return {"", LeafRank};
  return {Operators[op].Latex, Rank(int(Operators[op].Level))};
}

// An operand keeps its parentheses when it binds less tightly than its
// operator, or as tightly with another operator: "or" and "xor" share a
// level in the language but not in the reader's eye. And, or and xor are
// associative, so a chain of one of them needs none; a relation's operands
// bind more tightly than it, as they do in the language.
bool NeedsParentheses(OpCode op, OpCode operand) {
  const Rank outer = NotationOf(op).rank, inner = NotationOf(operand).rank;
  if (inner == LeafRank || inner == NotRank) return false;
  return inner < outer || (inner == outer && op != operand);
}

std::string Operand(const LineTree& tree, OpCode op, int node) {
  const std::string formula = LatexFormula(tree, node);
  return NeedsParentheses(op, tree.Nodes[std::size_t(node)].Op) ? "(" + formula + ")" : formula;
}

}  // namespace

std::string LatexFormula(const LineTree& tree, int node) {
  const ExprNode& n = tree.Nodes[std::size_t(node)];
  switch (KindOf(n.Op)) {
    case StepKind::Constant:
    case StepKind::Variable: return std::string(1, char(n.Ch));
    case StepKind::Not: {
      const std::string operand = Operand(tree, n.Op, n.Left);
      // A letter after a command needs a space between them.
      const bool glued = operand[0] == '(' || operand[0] == '\\';
      return std::string(Operators[OpNot].Latex) + (glued ? "" : " ") + operand;
    }
    case StepKind::Binary: break;
  }
  return Operand(tree, n.Op, n.Left) + " " + std::string(NotationOf(n.Op).symbol) + " " +
         Operand(tree, n.Op, n.Right);
}
