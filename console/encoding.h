#pragma once
// The user's character encoding, as the C library reports it for the locale.
// The program works in Latin-1 codes; what leaves it for the terminal or the
// file system is encoded at the edge, and what comes in is decoded there.

#include <string>
#include <string_view>

namespace console {

// The one code that stands for a character the program cannot hold: one
// outside Latin-1, or bytes that decode to no character at all. "¤" is
// printable in Latin-1 and no character of the expression language, so a
// line holding it is reported as an invalid character, caret under it,
// instead of losing a character and meaning another expression. ("¿" would
// read too much like the "?" that ends an assertion.)
constexpr unsigned char kStandIn = 0xA4;

// The codes shown as characters: 32 to 126 and 160 to 255. The others are
// control codes, which no screen shows and no line stores.
constexpr bool IsPrintable(unsigned char code) { return (code >= 32 && code <= 126) || code >= 160; }

// Latin-1 codes as UTF-8: each code is its own code point.
inline std::string Latin1ToUtf8(std::string_view codes) {
  std::string bytes;
  bytes.reserve(codes.size() + codes.size() / 8);
  for (const char c : codes) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      bytes += c;
    } else {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return bytes;
}

// The bytes for the user's terminal or file system: UTF-8 where the
// locale's encoding is (`utf8`), the codes themselves otherwise.
inline std::string EncodeForTerminal(std::string_view codes, bool utf8) {
  return utf8 ? Latin1ToUtf8(codes) : std::string(codes);
}

// Whether the locale's codeset (nl_langinfo(CODESET)) is UTF-8. Leaves the
// program's own locale as it was.
bool LocaleIsUtf8();

// Decodes the user's bytes into Latin-1 codes, one byte at a time: UTF-8
// where the locale's encoding is, one code a byte otherwise. Nothing is
// dropped: a character beyond Latin-1 becomes one kStandIn, and so does each
// maximal ill-formed part of a sequence (a lead byte with the continuation
// bytes that fitted it so far, or one byte that fits nothing), as the
// Unicode Standard recommends.
class CharacterDecoder {
 public:
  explicit CharacterDecoder(bool utf8) : utf8_(utf8) {}

  // Appends the codes `byte` completes: none while a character is still
  // incomplete, two when it cuts one short (the stand-in, then its own).
  void Feed(unsigned char byte, std::string& codes);
  bool Pending() const { return needed_ > 0; }
  // The encoding, learnt late: ASCII decodes the same in both.
  // REQUIRES: !Pending().
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  // The input fell silent or ended: an incomplete character is a stand-in.
  void Flush(std::string& codes);

 private:
  void Start(unsigned char byte, std::string& codes);

  bool utf8_;
  int needed_ = 0;  // continuation bytes still expected
  char32_t value_ = 0;
  unsigned char lower_ = 0x80, upper_ = 0xBF;  // the next continuation byte's range
};

// The bytes that name a file for these codes: UTF-8 where the locale's
// encoding is, the codes themselves otherwise, so that the file is the one
// the user typed and sees in the title line.
std::string FileSystemName(std::string_view codes);

}  // namespace console

namespace console {

// The control codes that no line keeps as they are: all but the blanks 9 to
// 13. A line from outside (an argument, a pipe, a file) holds the stand-in
// in their place, so that nothing reaches a screen raw and the line keeps
// its length and its caret columns. (The keyboard's line editor drops them
// as they are typed.)
constexpr bool ReplacedByStandIn(unsigned char code) {
  return code < 9 || (code > 13 && code < 32) || (code >= 127 && code < 160);
}

// The codes of a line from outside, decoded by the locale as typed keys are,
// with ReplacedByStandIn's codes as the stand-in.
std::string DecodeOutsideLine(std::string_view bytes);

}  // namespace console
