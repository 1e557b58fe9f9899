/*
 * Keeps the screen as the last 25 lines of one queue, so scrolling appends a line and moves no
 * text. Write passes codes to Put or NewLine, which advance the cursor. Its row counts from the
 * screen's top, so it stays valid as history grows or is dropped.
 */
#include "console/screen_model.h"

#include "console/encoding.h"

namespace console {

ScreenModel::ScreenModel() : lines_(ScreenLines, std::string(Columns, Blank)) {}

int ScreenModel::Write(std::string_view codes) {
  int bells = 0;
  for (char code : codes) {
    switch (code) {
      case '\r': NewLine(); break;
      case '\n': break;
      case '\a': ++bells; break;
      default: Put(code); break;
    }
  }
  return bells;
}

void ScreenModel::Put(char code) {
  // A full line leaves the column at 80, one past its last cell, so the wrap must precede the
  // store.
  if (cursorColumn_ == Columns) NewLine();
  lines_[CursorLine()][cursorColumn_] = code;
  ++cursorColumn_;
}

// Moves to the start of the next line; at the bottom the screen scrolls and
// its top line joins the history, whose oldest line is then dropped.
void ScreenModel::NewLine() {
  cursorColumn_ = 0;
  if (cursorRow_ < ScreenLines - 1) {
    ++cursorRow_;
    return;
  }
  lines_.emplace_back(Columns, Blank);
  ++scrolled_;
  if (LineCount() > ScreenLines + HistoryLines) lines_.pop_front();
}

void ScreenModel::CursorLeft(int columns) {
  // From row 2, column 0, one column back is cell 159: row 1, column 79.
  int cell = cursorRow_ * Columns + cursorColumn_ - columns;
  if (cell < 0) cell = 0;
  cursorRow_ = cell / Columns;
  cursorColumn_ = cell % Columns;
}

void ScreenModel::Clear() {
  for (int i = FirstScreenLine(); i < LineCount(); ++i) lines_[i].assign(Columns, Blank);
  cursorRow_ = 0;
  cursorColumn_ = 0;
}

std::string ScreenModel::ScreenText() const {
  std::string text;
  for (int i = FirstScreenLine(); i < LineCount(); ++i) {
    const std::string& line = lines_[i];
    // For a blank line the search gives npos, and adding 1 wraps to 0, so nothing is appended.
    text.append(line, 0, line.find_last_not_of(Blank) + 1);
    text += '\n';
  }
  return text;
}

char32_t GlyphOf(unsigned char code) { return IsPrintable(code) ? code : U' '; }

std::string ShownText(std::string_view codes) {
  std::string shown(codes);
  for (char& code : shown)
    if (!IsPrintable(static_cast<unsigned char>(code))) code = ' ';
  return Latin1ToUtf8(shown);
}

}  // namespace console
