#pragma once
// The form of the run-time error report, for tests that meet it at an
// unknown place: "Runtime error NNN at XXXX:YYYY.".

#include <cctype>
#include <string>
#include <string_view>

namespace report {

inline constexpr std::size_t Length = 31;

inline bool AllOf(std::string_view text, int (*test)(int)) {
  for (const char c : text)
    if (!test(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

inline int IsUpperHex(int c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }

// The report's number, or -1 when `text` is not a report.
inline int Number(std::string_view text) {
  if (text.size() != Length || !text.starts_with("Runtime error ") || text.substr(17, 4) != " at " ||
      text[25] != ':' || text[30] != '.')
    return -1;
  const std::string_view digits = text.substr(14, 3);
  if (!AllOf(digits, [](int c) { return std::isdigit(c); }) || !AllOf(text.substr(21, 4), IsUpperHex) ||
      !AllOf(text.substr(26, 4), IsUpperHex))
    return -1;
  return std::stoi(std::string(digits));
}

// Whether `output` ends with `before`, then the report of `number` at any
// place, then a line end.
inline bool EndsWith(std::string_view output, std::string_view before, int number) {
  const std::size_t tail = before.size() + Length + 2;
  if (output.size() < tail || !output.ends_with("\r\n")) return false;
  const std::string_view end = output.substr(output.size() - tail);
  return end.starts_with(before) && Number(end.substr(before.size(), Length)) == number;
}

}  // namespace report
