#pragma once
// The user's character encoding, as the C library reports it for the locale.
// The program works in Latin-1 codes; what leaves it for the terminal or the
// file system is encoded at the edge.

#include <string>
#include <string_view>

namespace console {

// Whether the locale's codeset (nl_langinfo(CODESET)) is UTF-8. Leaves the
// program's own locale as it was.
bool LocaleIsUtf8();

// The bytes that name a file for these codes: UTF-8 where the locale's
// encoding is, the codes themselves otherwise, so that the file is the one
// the user typed and sees in the title line.
std::string FileSystemName(std::string_view codes);

}  // namespace console
