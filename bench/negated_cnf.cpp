/*
 * Writes the negation of a line as CNF in DIMACS form, so the clauses are unsatisfiable exactly
 * when the line holds for every assignment. NegatedCnf walks the recorded postfix steps with a
 * stack of signed literals, while CnfWriter gives each binary gate a fresh variable tied to its
 * operands by clauses. Text comes last, since it adds the root's clause and writes the final
 * counts.
 */
#include "negated_cnf.h"

#include <vector>

#include "bench_lines.h"
#include "expr/parser.h"
#include "expr/postfix.h"

namespace bench {

namespace {

// Variables 1 to 26 are the letters; gates and the constant follow.
class CnfWriter {
 public:
  int Letter(Char c) { return c - 'a' + 1; }

  int Constant(bool value) {
    // Made on first use and then shared: one variable forced true by a unit clause, with false as
    // its negation.
    if (true_ == 0) {
      true_ = Fresh();
      Clause({true_});
    }
    return value ? true_ : -true_;
  }

  // ORDER OPCODE
  int Gate(OpCode op, int x, int y) {
    switch (op) {
      case OpAnd: return And(x, y);
      case OpOr: return -And(-x, -y);
      // x >= y fails only for x = 0, y = 1, the case And(-x, y) picks out.
      case OpAtLeast: return -And(-x, y);
      case OpAtMost: return -And(x, -y);
      case OpXor:
      case OpNotEqual: return Xor(x, y);
      case OpEqual: return -Xor(x, y);
      case OpNot:
      case OpConstant:
      case OpVariable: break;
    }
    return 0;
  }

  std::string Text(int root) {
    Clause({-root});
    std::string text = "p cnf " + std::to_string(next_ - 1) + " " + std::to_string(clauses_) + "\n";
    return text + body_;
  }

 private:
  int Fresh() { return next_++; }

  void Clause(std::initializer_list<int> literals) {
    for (const int l : literals) body_ += std::to_string(l) + " ";
    body_ += "0\n";
    ++clauses_;
  }

  int And(int x, int y) {
    const int g = Fresh();
    Clause({-g, x});
    Clause({-g, y});
    Clause({g, -x, -y});
    return g;
  }

  int Xor(int x, int y) {
    const int g = Fresh();
    Clause({-g, x, y});
    Clause({-g, -x, -y});
    Clause({g, -x, y});
    Clause({g, x, -y});
    return g;
  }

  int next_ = 27;
  int true_ = 0;
  int clauses_ = 0;
  std::string body_;
};

}  // namespace

std::string NegatedCnf(std::string_view line) {
  PreparedLine p(line);
  const PostfixProgram program = RecordProgram(p.e);
  CnfWriter cnf;
  std::vector<int> values;
  for (const PostfixStep& s : program.Steps) {
    switch (KindOf(s.Op)) {
      case StepKind::Constant: values.push_back(cnf.Constant(s.Ch == '1')); break;
      case StepKind::Variable: values.push_back(cnf.Letter(s.Ch)); break;
      case StepKind::Not: values.back() = -values.back(); break;
      case StepKind::Binary: {
        // The right operand is on top; swapping the two would change OpAtLeast and OpAtMost.
        const int y = values.back();
        values.pop_back();
        values.back() = cnf.Gate(s.Op, values.back(), y);
        break;
      }
    }
  }
  return cnf.Text(values.back());
}

}  // namespace bench
