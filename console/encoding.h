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
