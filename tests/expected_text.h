#pragma once
// Expected screens shared by the tests of both builds: the help screen, and
// truth-table pages built from the assignments themselves rather than by the
// program's counter.

#include <string>
#include <string_view>
#include <vector>

namespace expected {

// The help screen's sixteen lines, without their line ends.
inline const std::vector<std::string> HelpLines = {
    "",
    "COMMANDS",
    "<expression>  : truth table",
    "<expression>? : check assertion, table if false",
    "<CR>          : stop",
    "",
    "OPERATORS (the numbers are priority levels)",
    "0  not              ' or `",
    "1  and              . * or nothing",
    "2  inclusive or     +",
    "3  exclusive or     @",
    "3  is equal to      =",
    "3  is not equal to  #",
    "3  implicates       >",
    "3  is implied by    <",
    "",
};

template <typename Range>
std::string Lines(const Range& lines) {
  std::string text;
  for (const auto& line : lines) (text += line) += "\r\n";
  return text;
}

// The seven error messages, by error number, 23 characters each.
inline constexpr std::string_view Messages[8] = {
    "",
    "missing \")\" parentesis ",
    "syntax error           ",
    "stack full             ",
    "stack empty            ",
    "stack not empty        ",
    "unexpexted character   ",
    "invalid character      ",
};

inline std::string Lines(std::initializer_list<std::string_view> lines) { return Lines<decltype(lines)>(lines); }

// The help screen as the terminal shows it, up to its pause.
inline std::string HelpScreen() { return Lines(HelpLines) + " Press CR:"; }

inline std::string Bits(unsigned value, int width) {
  std::string s;
  for (int i = width - 1; i >= 0; --i) s += char('0' + ((value >> i) & 1));
  return s;
}

// The parity expression of the letters a to h: four pages of 16 lines of 4
// blocks.
inline const std::string ParityLine = "a@b@c@d@e@f@g@h";

// Page `page` of its table: the digits of a b are the page, of c d the
// block, of e f g h the line.
inline std::string ParityPage(unsigned page) {
  std::string text = Lines({"", "abcdefgh|S abcdefgh|S abcdefgh|S abcdefgh|S",
                            "--------+- --------+- --------+- --------+-"});
  for (unsigned row = 0; row < 16; ++row) {
    for (unsigned col = 0; col < 4; ++col) {
      const unsigned assignment = page << 6 | col << 4 | row;
      text += Bits(assignment, 8) + "|" + char('0' + __builtin_parity(assignment));
      text += col < 3 ? " " : "\r\n";
    }
  }
  return text;
}

}  // namespace expected
