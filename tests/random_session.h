#pragma once
// Random expression lines for long sessions, each built as a small tree
// first, so that its truth table, or the exact error report of a broken
// copy, is known without asking the program. Seeded and deterministic.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "expected_text.h"
#include "expr/context.h"

namespace session {

// A node of the tree: op is '0' or '1', a letter, '\'' for not, '*' for and,
// '+' or '@', or one of the relations '=' '#' '>' '<' at the root only.
struct Node {
  char op;
  int left = -1;
  int right = -1;
};

struct GeneratedLine {
  std::string text;     // as typed: blanks, upper-case letters and all
  std::string letters;  // the distinct variables, alphabetical
  bool assertion = false;
  std::vector<Node> tree;  // of a valid line
  int root = -1;
  int error = 0;    // an ErrorCode for a broken line, 0 for a valid one
  int errorAt = 0;  // position (from 1) in text of the character under the caret

  // The value for assignment `number`, whose digits, most significant
  // first, are the values of `letters` in order.
  bool Value(std::uint32_t number) const {
    bool values[26] = {};
    const std::size_t n = letters.size();
    for (std::size_t i = 0; i < n; ++i) values[letters[i] - 'a'] = (number >> (n - 1 - i)) & 1;
    return Eval(root, values);
  }

 private:
  bool Eval(int at, const bool* values) const {
    const Node& node = tree[std::size_t(at)];
    switch (node.op) {
      case '0': return false;
      case '1': return true;
      case '\'': return !Eval(node.left, values);
      default: break;
    }
    if (node.op >= 'a' && node.op <= 'z') return values[node.op - 'a'];
    const bool l = Eval(node.left, values), r = Eval(node.right, values);
    switch (node.op) {
      case '*': return l && r;
      case '+': return l || r;
      case '@': case '#': return l != r;
      case '=': return l == r;
      case '>': return l || !r;
      case '<': return !l || r;
      default: return false;
    }
  }
};

using expected::Messages;

inline bool IsBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The line as the listing holds it: lower-cased, without trailing blanks.
inline std::string Listed(std::string_view text) {
  std::string line(text);
  while (!line.empty() && IsBlank(line.back())) line.pop_back();
  for (char& c : line)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return line;
}

class LineGenerator {
 public:
  static constexpr std::size_t kMaxLetters = 6;
  static constexpr std::size_t kMaxLength = 127;  // the longest line a pipe passes whole
  static constexpr std::size_t kMaxValidLength = 120;  // room for a mutation

  // Lines over at most `maxLetters` different letters.
  explicit LineGenerator(std::uint32_t seed, std::size_t maxLetters = kMaxLetters)
      : rng_(seed), maxLetters_(maxLetters) {}

  // A valid line most of the time, otherwise a broken copy of one.
  GeneratedLine Next() {
    GeneratedLine line = NextValid();
    if (Chance(0.15)) Break(line);
    if (Chance(0.04)) Widen(line);
    return line;
  }

  GeneratedLine NextValid() {
    for (;;) {
      GeneratedLine line;
      PickLetters();
      line.root = BuildRoot(line.tree);
      line.assertion = Chance(0.35);
      line.text = Spread(Render(line.tree, line.root, 3));
      if (line.assertion) line.text += std::string(std::size_t(Uniform(0, 1)), ' ') + "?";
      if (Chance(0.15)) line.text += std::string(std::size_t(Uniform(1, 3)), ' ');
      if (line.text.size() > kMaxValidLength) continue;
      for (char c = 'a'; c <= 'z'; ++c)
        if (Listed(line.text).find(c) != std::string::npos) line.letters += c;
      return line;
    }
  }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  template <typename T>
  T Pick(std::initializer_list<T> choices) {
    return choices.begin()[Uniform(0, int(choices.size()) - 1)];
  }

  void PickLetters() {
    std::string all = "abcdefghijklmnopqrstuvwxyz";
    std::shuffle(all.begin(), all.end(), rng_);
    subset_ = all.substr(0, std::size_t(Uniform(0, int(maxLetters_))));
    next_ = 0;
  }

