#include "forms/form_text.h"

#include <algorithm>

#include "expr/operators.h"

namespace forms {

namespace {

// How a literal is written, and how its parts are joined.
struct Notation {
  std::string_view Not;      // around the letter: before it in LaTeX, after it in TALIX
  bool NotBefore;
  std::string_view And, Or;  // between literals of a product, between products
  bool Spaced;               // symbols are commands: a space after each, and around And and Or
};

constexpr Notation Talix{"'", false, "", "+", false};
constexpr Notation Latex{Operators[OpNot].Latex, true, Operators[OpAnd].Latex, Operators[OpOr].Latex, true};

std::string Between(std::string_view symbol, const Notation& n) {
  return n.Spaced ? " " + std::string(symbol) + " " : std::string(symbol);
}

std::uint32_t BitOf(int variable, int count) { return std::uint32_t{1} << (count - 1 - variable); }

// A literal of cube c, complemented in a product of sums, where the cube
// is a product of the complement.
std::string Literal(const Cube& c, int variable, std::string_view letters, FormKind kind, const Notation& n) {
  const bool ones = c.Ones & BitOf(variable, int(letters.size()));
  const bool negated = kind == FormKind::SumOfProducts ? !ones : ones;
  const std::string letter(1, letters[std::size_t(variable)]);
  if (!negated) return letter;
  const std::string sign = std::string(n.Not) + (n.Spaced ? " " : "");
  return n.NotBefore ? sign + letter : letter + sign;
}

std::vector<std::string> Literals(const Cube& c, FormKind kind, std::string_view letters, const Notation& n) {
  std::vector<std::string> literals;
  for (int v = 0; v < int(letters.size()); ++v)
    if (c.Care & BitOf(v, int(letters.size()))) literals.push_back(Literal(c, v, letters, kind, n));
  return literals;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text.append(i ? between : "").append(parts[i]);
  return text;
}

// In a sum of products a cube is a product: its literals side by side. In
// a product of sums it is a sum, in parentheses when it has several
// literals and stands beside another.
std::string Term(const Cube& c, FormKind kind, std::string_view letters, const Notation& n, bool alone) {
  const std::vector<std::string> literals = Literals(c, kind, letters, n);
  if (literals.empty()) return kind == FormKind::SumOfProducts ? "1" : "0";
  if (kind == FormKind::SumOfProducts) return Joined(literals, Between(n.And, n));
  const std::string sum = Joined(literals, Between(n.Or, n));
  return alone || literals.size() == 1 ? sum : "(" + sum + ")";
}

std::string Written(const std::vector<Cube>& cubes, FormKind kind, std::string_view letters, const Notation& n) {
  if (cubes.empty()) return kind == FormKind::SumOfProducts ? "0" : "1";
  std::vector<std::string> terms;
  for (const Cube& c : DisplayOrder(cubes, int(letters.size())))
    terms.push_back(Term(c, kind, letters, n, cubes.size() == 1));
  return Joined(terms, Between(kind == FormKind::SumOfProducts ? n.Or : n.And, n));
}

}  // namespace

std::vector<Cube> DisplayOrder(std::vector<Cube> cubes, int count) {
  // Per variable: 0 complemented, 1 plain, 2 absent; compared in turn.
  const auto rank = [count](const Cube& c, int v) {
    const std::uint32_t bit = BitOf(v, count);
    return !(c.Care & bit) ? 2 : (c.Ones & bit) ? 1 : 0;
  };
  std::sort(cubes.begin(), cubes.end(), [&](const Cube& x, const Cube& y) {
    for (int v = 0; v < count; ++v)
      if (rank(x, v) != rank(y, v)) return rank(x, v) < rank(y, v);
    return false;
  });
  return cubes;
}

std::string FormText(const std::vector<Cube>& cubes, FormKind kind, std::string_view letters) {
  return Written(cubes, kind, letters, Talix);
}

std::string FormLatex(const std::vector<Cube>& cubes, FormKind kind, std::string_view letters) {
  return Written(cubes, kind, letters, Latex);
}

std::vector<std::vector<std::string>> FormLiterals(const std::vector<Cube>& cubes, FormKind kind,
                                                   std::string_view letters) {
  std::vector<std::vector<std::string>> terms;
  for (const Cube& c : DisplayOrder(cubes, int(letters.size()))) terms.push_back(Literals(c, kind, letters, Talix));
  return terms;
}

}  // namespace forms
