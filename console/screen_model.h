#pragma once
// The text screen of the window and web consoles: 80 columns, the 25 lines
// of the screen and the lines that scrolled off its top, and the cursor. It
// stores the codes 0 to 255 as written and knows nothing of drawing.

#include <deque>
#include <string>
#include <string_view>

namespace console {

class ScreenModel {
 public:
  static constexpr int Columns = 80;
  static constexpr int ScreenLines = 25;
  static constexpr int HistoryLines = 2000;
  static constexpr char Blank = ' ';

  ScreenModel();

  // Writes the codes at the cursor: 13 starts a new line, 10 is ignored,
  // 7 shows nothing; every other code takes one cell. Text wraps at the
  // right edge and scrolls at the bottom. Returns how many bells it met.
  int Write(std::string_view codes);

  // Moves the cursor back over `columns` cells, up across line wraps, but
  // never above the top of the screen.
  void CursorLeft(int columns);

  // Blanks the screen and puts the cursor top left; the history stays.
  void Clear();

  // All lines, the history first and the screen's 25 last; each holds
  // exactly `Columns` codes.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int index) const { return lines_[index]; }
  int FirstScreenLine() const { return LineCount() - ScreenLines; }

  // How many lines have scrolled off the top of the screen since the start,
  // the history's dropped ones counted too.
  long Scrolled() const { return scrolled_; }

  // The cursor as an index into all lines and a column. The column is
  // `Columns` right after the last cell of a line was written: the wrap
  // waits for the next code, so that a full line and its line end make no
  // empty line.
  int CursorLine() const { return FirstScreenLine() + cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }

  // The 25 lines of the screen, trailing blanks dropped, each with "\n".
  std::string ScreenText() const;

 private:
  void NewLine();
  void Put(char code);

  std::deque<std::string> lines_;
  long scrolled_ = 0;
  int cursorRow_ = 0;  // 0 to ScreenLines - 1, within the screen
  int cursorColumn_ = 0;
};

// The Unicode character a cell shows for `code`: Latin-1 for the printable
// codes, a blank for those without a glyph.
char32_t GlyphOf(unsigned char code);

// `codes` as UTF-8, as the cells show them.
std::string ShownText(std::string_view codes);

}  // namespace console
