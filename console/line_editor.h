#pragma once
// The line editor shared by the consoles: it turns key codes into one line
// of text and echoes the editing through the console's screen.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// The longest line the editor takes, one short of a line's capacity; a
// longer paste is cut.
constexpr std::size_t kMaxEditedLine = kLineCapacity - 1;

// How the editor shows its edits.
struct EditorScreen {
  // Writes Latin-1 codes at the cursor, as console::Write does.
  void (*write)(std::string_view codes);
  // Moves the cursor back over `columns` characters of the line, across a
  // wrap at the right edge too, without changing the text.
  void (*cursorLeft)(int columns);
};

// The last lines of this run, oldest first, in memory only.
class LineHistory {
 public:
  static constexpr std::size_t kCapacity = 100;

  // Keeps `line` unless it is blank or repeats the newest line.
  void Add(const std::string& line);
  std::size_t Size() const { return lines_.size(); }
  // 0 is the oldest line.
  const std::string& At(std::size_t index) const { return lines_[index]; }

 private:
  std::deque<std::string> lines_;
};

// Edits one line from key codes (0 then a PC code for extended keys),
// echoing it through `screen`, and returns it without its line end after
// Enter (13 or 10), which writes "\r\n". Printable codes 32 to 126 and 160
// to 255 are inserted at the cursor; Backspace (8, 127), Delete, Left,
// Right, Home and End edit within the line; Up and Down recall the lines of
// `history`, which may be null; the finished line is added to it.
std::string EditLine(int (*readKey)(), const EditorScreen& screen, LineHistory* history);

}  // namespace console
