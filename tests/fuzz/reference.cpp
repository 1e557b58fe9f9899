/*
 * Parses an expression line by recursive descent into a tree of index-linked nodes, then evaluates
 * that tree for a numbered assignment. One character of look-ahead drives the grammar, from
 * relation down through disjunction and conjunction to factor. The first error freezes the
 * reading, so the parse functions simply unwind without checking each call. Evaluation needs a
 * successful reading, because letters are collected only then.
 */
#include "reference.h"

#include <algorithm>
#include <array>

#include "expr/context.h"

namespace reference {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool StartsFactor(char c) { return c == '0' || c == '1' || c == '(' || IsLetter(c); }
bool IsKnown(char c) {
  return IsLetter(c) || std::string_view("01()'`*.+@=#<>? ").find(c) != std::string_view::npos;
}

class Parser {
 public:
  explicit Parser(std::string_view line, Reading& out) : line_(line), out_(out) {}

  void Line() {
    Next();
    const int root = Relation();
    if (ch_ != ' ' && ch_ != '?') Fail(UnexpectedChar);
    const char terminator = ch_;
    Next();
    if (ch_ != ' ') Fail(SyntaxError);
    out_.assertion = terminator == '?';
    out_.root = root;
  }

 private:
  // next_ is the index of the next character to read; at the end of the
  // line the look-ahead is a blank.
  void Next() {
    if (!out_.ok) return;
    while (next_ < line_.size() && IsBlank(line_[next_])) ++next_;
    if (next_ == line_.size()) {
      ch_ = ' ';
      return;
    }
    ch_ = line_[next_++];
    if (!IsKnown(ch_)) Fail(InvalidChar);
  }

  // The caret stands under the last character read.
  void Fail(int error) {
    // Only the first error counts; later calls made while unwinding change nothing.
    if (!out_.ok) return;
    out_.ok = false;
    out_.error = error;
    // next_ is already past the offending character: an error at index 2 has next_ 3 and gives 6
    // blanks.
    out_.caretBlanks = int(next_) + 3;
  }

  int Add(char op, int left = -1, int right = -1) {
    out_.tree.push_back({op, left, right});
    return int(out_.tree.size()) - 1;
  }

  int Factor() {
    int node = -1;
    if (ch_ == '0' || ch_ == '1' || IsLetter(ch_)) {
      node = Add(ch_);
    } else if (ch_ == '(') {
      Next();
      node = Disjunction();
      if (out_.ok && ch_ != ')') Fail(MissingParen);
    } else {
      Fail(SyntaxError);
    }
    Next();
    // Postfix negations stack, so a'' becomes two nodes; both quote characters are stored as one
    // operator.
    while (out_.ok && (ch_ == '\'' || ch_ == '`')) {
      node = Add('\'', node);
      Next();
    }
    return node;
  }

  int Conjunction() {
    int node = Factor();
    while (out_.ok && (StartsFactor(ch_) || ch_ == '*' || ch_ == '.')) {
      // Adjacent factors multiply without an operator, so "ab" and "a*b" build the same tree.
      if (!StartsFactor(ch_)) Next();
      node = Add('*', node, Factor());
    }
    return node;
  }

  int Disjunction() {
    int node = Conjunction();
    // Both operators share one precedence and group to the left: a+b@c is (a+b)@c.
    while (out_.ok && (ch_ == '+' || ch_ == '@')) {
      const char op = ch_;
      Next();
      node = Add(op, node, Conjunction());
    }
    return node;
  }

  int Relation() {
    const int node = Disjunction();
    // At most one relation is taken: in "a=b=c" the second '=' remains as look-ahead and Line
    // rejects it.
    if (!out_.ok || std::string_view("=#><").find(ch_) == std::string_view::npos) return node;
    const char op = ch_;
    Next();
    return Add(op, node, Disjunction());
  }

  std::string_view line_;
  Reading& out_;
  std::size_t next_ = 0;
  char ch_ = ' ';
};

bool Apply(char op, bool l, bool r) {
  switch (op) {
    case '=': return l == r;
    case '#': case '@': return l != r;
    case '>': return l || !r;
    case '<': return !l || r;
    case '+': return l || r;
    default: return l && r;  // '*'
  }
}

bool EvalNode(const Reading& r, int index, const std::array<bool, 128>& value) {
  const Node& n = r.tree[std::size_t(index)];
  if (n.op == '0' || n.op == '1') return n.op == '1';
  if (IsLetter(n.op)) return value[std::size_t(n.op)];
  if (n.op == '\'') return !EvalNode(r, n.left, value);
  return Apply(n.op, EvalNode(r, n.left, value), EvalNode(r, n.right, value));
}

}  // namespace

bool Reading::ValueOf(std::uint32_t number) const {
  std::array<bool, 128> value{};
  const std::size_t n = letters.size();
  // With letters "ab", number 2 is binary 10, so a is 1 and b is 0.
  for (std::size_t i = 0; i < n; ++i) value[std::size_t(letters[i])] = (number >> (n - 1 - i)) & 1;
  return EvalNode(*this, root, value);
}

Reading Read(std::string_view line) {
  Reading reading;
  Parser(line, reading).Line();
  if (!reading.ok) return reading;
  for (const char c : line)
    if (IsLetter(c) && reading.letters.find(c) == std::string::npos) reading.letters += c;
  std::sort(reading.letters.begin(), reading.letters.end());
  return reading;
}

}  // namespace reference