  int Add(std::vector<Node>& tree, Node node) {
    tree.push_back(node);
    return int(tree.size()) - 1;
  }

  // Each letter of the subset comes in turn before any comes again, so that
  // lines of five and six variables are common.
  int BuildLeaf(std::vector<Node>& tree) {
    if (subset_.empty() || Chance(0.12)) return Add(tree, {Pick({'0', '1'})});
    const std::size_t at = Chance(0.7) ? next_++ % subset_.size() : std::size_t(Uniform(0, int(subset_.size()) - 1));
    return Add(tree, {subset_[at]});
  }

  // A tree of and, or and xor over `leaves` leaves, with negations anywhere.
  int Build(std::vector<Node>& tree, int leaves) {
    int at;
    if (leaves == 1) {
      at = BuildLeaf(tree);
    } else {
      const int split = Uniform(1, leaves - 1);
      const char op = Pick({'*', '*', '+', '@'});
      const int left = Build(tree, split);
      at = Add(tree, {op, left, Build(tree, leaves - split)});
    }
    while (Chance(0.18)) at = Add(tree, {'\'', at});
    return at;
  }

  // A copy of the subtree at `at`, so that a tautology can use it twice.
  int Copy(std::vector<Node>& tree, int at) {
    const Node node = tree[std::size_t(at)];
    const int left = node.left < 0 ? -1 : Copy(tree, node.left);
    const int right = node.right < 0 ? -1 : Copy(tree, node.right);
    return Add(tree, {node.op, left, right});
  }

  int BuildRoot(std::vector<Node>& tree) {
    const int shape = Uniform(0, 9);
    if (shape < 5) return Build(tree, Uniform(1, 12));
    const int x = Build(tree, Uniform(1, 6));
    if (shape < 8) return Add(tree, {Pick({'=', '#', '>', '<'}), x, Build(tree, Uniform(1, 6))});
    // Forms that hold for every assignment, so that "true" comes up often.
    const int y = Build(tree, Uniform(1, 4));
    switch (Uniform(0, 4)) {
      case 0: return Add(tree, {'+', x, Add(tree, {'\'', Copy(tree, x)})});
      case 1: return Add(tree, {'=', x, Copy(tree, x)});
      case 2: return Add(tree, {'>', x, Add(tree, {'*', Copy(tree, x), y})});
      case 3: return Add(tree, {'<', Add(tree, {'*', x, y}), Copy(tree, x)});
      default: return Add(tree, {'#', x, Add(tree, {'\'', Copy(tree, x)})});
    }
  }

  static int Level(char op) {
    switch (op) {
      case '*': return 1;
      case '+': case '@': return 2;
      case '=': case '#': case '>': case '<': return 3;
      default: return 0;
    }
  }

  // The text of the subtree at `at` where the grammar takes constructs of
  // `level` at most (0 factor, 1 conjunction, 2 disjunction, 3 relation),
  // with parentheses where they are needed and now and then where not.
  std::string Render(const std::vector<Node>& tree, int at, int level) {
    const Node& node = tree[std::size_t(at)];
    const int own = Level(node.op);
    if (own < 3 && (own > level || Chance(0.06))) {
      std::string text = "(";  // appended: GCC 12 at -O3 warns wrongly on "(" + string
      text += Bare(tree, node);
      text += ')';
      return text;
    }
    return Bare(tree, node);
  }

  std::string Bare(const std::vector<Node>& tree, const Node& node) {
    switch (Level(node.op)) {
      case 0:
        if (node.op == '\'') return Render(tree, node.left, 0) + Pick({'\'', '`'});
        if (node.op >= 'a' && node.op <= 'z' && Chance(0.1)) return std::string(1, char(node.op - 32));
        return std::string(1, node.op);
      case 1: {
        const std::string left = Render(tree, node.left, 1);
        return left + Pick<const char*>({"*", ".", "", ""}) + Render(tree, node.right, 0);
      }
      case 2: return Render(tree, node.left, 2) + node.op + Render(tree, node.right, 1);
      default: return Render(tree, node.left, 2) + node.op + Render(tree, node.right, 2);
    }
  }

