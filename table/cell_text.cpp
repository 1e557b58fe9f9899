#include "table/cell_text.h"

#include <cstdio>

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + '"';
}

std::string MarkdownText(std::string_view text) {
  // Emphasis, code, table cells, raw HTML, links, the "." of a list number
  // ("1. a"), and the quote that pandoc would make a curly one; an
  // expression never begins with the other markers.
  constexpr std::string_view Markup = "\\`*_|<>[].'";
  std::string escaped;
  for (const char c : text) {
    if (IsBlank(Char(c))) {
      escaped += ' ';
      continue;
    }
    if (Markup.find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const Char code = Char(c);
    if (c == '"' || c == '\\') {
      (json += '\\') += c;
    } else if (code < 0x20 || code > 0x7e) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(code));
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

namespace {

// How tightly the notation binds, loosest first; the relations stand alone.
enum Rank : int { RelationRank, OrRank, AndRank, NotRank, LeafRank };

struct Notation {
  std::string_view symbol;
  Rank rank;
};

// ORDER OPCODE
Notation NotationOf(OpCode op) {
  switch (op) {
    case OpEqual: return {"\\leftrightarrow", RelationRank};
    case OpNotEqual: return {"\\not\\leftrightarrow", RelationRank};
    case OpAtLeast: return {"\\leftarrow", RelationRank};
    case OpAtMost: return {"\\rightarrow", RelationRank};
    case OpOr: return {"\\lor", OrRank};
    case OpXor: return {"\\oplus", OrRank};
    case OpAnd: return {"\\land", AndRank};
    case OpNot: return {"\\neg", NotRank};
    case OpConstant:
    case OpVariable: break;
  }
  return {"", LeafRank};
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
      return "\\neg" + std::string(glued ? "" : " ") + operand;
    }
    case StepKind::Binary: break;
  }
  return Operand(tree, n.Op, n.Left) + " " + std::string(NotationOf(n.Op).symbol) + " " +
         Operand(tree, n.Op, n.Right);
}
