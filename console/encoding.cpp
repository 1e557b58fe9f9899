#include "console/encoding.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

#include "console/key_decoder.h"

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

std::string FileSystemName(std::string_view codes) {
  static const bool utf8 = LocaleIsUtf8();
  return EncodeForTerminal(codes, utf8);
}

}  // namespace console
