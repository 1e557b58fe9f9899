/*
 * Parses PLA text in one pass and turns each output column into a function of its own. Lines are
 * either keywords, which fix sizes, names and type, or cube characters, which gather until a cube
 * is whole and is then filed per output as on, off or don't-care. Sizes and type must stand before
 * the first cube, because cubes are coded with them as they are read. Conflicts are checked and
 * functions built only after the last line, and the first error stops the reading.
 */
#include "app/pla_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

// ORDER PLATYPE: the types and what each output character says.
enum class PlaType : std::uint8_t { F, Fd, Fr, Fdr };
// Type() casts a position in this array to PlaType, so both must keep one order: "fr" is at 2,
// which is PlaType::Fr.
constexpr std::string_view PlaTypeNames[] = {"f", "fd", "fr", "fdr"};

// What an output character puts its cube in.
enum class Part : std::uint8_t { Nothing, On, Off, DontCare };

// Takes a character already through Plain and checked by Cube, so the default case sees only ~.
Part PartOf(char c, PlaType type) {
  const bool off = type == PlaType::Fr || type == PlaType::Fdr;
  const bool free = type == PlaType::Fd || type == PlaType::Fdr;
  switch (c) {
    case '1': return Part::On;
    case '0': return off ? Part::Off : Part::Nothing;
    case '-': return free ? Part::DontCare : Part::Nothing;
    default: return Part::Nothing;  // '~'
  }
}

// The synonyms that Espresso 2.3 reads: 2 for -, 4 for 1, and 3 for 0.
// (espresso(5) says 3 for ~; its reader, cvrin.c, takes 3 as it takes 0.)
char Plain(char c) { return c == '2' ? '-' : c == '4' ? '1' : c == '3' ? '0' : c; }

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const std::size_t start = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at > start) words.emplace_back(line.substr(start, at - start));
  }
  return words;
}

