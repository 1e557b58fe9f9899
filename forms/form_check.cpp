#include "forms/form_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/function_bits.h"
#include "table/fast_check/fast_check.h"
#include "table/layout.h"
#include "table/variables.h"

namespace forms {

namespace {

// Instructions times blocks of 64 assignments the check may take.
constexpr std::int64_t CheckBudget = std::int64_t{1} << 30;

// Calls each(term) for the products of a sum, or the factors of a product
// of sums, as written.
template <class Each>
void ForEachTerm(std::string_view text, FormKind kind, Each each) {
  // A product of sums of one sum stands without parentheses.
  if (kind == FormKind::ProductOfSums && text.find('(') == std::string_view::npos &&
      text.find('+') != std::string_view::npos) {
    each(text);
    return;
  }
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    const bool at = kind == FormKind::SumOfProducts ? c == '+' && depth == 0
                                                    : depth == (c == '(' ? 1 : 0) && i > start &&
                                                          (c == '(' || (c >= 'a' && c <= 'z'));
    if (!at) continue;
    each(text.substr(start, i - start));
    start = kind == FormKind::SumOfProducts ? i + 1 : i;
  }
  each(text.substr(start));
}

std::vector<std::string> Terms(std::string_view text, FormKind kind) {
  std::vector<std::string> terms;
  ForEachTerm(text, kind, [&](std::string_view term) { terms.emplace_back(term); });
  return terms;
}

std::string Missing(const std::string& part, std::string_view letters) {
  std::string missing;
  for (const char c : letters)
    if (part.find(c) == std::string::npos) missing += c;
  return missing;
}

// The added product has the factor 0, so it brings in the letters without changing the value: over
// abc, ab' becomes ab'+0c.
std::string Padded(const std::string& part, std::string_view letters) {
  const std::string missing = Missing(part, letters);
  return missing.empty() ? part : part + "+0" + missing;
}

// Terms joined into lines of at most LineCapacity characters, padding included.
std::vector<std::string> Parts(std::string_view text, FormKind kind, std::string_view letters) {
  const std::string_view between = kind == FormKind::SumOfProducts ? "+" : "";
  std::vector<std::string> parts;
  std::string part;
  for (const std::string& term : Terms(text, kind)) {
    const std::string longer = part.empty() ? term : part + std::string(between) + term;
    // The padded length decides, since padding shrinks as terms bring in letters. A first term is
    // taken whatever its length; Compiled refuses a part that is too long.
    if (!part.empty() && Padded(longer, letters).size() > std::size_t(LineCapacity)) {
      parts.push_back(Padded(part, letters));
      part = term;
    } else {
      part = longer;
    }
  }
  parts.push_back(Padded(part, letters));
  return parts;
}

// The part compiled to count in minterm order, or nothing when it is no
// expression over exactly these letters.
std::optional<CompiledLine> Compiled(const std::string& part, std::string_view letters) {
  // std::copy below checks no bounds, so the length must be tested first.
  if (part.size() > std::size_t(LineCapacity)) return std::nullopt;
  LineBuffer line;
  std::copy(part.begin(), part.end(), line.chars.begin());
  EvalContext e(line, TrimmedLength(line));
  if (e.Len == 0) return std::nullopt;
  CollectVariables(e);
  // Padding put each letter of f into the part, so an equal count also means that no other letter
  // occurs.
  if (!e.Ok || e.Ch != ' ' || e.VarCount != int(letters.size())) return std::nullopt;
  LayoutTable(e);
  for (int j = 1; j <= e.VarCount; ++j) e.Order[j] = std::int8_t(j);
  return CompileLine(e);
}

// The cube of a term as written, over f's letters: a product's literals,
// or a sum's literals negated (the cube of the complement where the sum is
// false). Nothing when the term holds anything else.
std::optional<Cube> CubeOfTerm(std::string_view term, FormKind kind, std::string_view letters) {
  if (kind == FormKind::ProductOfSums && term.size() > 1 && term.front() == '(' && term.back() == ')')
    term = term.substr(1, term.size() - 2);
  const int count = int(letters.size());
  Cube cube;
  if (term == (kind == FormKind::SumOfProducts ? "1" : "0")) return cube;
  for (std::size_t i = 0; i < term.size();) {
    const std::size_t at = letters.find(term[i]);
    if (at == std::string_view::npos) return std::nullopt;
    const bool negated = i + 1 < term.size() && term[i + 1] == '\'';
    const std::uint32_t bit = std::uint32_t{1} << (count - 1 - int(at));
    if (cube.Care & bit) return std::nullopt;
    cube.Care |= bit;
    if (negated == (kind == FormKind::ProductOfSums)) cube.Ones |= bit;
    i += negated ? 2 : 1;
    if (kind == FormKind::ProductOfSums && i < term.size()) {
      if (term[i] != '+') return std::nullopt;
      ++i;
    }
  }
  return cube;
}

// The check of a form too long for the engine: its text read back term by
// term into cubes, their union compared with the on-set (for a product of
// sums, with the off-set) word by word.
CheckResult CheckByTerms(std::string_view text, FormKind kind, const TruthFunction& f, const FunctionBits& of) {
  const FunctionBits complement = kind == FormKind::SumOfProducts ? FunctionBits{} : ComplementOf(of);
  const FunctionBits& bits = kind == FormKind::SumOfProducts ? of : complement;
  Words covered(bits.On.size(), 0);
  bool read = true;
  if (text != (kind == FormKind::SumOfProducts ? "0" : "1"))
    ForEachTerm(text, kind, [&](std::string_view term) {
      const std::optional<Cube> cube = CubeOfTerm(term, kind, f.Letters);
      if (cube)
        SetCube(*cube, f.Count, covered);
      else
        read = false;
    });
  if (!read) return CheckResult::Differs;
  for (std::size_t w = 0; w < covered.size(); ++w)
    if ((covered[w] & ~bits.DontCare[w]) != bits.On[w]) return CheckResult::Differs;
  return CheckResult::Equal;
}

}  // namespace

