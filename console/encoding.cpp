#include "console/encoding.h"

#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <clocale>

namespace console {

bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// A byte outside a character: ASCII as it stands, a lead byte opens a
// character, anything else is ill-formed on its own. The narrowed ranges
// after E0, ED, F0 and F4 keep out overlong forms, surrogates and code
// points beyond U+10FFFF at their first wrong byte.
void CharacterDecoder::Start(unsigned char byte, std::string& codes) {
  lower_ = 0x80, upper_ = 0xBF;
  if (byte < 0x80) {
    codes += static_cast<char>(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1, value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2, value_ = byte & 0x0F;
    if (byte == 0xE0) lower_ = 0xA0;
    if (byte == 0xED) upper_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3, value_ = byte & 0x07;
    if (byte == 0xF0) lower_ = 0x90;
    if (byte == 0xF4) upper_ = 0x8F;
  } else {
    codes += static_cast<char>(kStandIn);
  }
}

void CharacterDecoder::Feed(unsigned char byte, std::string& codes) {
  if (!utf8_) {
    codes += static_cast<char>(byte);
  } else if (needed_ == 0) {
    Start(byte, codes);
  } else if (byte < lower_ || byte > upper_) {
    Flush(codes);  // cut short: the byte starts afresh
    Start(byte, codes);
  } else {
    lower_ = 0x80, upper_ = 0xBF;
    value_ = (value_ << 6) | (byte & 0x3F);
    if (--needed_ == 0) codes += static_cast<char>(value_ <= 0xFF ? value_ : kStandIn);
  }
}

void CharacterDecoder::Flush(std::string& codes) {
  if (needed_ == 0) return;
  needed_ = 0;
  codes += static_cast<char>(kStandIn);
}

std::string FileSystemName(std::string_view codes) {
  static const bool utf8 = LocaleIsUtf8();
  return EncodeForTerminal(codes, utf8);
}

}  // namespace console

namespace console {

std::string DecodeOutsideLine(std::string_view bytes) {
  // ASCII decodes the same in every encoding: the locale is asked only for
  // a line that needs it.
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  CharacterDecoder decoder(!ascii && LocaleIsUtf8());
  std::string codes;
  for (const char byte : bytes) decoder.Feed(static_cast<unsigned char>(byte), codes);
  decoder.Flush(codes);
  for (char& code : codes)
    if (ReplacedByStandIn(static_cast<unsigned char>(code))) code = static_cast<char>(kStandIn);
  return codes;
}

}  // namespace console