bool Number(const std::string& word, long& value) {
  // Digits alone are taken, so a sign is refused. Where long has 64 bits, eighteen digits stay
  // below its largest value, about 9.2e18, and std::stol does not throw.
  if (word.empty() || word.size() > 18 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stol(word);
  return true;
}

// The cubes of each output as read, with the line of each.
struct Sets {
  // Cubes and lines run in parallel: OnLines[i] is the line where On[i] began, so the two must be
  // appended together.
  std::vector<forms::Cube> On, Off, DontCare;
  std::vector<long> OnLines, OffLines, DontCareLines;
};

// Two cubes share a minterm unless an input that both fix has opposite values. 1-0 (Care 101, Ones
// 100) and 11- (Care 110, Ones 110) both fix only the first input, and it agrees, so they meet at
// 110; 0-- meets neither.
bool Meet(const forms::Cube& x, const forms::Cube& y) { return (x.Care & y.Care & (x.Ones ^ y.Ones)) == 0; }

class PlaReader {
 public:
  PlaReader(std::vector<forms::NamedFunction>& outputs, PlaError& error) : outputs_(outputs), error_(error) {}

  bool Read(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !ended_) {
      // Without a final newline the last line ends at the text's size, and `at` then goes one past
      // it, which ends the loop.
      const std::size_t end = std::min(text.find('\n', at), text.size());
      ++line_;
      if (!Line(text.substr(at, end - at))) return false;
      at = end + 1;
    }
    if (!pending_.empty()) return CutShort();
    if (inputs_ < 0) return Fail(0, "no .i: the number of inputs");
    if (outputs_count_ < 0) return Fail(0, "no .o: the number of outputs");
    return Conflicts() && Make();
  }

 private:
  bool Fail(long line, std::string message) {
    error_ = {line, std::move(message)};
    return false;
  }
  bool Fail(std::string message) { return Fail(line_, std::move(message)); }

  bool Line(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r\f\v");
    // Blank and comment lines pass even between the parts of a cube that runs on; a keyword there,
    // .e included, is an error.
    if (first == std::string_view::npos || line[first] == '#') return true;
    const std::vector<std::string> words = Words(line);
    if (words[0][0] == '.') return pending_.empty() ? Keyword(words) : CutShort();
    // As Espresso does, a line before the size is known is a title.
    if (inputs_ < 0 || outputs_count_ < 0) return true;
    return CubeCharacters(line);
  }

  // A cube's characters, blanks and | aside, run on over lines (espresso(5)
  // warns of it, and reads it) until it has .i + .o of them.
  bool CubeCharacters(std::string_view line) {
    if (pending_.empty()) cubeLine_ = line_;
    const std::size_t width = std::size_t(inputs_ + outputs_count_);
    for (const char c : line) {
      if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
      pending_ += c;
      if (pending_.size() < width) continue;
      if (!Cube(pending_)) return false;
      pending_.clear();
      // One line may hold several cubes: with .i 3 and .o 1, "10-1 0110" is two, and the second
      // begins on this line even if the first began earlier.
      cubeLine_ = line_;
    }
    return true;
  }

  bool CutShort() {
    return Fail(cubeLine_, "a cube cut short: .i " + std::to_string(inputs_) + " and .o " + std::to_string(outputs_count_) +
                               " take " + std::to_string(inputs_ + outputs_count_) + " characters, it has " +
                               std::to_string(pending_.size()));
  }

  bool Keyword(const std::vector<std::string>& words) {
    const std::string& k = words[0];
    if (k == ".e" || k == ".end") return ended_ = true;
    if (k == ".i") return Size(words, inputs_, 1, MaxPlaInputs);
    if (k == ".o") return Size(words, outputs_count_, 1, 100000);
    if (k == ".ilb") return Names(words, inputs_, inputNames_, ".i");
    if (k == ".ob") return Names(words, outputs_count_, outputNames_, ".o");
    if (k == ".p") return Count(words);
    if (k == ".type") return Type(words);
    return Fail(k + " is not taken: TALIX reads .i, .o, .ilb, .ob, .p, .type f, fd, fr or fdr, cubes and .e");
  }

  // `size` changes only when all checks pass, so a negative value keeps meaning "not given". After
  // the first cube it is refused, because sets_ and the cubes' bits already depend on it.
  bool Size(const std::vector<std::string>& words, long& size, long least, long most) {
    long value = 0;
    if (words.size() != 2 || !Number(words[1], value)) return Fail(words[0] + " takes one number");
    if (size >= 0) return Fail(words[0] + " given twice");
    if (anyCube_) return Fail(words[0] + " after the cubes");
    if (value < least) return Fail(words[0] + " " + words[1] + ": at least " + std::to_string(least));
    if (value > most)
      return Fail(words[0] + " " + words[1] + ": at most " + std::to_string(most) +
                  (words[0] == ".i" ? " inputs (a function has at most 26 letters)" : ""));
    size = value;
    return true;
  }

  // The size has to come first, as the names are counted against it. It is at least 1, so a list
  // once taken is not empty and the test for a second one holds.
  bool Names(const std::vector<std::string>& words, long size, std::vector<std::string>& names, const char* sizeKey) {
    if (size < 0) return Fail(words[0] + " before " + sizeKey);
    if (!names.empty()) return Fail(words[0] + " given twice");
    if (long(words.size()) - 1 != size)
      return Fail(words[0] + " names " + std::to_string(words.size() - 1) + ": " + sizeKey + " says " +
                  std::to_string(size));
    std::set<std::string> seen;
    for (std::size_t i = 1; i < words.size(); ++i)
      if (!seen.insert(words[i]).second) return Fail(words[0] + " names " + words[i] + " twice");
    names.assign(words.begin() + 1, words.end());
    return true;
  }

  bool Count(const std::vector<std::string>& words) {
    long value = 0;
    if (words.size() != 2 || !Number(words[1], value)) return Fail(".p takes one number");
    return true;  // espresso(5): the count is not needed, and not checked
  }

  bool Type(const std::vector<std::string>& words) {
    if (words.size() != 2) return Fail(".type takes one of f, fd, fr and fdr");
    // Cubes are filed by type as they are read, so a later type would not reach them. Before the
    // cubes a second .type is accepted and replaces the first.
    if (anyCube_) return Fail(".type after the cubes");
    for (std::size_t t = 0; t < std::size(PlaTypeNames); ++t)
      if (words[1] == PlaTypeNames[t]) {
        type_ = PlaType(t);
        return true;
      }
    return Fail(".type " + words[1] + " is not taken: f, fd, fr or fdr");
  }

  // cube := { "0" | "1" | "-" } (.i of them) { "0" | "1" | "-" | "~" } (.o of them)
  bool Cube(const std::string& chars) {
    if (!anyCube_) sets_.resize(std::size_t(outputs_count_));
    anyCube_ = true;
    forms::Cube cube;
    for (long i = 0; i < inputs_; ++i) {
      // Plain is not used here: 2 is taken for -, but 3 and 4 are refused in the inputs.
      const char c = chars[std::size_t(i)] == '2' ? '-' : chars[std::size_t(i)];
      if (c != '0' && c != '1' && c != '-') return Fail(cubeLine_, std::string("'") + c + "' in a cube's inputs: 0, 1 or -");
      // The first input is the most significant bit. With .i 3, "10-" gives Care 4 + 2 = 6 and
      // Ones 4. A free input stays 0 in both, and at most 26 inputs fit the 32 bits.
      const std::uint32_t bit = 1u << (inputs_ - 1 - i);
      if (c != '-') cube.Care |= bit;
      if (c == '1') cube.Ones |= bit;
    }
    for (long o = 0; o < outputs_count_; ++o) {
      const char c = Plain(chars[std::size_t(inputs_ + o)]);
      if (c != '0' && c != '1' && c != '-' && c != '~')
        return Fail(cubeLine_, std::string("'") + c + "' in a cube's outputs: 0, 1, - or ~");
      Sets& s = sets_[std::size_t(o)];
      switch (PartOf(c, type_)) {
        case Part::Nothing: break;
        case Part::On: s.On.push_back(cube), s.OnLines.push_back(cubeLine_); break;
        case Part::Off: s.Off.push_back(cube), s.OffLines.push_back(cubeLine_); break;
        case Part::DontCare: s.DontCare.push_back(cube), s.DontCareLines.push_back(cubeLine_); break;
      }
    }
    return true;
  }

  // espresso(5): the on-set, the off-set and the don't-cares share no
  // minterm; a don't-care given a 1 too is a don't-care.
  bool Conflicts() {
    // In f and fd no cube is filed as off, so nothing is compared. Otherwise off cubes are tried
    // against the on and don't-care cubes of the same output, and the first pair that meets is
    // reported.
    for (std::size_t o = 0; o < sets_.size(); ++o) {
      const Sets& s = sets_[o];
      for (std::size_t x = 0; x < s.Off.size(); ++x) {
        for (std::size_t y = 0; y < s.On.size(); ++y)
          if (Meet(s.Off[x], s.On[y])) return Clash(o, s.OffLines[x], s.OnLines[y], "1");
        for (std::size_t y = 0; y < s.DontCare.size(); ++y)
          if (Meet(s.Off[x], s.DontCare[y])) return Clash(o, s.OffLines[x], s.DontCareLines[y], "-");
      }
    }
    return true;
  }

  bool Clash(std::size_t output, long offLine, long otherLine, const char* other) {
    const long later = std::max(offLine, otherLine);
    const bool offLater = later == offLine;
    return Fail(later, "output " + OutputName(output) + " is " + (offLater ? "0" : other) +
                           " here where line " + std::to_string(offLater ? otherLine : offLine) + " made it " +
                           (offLater ? other : "0"));
  }

  std::string OutputName(std::size_t o) const {
    if (!outputNames_.empty()) return outputNames_[o];
    return outputs_count_ == 1 ? "f" : "f" + std::to_string(o);
  }

  bool Make() {
    // With no cube at all the sets do not exist yet; this gives each output empty ones, so Left
    // alone decides its function.
    sets_.resize(std::size_t(outputs_count_));
    std::string letters;
    for (long i = 0; i < inputs_; ++i) letters += char('a' + i);
    for (std::size_t o = 0; o < sets_.size(); ++o) {
      forms::NamedFunction f;
      f.Name = OutputName(o);
      f.Letters = letters;
      for (long i = 0; i < inputs_; ++i)
        f.Inputs.push_back(inputNames_.empty() ? std::string(1, letters[std::size_t(i)]) : inputNames_[std::size_t(i)]);
      f.Shown = f.Name + "(";
      // The letters are shown even when .ilb gave names, which go to Inputs alone: "f0(a,b,c)".
      for (std::size_t i = 0; i < f.Letters.size(); ++i) f.Shown.append(i ? "," : "").append(1, f.Letters[i]);
      f.Shown += ")";
      f.On = std::move(sets_[o].On);
      f.Off = std::move(sets_[o].Off);
      f.DontCare = std::move(sets_[o].DontCare);
      f.Left = type_ == PlaType::Fr || type_ == PlaType::Fdr ? forms::Rest::DontCare : forms::Rest::Off;
      outputs_.push_back(std::move(f));
    }
    return true;
  }

  std::vector<forms::NamedFunction>& outputs_;
  PlaError& error_;
  long line_ = 0;
  bool ended_ = false;
  bool anyCube_ = false;
  long inputs_ = -1, outputs_count_ = -1;
  std::vector<std::string> inputNames_, outputNames_;
  PlaType type_ = PlaType::Fd;
  std::vector<Sets> sets_;
  std::string pending_;  // the characters of a cube not yet whole
  long cubeLine_ = 0;    // where it began
};

}  // namespace

bool ReadPla(std::string_view text, std::vector<forms::NamedFunction>& outputs, PlaError& error) {
  // Clearing here and filling only in Make leaves `outputs` empty after a failure.
  outputs.clear();
  return PlaReader(outputs, error).Read(text);
}

// Appends to `text` without clearing it, and leaves there what was read when a later read fails.
bool ReadWholeFile(const std::string& name, std::string& text, std::string& error) {
  const bool standardInput = name == "-";
  const int fd = standardInput ? 0 : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  bool ok = true;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Taken before the close below, which may change errno.
      error = std::strerror(errno);
      ok = false;
      break;
    }
    text.append(buffer, std::size_t(n));
  }
  if (!standardInput) close(fd);
  return ok;
}
