// Any byte stream, broken UTF-8 and cut-off escape sequences included,
// through the terminal console's key decoder and then the line editor, as
// typing at a line prompt goes: the decoder gives only characters and
// known extended keys, and every edited line is short, printable and the
// line the screen shows.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "fuzz_check.h"

namespace {

// The decoded keys, and a model of the screen row the edited line stands on.
std::string gKeys;
std::size_t gNextKey;
std::string gCells;
std::size_t gCursor;

bool IsPcKey(unsigned char code) {
  return (code >= console::PcF1 && code <= console::PcF10) || code == console::PcHome ||
         code == console::PcUp || code == console::PcPageUp || code == console::PcLeft ||
         code == console::PcRight || (code >= console::PcEnd && code <= console::PcDelete);
}

bool Printable(unsigned char code) { return (code >= 32 && code <= 126) || code >= 160; }

// The first byte chooses the locale and how often the input falls silent,
// which is when the console flushes an incomplete sequence.
std::string Decode(std::uint8_t flags, std::string_view bytes) {
  console::KeyDecoder decoder(flags & 1);
  const std::size_t burst = std::size_t(flags >> 1);  // 0: no silence until the end
  std::string keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.Feed(static_cast<unsigned char>(bytes[i]), keys);
    if (burst != 0 && (i + 1) % burst == 0 && decoder.Pending()) decoder.Flush(keys);
  }
  decoder.Flush(keys);
  FuzzCheck(!decoder.Pending(), "the decoder holds bytes after a flush");
  return keys;
}

void CheckKeys(const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    FuzzCheck(i + 1 < keys.size() && IsPcKey(static_cast<unsigned char>(keys[i + 1])),
              "a 0 not followed by a known extended key");
    ++i;
  }
}

int ReadKey() {
  if (gNextKey >= gKeys.size()) return 13;  // the user ends the last line
  return static_cast<unsigned char>(gKeys[gNextKey++]);
}

void Write(std::string_view codes) {
  for (const char c : codes) {
    if (c == '\r' || c == '\n') continue;
    FuzzCheck(Printable(static_cast<unsigned char>(c)), "the editor wrote a control code");
    if (gCursor == gCells.size()) gCells += ' ';
    gCells[gCursor++] = c;
  }
}

void CursorLeft(int columns) {
  FuzzCheck(columns > 0 && std::size_t(columns) <= gCursor, "the cursor moved before the line");
  gCursor -= std::size_t(columns);
}

void CheckLine(const std::string& line) {
  FuzzCheck(line.size() <= console::kMaxEditedLine, "an edited line is too long", line);
  for (const char c : line) FuzzCheck(Printable(static_cast<unsigned char>(c)), "a control code in a line", line);
  const bool shown = gCells.compare(0, line.size(), line) == 0 &&
                     gCells.find_first_not_of(' ', line.size()) == std::string::npos;
  FuzzCheck(shown, "the screen does not show the edited line", line + "\n" + gCells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  gKeys = Decode(data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  CheckKeys(gKeys);
  gNextKey = 0;
  console::LineHistory history;
  const console::EditorScreen screen{Write, CursorLeft};
  do {
    gCells.clear();
    gCursor = 0;
    CheckLine(console::EditLine(ReadKey, screen, &history));
  } while (gNextKey < gKeys.size());
  FuzzCheck(history.Size() <= console::LineHistory::kCapacity, "the history outgrew its capacity");
  return 0;
}