  // Blanks between the characters on some lines, and in front of some.
  std::string Spread(const std::string& compact) {
    std::string text(std::size_t(Chance(0.1) ? Uniform(1, 3) : 0), ' ');
    const double density = Chance(0.3) ? 0.25 : 0.0;
    for (const char c : compact) {
      if (!text.empty() && Chance(density)) text += Chance(0.1) ? '\t' : ' ';
      text += c;
    }
    return text;
  }

  // Leading blanks up to the longest line, so that the scan ends at 128.
  void Widen(GeneratedLine& line) {
    line.text.resize(std::size_t(Trimmed(line.text)));
    const std::size_t pad = kMaxLength - line.text.size();
    line.text.insert(0, pad, ' ');
    line.errorAt += line.error ? int(pad) : 0;
  }

  // --- Broken copies, each with the one report it must give ---------------

  static int Trimmed(const std::string& text) {
    int n = int(text.size());
    while (n > 0 && IsBlank(text[std::size_t(n) - 1])) --n;
    return n;
  }

  static int FirstNonBlank(const std::string& text) {
    int at = 1;
    while (IsBlank(text[std::size_t(at) - 1])) ++at;
    return at;
  }

  // Positions (from 1) of the characters of `text` that are in `set`.
  static std::vector<int> PositionsOf(const std::string& text, std::string_view set) {
    std::vector<int> at;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (set.find(text[i]) != std::string_view::npos) at.push_back(int(i) + 1);
    return at;
  }

  static std::vector<int> NonBlanks(const std::string& text) {
    std::vector<int> at;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!IsBlank(text[i])) at.push_back(int(i) + 1);
    return at;
  }

  void Break(GeneratedLine& line) {
    std::string& text = line.text;
    text.resize(std::size_t(Trimmed(text)));
    const int first = FirstNonBlank(text);
    const std::vector<int> relation = PositionsOf(text, "=#><");
    const std::vector<int> cuts = PositionsOf(text, "+@*.=#<>(");
    switch (Uniform(0, 5)) {
      case 0: {  // a stranger replaces a character: the scanner stops there
        const std::vector<int> marks = NonBlanks(text);
        const int at = marks[std::size_t(Uniform(0, int(marks.size()) - 1))];
        text[std::size_t(at) - 1] = Pick({'&', '2', '9', '$', '!', ',', ';', '[', '~', '%', '"', '\\'});
        line.error = InvalidChar, line.errorAt = at;
        break;
      }
      case 1:  // cut after an operator: the operand is missing at the end
        if (!cuts.empty()) {
          text.resize(std::size_t(cuts[std::size_t(Uniform(0, int(cuts.size()) - 1))]));
          line.error = SyntaxError, line.errorAt = int(text.size());
          break;
        }
        [[fallthrough]];
      case 2:  // a ")" without its "(" at the end, or after the "?"
        text += ')';
        line.error = line.assertion ? SyntaxError : UnexpectedChar, line.errorAt = int(text.size());
        break;
      case 3:  // an operator where the first operand must stand
        text.insert(std::size_t(first) - 1, 1, Pick({'+', '@', '*', '.', '=', '#', '>', '<', ')', '\'', '`', '?'}));
        line.error = SyntaxError, line.errorAt = first;
        break;
      case 4:  // a "(" never closed: reported where the first disjunction ends
        text.insert(std::size_t(first) - 1, 1, '(');
        // (at the relation, else at the "?" or the end: the last character)
        line.error = MissingParen, line.errorAt = relation.empty() ? int(text.size()) : relation.front() + 1;
        break;
      default: {  // a second relation: the parser stops at it
        const std::string more = relation.empty() ? "<1>0" : ">0";
        const std::size_t end = line.assertion ? text.size() - 1 : text.size();
        text.insert(end, more);
        line.error = UnexpectedChar, line.errorAt = int(end + more.size()) - 1;
        break;
      }
    }
    line.tree.clear();
    line.root = -1;
  }

  std::mt19937 rng_;
  std::size_t maxLetters_;
  std::string subset_;  // the letters of the line being built
  std::size_t next_ = 0;
};

}  // namespace session