CheckResult CheckForm(std::string_view text, FormKind kind, const TruthFunction& f) {
  std::int64_t budget = CheckBudget;
  return CheckForm(text, kind, f, BitsOf(f), budget);
}

CheckResult CheckForm(std::string_view text, FormKind kind, const TruthFunction& f, const FunctionBits& bits,
                      std::int64_t& budget) {
  std::vector<CompiledLine> lines;
  std::int64_t work = 0;
  const std::uint64_t chunks = f.Count <= 12 ? 1 : std::uint64_t{1} << (f.Count - 12);
  for (const std::string& part : Parts(text, kind, f.Letters)) {
    std::optional<CompiledLine> line = Compiled(part, f.Letters);
    if (!line) return CheckResult::Differs;
    work += std::int64_t(line->Code.size() + 1) * std::int64_t(chunks) * ChunkWords;
    if (work > budget) return CheckByTerms(text, kind, f, bits);
    lines.push_back(std::move(*line));
  }
  budget -= work;
  const std::uint64_t live = LiveMask(f.Count);
  const bool sum = kind == FormKind::SumOfProducts;
  for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
    std::uint64_t value[ChunkWords], words[ChunkWords];
    std::fill(std::begin(value), std::end(value), sum ? 0 : ~std::uint64_t{0});
    for (const CompiledLine& line : lines) {
      ValueChunk(line, chunk, words);
      for (int w = 0; w < ChunkWords; ++w) value[w] = sum ? value[w] | words[w] : value[w] & words[w];
    }
    for (int w = 0; w < ChunkWords; ++w) {
      const std::size_t at = std::size_t(chunk) * ChunkWords + std::size_t(w);
      if (at >= bits.On.size()) break;
      if (((value[w] & live) & ~bits.DontCare[at]) != bits.On[at]) return CheckResult::Differs;
    }
  }
  return CheckResult::Equal;
}

}  // namespace forms
