// Any line of 1 to 127 bytes, lower-cased as the expression prompt does,
// through the whole expression processing on the scripted console. The
// screen must show exactly what the independent reading of the line says:
// its error report, its table, "true", or "false" and its table, with the
// pauses answered as the input's first byte says.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "expected_text.h"
#include "expr/context.h"
#include "fuzz_check.h"
#include "io/chars.h"
#include "reference.h"
#include "scripted_console.h"
#include "table/truth_table.h"

namespace {

constexpr std::size_t kMaxVariables = 12;  // keeps a run to a few thousand blocks

// Letters past the first kMaxVariables different ones become one of those,
// so the line keeps its shape with fewer variables.
void CapVariables(LineBuffer& line, int len) {
  std::string kept;
  for (int i = 1; i <= len; ++i) {
    const Char c = line[i];
    if (!InRange('a', c, 'z') || kept.find(char(c)) != std::string::npos) continue;
    if (kept.size() < kMaxVariables) {
      kept += char(c);
    } else {
      line[i] = Char(kept[c % kMaxVariables]);
    }
  }
}

// Ctrl-C or Enter for pause k, from the bits of `answers`.
bool StopsAt(int pause, std::uint8_t answers) { return (answers >> (pause % 8)) & 1; }

std::string Digits(std::uint32_t number, std::size_t width) {
  std::string digits(width, '0');
  for (std::size_t i = 0; i < width; ++i) digits[width - 1 - i] = char('0' + ((number >> i) & 1));
  return digits;
}

// Blocks per line: the most that fit 80 columns, with at least 16 lines a page.
int ColumnBits(std::size_t n) {
  int bits = 0;
  while (n > 4 + std::size_t(bits) && (2 << bits) * int(n + 3) - 1 <= 80) ++bits;
  return bits;
}

// The table as the screen shows it, built from the assignment numbers: the
// digits of a block are page, column and row number, most significant first.
std::string ExpectedTable(const reference::Reading& r, std::uint8_t answers) {
  const std::size_t n = r.letters.size();
  const int rowBits = int(std::min<std::size_t>(n, 4)), colBits = ColumnBits(n);
  const std::uint32_t rows = 1u << rowBits, cols = 1u << colBits, pages = 1u << (n - rowBits - colBits);
  auto line = [cols](auto block) {
    std::string text;
    for (std::uint32_t c = 0; c < cols; ++c) text += block(c) + (c + 1 < cols ? " " : "\r\n");
    return text;
  };
  std::string text;
  for (std::uint32_t page = 0; page < pages; ++page) {
    text += "\r\n" + line([&](auto) { return r.letters + "|S"; }) + line([&](auto) { return std::string(n, '-') + "+-"; });
    for (std::uint32_t row = 0; row < rows; ++row) {
      text += line([&](std::uint32_t c) {
        const std::uint32_t number = page << (rowBits + colBits) | c << rowBits | row;
        return Digits(number, n) + "|" + (r.ValueOf(number) ? "1" : "0");
      });
    }
    if (page + 1 == pages) break;
    (text += expected::Pause) += "\r\n";
    if (StopsAt(int(page), answers)) break;
  }
  return text + "\r\n";
}

bool HoldsEverywhere(const reference::Reading& r) {
  for (std::uint32_t number = 0; number >> r.letters.size() == 0; ++number)
    if (!r.ValueOf(number)) return false;
  return true;
}

std::string ExpectedScreen(std::string_view text, std::uint8_t answers) {
  const reference::Reading r = reference::Read(text);
  if (!r.ok) return std::string(std::size_t(r.caretBlanks), ' ') + "^\r\n\a" + std::string(expected::Messages[r.error]) + "\r\n";
  if (!r.assertion) return ExpectedTable(r, answers);
  if (HoldsEverywhere(r)) return "true\r\n";
  return "false\r\n" + ExpectedTable(r, answers);
}

std::string PauseKeys(std::uint8_t answers) {
  std::string keys;
  for (int pause = 0; pause < 64; ++pause) keys += StopsAt(pause, answers) ? '\x03' : '\r';
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t answers = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, LineCapacity));
  LineBuffer line;
  std::copy(bytes.begin(), bytes.end(), line.chars.begin());
  const int len = TrimmedLength(line);
  if (len == 0) return 0;
  LowCaseLine(line);
  CapVariables(line, len);

  InitTables();
  script::SetKeys(PauseKeys(answers));
  try {
    ProcessExpression(line, len);
  } catch (const script::ScriptEnded&) {
    FuzzCheck(false, "the table asked for more pauses than it has pages");
  }
  const std::string_view text(reinterpret_cast<const char*>(line.chars.data()), std::size_t(len));
  const std::string want = ExpectedScreen(text, answers);
  FuzzCheck(script::Screen() == want, "the screen differs from the reading of the line",
            "line: " + std::string(text) + "\nwant:\n" + want + "\ngot:\n" + script::Screen());
  return 0;
}
