#pragma once
// Expected screens shared by the tests of every build: the main menu, the
// listing menu, the pause, the help screen, the clear sequence, the table of
// a+b, and truth-table pages built from the assignments themselves rather
// than by the program's counter.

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

// The main menu as written, up to the key: the title line with the listing
// state, and the choice line.
inline constexpr std::string_view Choice = "<H>elp  <E>xpression  <L>ist  E<x>it : ";
inline std::string Title(std::string_view listing = "off") {
  return "TALIX v" TALIX_VERSION "  Listing : " + std::string(listing) + "\r\n";
}
inline std::string Menu(std::string_view listing = "off") { return Title(listing) + std::string(Choice); }

// The listing menu as written after L, up to the key.
inline constexpr std::string_view ListingChoice = "<P>rinter  <F>ile  <O>ff  <M>enu : ";
inline std::string ListingMenu() { return "\r\nLISTING : \r\n" + std::string(ListingChoice); }

// The table of a+b, and of b+a: an empty line, six lines, an empty line.
inline const std::string TableOfAPlusB = Lines({"", "ab|S", "--+-", "00|0", "01|1", "10|1", "11|1", ""});

// What the terminal console writes to clear the screen: the cursor home,
// then the whole screen erased.
inline const std::string ClearScreen = "\x1b[H\x1b[2J";

// The pause between pages and under the help screen, as it waits.
inline const std::string Pause = " Press CR:";

// The help screen as the terminal shows it, up to its pause.
inline std::string HelpScreen() { return Lines(HelpLines) + Pause; }

inline std::string Bits(unsigned value, int width) {
  std::string s;
  for (int i = width - 1; i >= 0; --i) s += char('0' + ((value >> i) & 1));
  return s;
}

// The parity expression of the letters a to h: four pages of 16 lines of 4
// blocks.
inline const std::string ParityLine = "a@b@c@d@e@f@g@h";

// Page `page` of the table of a line over the letters a to h whose value
// for assignment n is value(n): the digits of a b are the page, of c d the
// block, of e f g h the line.
template <typename Value>
std::string PageOfEight(unsigned page, Value value) {
  std::string text = Lines({"", "abcdefgh|S abcdefgh|S abcdefgh|S abcdefgh|S",
                            "--------+- --------+- --------+- --------+-"});
  for (unsigned row = 0; row < 16; ++row) {
    for (unsigned col = 0; col < 4; ++col) {
      const unsigned assignment = page << 6 | col << 4 | row;
      text += Bits(assignment, 8) + "|" + char('0' + value(assignment));
      text += col < 3 ? " " : "\r\n";
    }
  }
  return text;
}

// Page `page` of the parity line's table.
inline std::string ParityPage(unsigned page) {
  return PageOfEight(page, [](unsigned n) { return __builtin_parity(n); });
}

}  // namespace expected
