#include "app/function_notation.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The sum and product signs that may stand before m and M, in UTF-8.
constexpr std::string_view SumSigns[] = {"\xCE\xA3", "\xE2\x88\x91"};      // Σ ∑
constexpr std::string_view ProductSigns[] = {"\xCE\xA0", "\xE2\x88\x8F"};  // Π ∏

// The notation read left to right, blanks skipped, with the first error kept.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Skips blanks, then looks at the next character.
  char Peek() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool Match(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool MatchAny(const std::string_view (&signs)[2]) {
    Peek();
    for (const std::string_view sign : signs)
      if (text_.substr(at_).starts_with(sign)) {
        at_ += sign.size();
        return true;
      }
    return false;
  }
  // The next character, blanks not skipped: within a name or a number.
  char Here() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  char Take() { return text_[at_++]; }
  bool AtEnd() { return Peek() == '\0'; }
  // Where the next character past the blanks stands.
  std::size_t NextPlace() {
    Peek();
    return at_;
  }

  // Reports once: the first error is the one that is shown.
  bool Fail(std::string message, std::size_t place) {
    if (error_.Message.empty()) error_ = {std::move(message), Column(place)};
    return false;
  }
  bool Fail(std::string message) { return Fail(std::move(message), NextPlace()); }
  bool Expect(char c, std::string_view what) {
    return Match(c) || Fail(std::string(what) + " expected");
  }
  const NotationError& Error() const { return error_; }

 private:
  // Characters, not bytes: a UTF-8 sequence is one column.
  std::size_t Column(std::size_t place) const {
    std::size_t column = 0;
    for (std::size_t i = 0; i < place && i < text_.size(); ++i) column += (text_[i] & 0xC0) != 0x80;
    return column;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  NotationError error_;
};

// "3 inputs have", "1 input has": for the messages.
std::string Inputs(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + (count == 1 ? " input " : " inputs ") + std::string(count == 1 ? one : many);
}

// ASCII only, whatever the locale says: an input is one of the letters a to z.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// name := letter-or-_ { letter-or-digit-or-_ }
bool ReadName(Scanner& s, std::string& name) {
  if (!IsNameStart(s.Peek())) return s.Fail("the function's name expected");
  while (IsNameChar(s.Here())) name += s.Take();
  return true;
}

// inputs := "(" [ letter { "," letter } ] ")"
bool ReadInputs(Scanner& s, std::string& given) {
  if (!s.Expect('(', "\"(\" and the letters of the inputs")) return false;
  if (s.Match(')')) return true;
  do {
    const std::size_t place = s.NextPlace();
    if (!IsLetter(s.Peek())) return s.Fail("a letter expected");
    const char letter = char(s.Take() | 0x20);  // lower-case
    if (given.find(letter) != std::string::npos) return s.Fail(std::string("the letter ") + letter + " given twice", place);
    given += letter;
  } while (s.Match(','));
  return s.Expect(')', "\",\" or \")\"");
}

// number := digit { digit }, below 2^count
bool ReadNumber(Scanner& s, int count, std::uint32_t& number) {
  const std::size_t place = s.NextPlace();
  if (!IsDigit(s.Peek())) return s.Fail("a number expected");
  std::string digits;
  std::uint64_t value = 0;
  while (IsDigit(s.Here())) {
    digits += s.Take();
    value = std::min<std::uint64_t>(value * 10 + std::uint64_t(digits.back() - '0'), std::uint64_t{1} << 40);
  }
  const std::uint64_t end = std::uint64_t{1} << count;
  if (value >= end)
    return s.Fail(digits + " out of range: " + Inputs(count, "numbers its rows", "number their rows") + " 0 to " +
                      std::to_string(end - 1),
                  place);
  number = std::uint32_t(value);
  return true;
}

// The numbers low to high of a list.
struct Range {
  std::uint32_t Low, High;
};

// list := "(" [ item { "," item } ] ")",  item := number [ "-" number ]
bool ReadList(Scanner& s, int count, std::vector<Range>& ranges, std::string& shown) {
  if (!s.Expect('(', "\"(\" and a list of numbers")) return false;
  shown += '(';
  if (s.Match(')')) return shown += ')', true;
  do {
    std::uint32_t low = 0, high = 0;
    const std::size_t place = s.NextPlace();
    if (!ReadNumber(s, count, low)) return false;
    high = low;
    if (s.Match('-') && !ReadNumber(s, count, high)) return false;
    if (high < low) return s.Fail("a range runs upwards: " + std::to_string(low) + "-" + std::to_string(high), place);
    ranges.push_back({low, high});
    shown.append(shown.back() == '(' ? "" : ",").append(std::to_string(low));
    if (high != low) shown.append("-").append(std::to_string(high));
  } while (s.Match(','));
  return s.Expect(')', "\",\" or \")\"") && (shown += ')', true);
}

// The minterms m to m + 2^free - 1 (m a multiple of 2^free) of the given
// order of letters, as a cube over the letters in alphabetical order: the
// last `free` letters given are absent.
forms::Cube BlockCube(std::uint32_t m, int free, const std::string& given, const std::string& sorted) {
  const int n = int(given.size());
  forms::Cube c;
  for (int i = 0; i < n - free; ++i) {
    const std::uint32_t bit = 1u << (n - 1 - int(sorted.find(given[std::size_t(i)])));
    c.Care |= bit;
    if ((m >> (n - 1 - i)) & 1) c.Ones |= bit;
  }
  return c;
}

forms::Cube MintermCube(std::uint32_t m, const std::string& given, const std::string& sorted) {
  return BlockCube(m, 0, given, sorted);
}

// A range as the fewest aligned blocks of minterms, each a cube: 0-2^n - 1
// is one cube, not 2^n of them.
void AddRanges(const std::vector<Range>& ranges, const std::string& given, const std::string& sorted,
               std::vector<forms::Cube>& cubes) {
  for (const Range& r : ranges)
    for (std::uint64_t m = r.Low; m <= r.High;) {
      // The largest block that starts at m and ends within the range.
      int free = 0;
      const auto fits = [&](int bits) {
        const std::uint64_t size = std::uint64_t{1} << bits;
        return bits <= int(given.size()) && m % size == 0 && m + size - 1 <= r.High;
      };
      while (fits(free + 1)) ++free;
      cubes.push_back(BlockCube(std::uint32_t(m), free, given, sorted));
      m += std::uint64_t{1} << free;
    }
}

// The least number that two lists share, if any.
std::optional<std::uint32_t> Shared(const std::vector<Range>& x, const std::vector<Range>& y) {
  std::optional<std::uint32_t> least;
  for (const Range& a : x)
    for (const Range& b : y)
      if (a.Low <= b.High && b.Low <= a.High) least = std::min(least.value_or(~0u), std::max(a.Low, b.Low));
  return least;
}

// terms := ["Σ" | "∑"] "m" list [ "+" "d" list ]  |  ["Π" | "∏"] "M" list [ "+" "d" list ]
bool ReadTerms(Scanner& s, bool maxterms, const std::string& given, forms::NamedFunction& f) {
  const int count = int(given.size());
  std::vector<Range> terms, free;
  std::string shown(maxterms ? "M" : "m");
  if (!ReadList(s, count, terms, shown)) return false;
  if (s.Match('+')) {
    if (!s.Expect('d', "\"d\" and the don't-cares")) return false;
    shown += "+d";
    const std::size_t place = s.NextPlace();
    if (!ReadList(s, count, free, shown)) return false;
    if (const std::optional<std::uint32_t> both = Shared(terms, free))
      return s.Fail(std::to_string(*both) + " is in both lists", place);
  }
  AddRanges(terms, given, f.Letters, maxterms ? f.Off : f.On);
  AddRanges(free, given, f.Letters, f.DontCare);
  f.Left = maxterms ? forms::Rest::On : forms::Rest::Off;
  f.Shown += shown;
  return true;
}

// vector := { "0" | "1" | "-" }, 2^n of them
bool ReadVector(Scanner& s, const std::string& given, forms::NamedFunction& f) {
  const std::size_t place = s.NextPlace();
  std::string values;
  while (s.Peek() == '0' || s.Peek() == '1' || s.Peek() == '-') values += s.Take();
  if (values.empty()) return s.Fail("m(...), M(...) or a truth vector of 0, 1 and - expected");
  const std::uint64_t rows = std::uint64_t{1} << given.size();
  if (values.size() != rows)
    return s.Fail("a truth vector of " + std::to_string(values.size()) + " values: " +
                      Inputs(int(given.size()), "has ", "have ") + std::to_string(rows) + " rows",
                  place);
  for (std::uint32_t m = 0; m < values.size(); ++m)
    if (values[m] != '0') (values[m] == '1' ? f.On : f.DontCare).push_back(MintermCube(m, given, f.Letters));
  f.Shown += values;
  return true;
}

// function := name inputs "=" ( terms | vector )
bool ReadFunction(Scanner& s, forms::NamedFunction& f) {
  std::string given;
  if (!ReadName(s, f.Name) || !ReadInputs(s, given) || !s.Expect('=', "\"=\"")) return false;
  f.Letters = given;
  std::sort(f.Letters.begin(), f.Letters.end());
  for (const char c : f.Letters) f.Inputs.emplace_back(1, c);
  f.Shown = f.Name + "(";
  for (std::size_t i = 0; i < given.size(); ++i) f.Shown.append(i ? "," : "").append(1, given[i]);
  f.Shown += ")=";
  const bool sum = s.MatchAny(SumSigns), product = !sum && s.MatchAny(ProductSigns);
  bool read = false;
  if (sum || product) {
    read = s.Expect(sum ? 'm' : 'M', sum ? "\"m\"" : "\"M\"") && ReadTerms(s, product, given, f);
  } else if (const char c = s.Peek(); c == 'm' || c == 'M') {
    s.Take();
    read = ReadTerms(s, c == 'M', given, f);
  } else {
    read = ReadVector(s, given, f);
  }
  return read && (s.AtEnd() || s.Fail("the end of the function expected"));
}

}  // namespace

bool ReadFunctionNotation(std::string_view spec, forms::NamedFunction& f, NotationError& error) {
  Scanner s(spec);
  f = forms::NamedFunction{};
  if (ReadFunction(s, f)) return true;
  error = s.Error();
  return false;
}
