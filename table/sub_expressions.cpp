#include "table/sub_expressions.h"

#include <array>

#include "expr/context.h"

namespace {

// Finds where each step of the program stands on the line. The scanner moves
// forward only, and every constant, letter and not is applied while it is
// the current character, so those steps meet their characters in the order
// of the line; a two-operand operator covers its operands and what lies
// between them.
class SpanFinder {
 public:
  SpanFinder(const LineBuffer& line, int len) : line_(line), len_(len) {
    std::vector<int> open;
    for (int p = 1; p <= len; ++p) {
      if (InSet(OpenParens, line[p])) open.push_back(p);
      if (InSet(CloseParens, line[p]) && !open.empty()) {
        closing_[std::size_t(open.back())] = std::int16_t(p);
        open.pop_back();
      }
    }
  }

  // The next constant, letter or not on the line.
  Span NextMark() {
    while (++at_ <= len_ && !IsMark(line_[at_])) {
    }
    return {std::int16_t(at_), std::int16_t(at_)};
  }

  // The span with the pairs of parentheses that enclose exactly it.
  Span Widened(Span s) const {
    for (;;) {
      const int before = Before(s.First), after = After(s.Last);
      if (before < 1 || after > len_ || !InSet(OpenParens, line_[before]) || closing_[std::size_t(before)] != after)
        return s;
      s = {std::int16_t(before), std::int16_t(after)};
    }
  }

 private:
  static bool IsMark(Char c) { return InSet(Constants, c) || InSet(Letters, c) || InSet(NotOps, c); }
  int Before(int p) const {
    do --p;
    while (p >= 1 && IsBlank(line_[p]));
    return p;
  }
  int After(int p) const {
    do ++p;
    while (p <= len_ && IsBlank(line_[p]));
    return p;
  }

  const LineBuffer& line_;
  const int len_;
  int at_ = 0;
  std::array<std::int16_t, LineCapacity + 1> closing_{};  // the ")" of each "("
};

}  // namespace

LineTree TreeOf(const LineBuffer& line, int len, const PostfixProgram& program) {
  SpanFinder finder(line, len);
  LineTree tree;
  std::vector<int> operands;
  const auto take = [&] {
    const int node = operands.back();
    operands.pop_back();
    return node;
  };
  for (const PostfixStep& step : program.Steps) {
    ExprNode node{step.Op, step.Ch};
    switch (KindOf(step.Op)) {
      case StepKind::Constant:
      case StepKind::Variable: node.Text = finder.NextMark(); break;
      case StepKind::Not:
        node.Left = take();
        node.Text = {finder.Widened(tree.Nodes[std::size_t(node.Left)].Text).First, finder.NextMark().Last};
        break;
      case StepKind::Binary:
        node.Right = take();
        node.Left = take();
        node.Text = {finder.Widened(tree.Nodes[std::size_t(node.Left)].Text).First,
                     finder.Widened(tree.Nodes[std::size_t(node.Right)].Text).Last};
        break;
    }
    if (node.Left >= 0) tree.Operators.push_back(int(tree.Nodes.size()));
    operands.push_back(int(tree.Nodes.size()));
    tree.Nodes.push_back(node);
  }
  return tree;
}

std::string SpanText(const LineBuffer& line, Span span) {
  std::string text;
  for (int p = span.First; p <= span.Last; ++p) text += char(line[p]);
  return text;
}
