#include "console/line_editor.h"

#include "console/key_decoder.h"

namespace console {

void LineHistory::Add(const std::string& line) {
  if (line.find_first_not_of(' ') == std::string::npos) return;
  if (!lines_.empty() && lines_.back() == line) return;
  if (lines_.size() == kCapacity) lines_.pop_front();
  lines_.push_back(line);
}

namespace {

// The line being edited and what the screen shows of it: the text stands
// from the column where editing began, the cursor `cursor` codes into it.
struct Editor {
  const EditorScreen& screen;
  LineHistory* history;
  std::string line;
  std::size_t cursor = 0;
  std::size_t recalled = 0;  // index into history; its size while on the fresh line
  std::string fresh;         // the fresh line, kept while browsing the history
};

void MoveBack(Editor& e, std::size_t columns) {
  if (columns > 0) e.screen.cursorLeft(static_cast<int>(columns));
}

// Shows the text from the cursor to the end of the line, and `blanks`
// blanks over what the line no longer holds, then returns the cursor.
void RedrawTail(Editor& e, std::size_t blanks) {
  std::string tail = e.line.substr(e.cursor) + std::string(blanks, ' ');
  if (tail.empty()) return;
  e.screen.write(tail);
  MoveBack(e, tail.size());
}

void Insert(Editor& e, char code) {
  if (e.line.size() >= kMaxEditedLine) return;
  e.line.insert(e.cursor, 1, code);
  e.screen.write(std::string_view(e.line).substr(e.cursor, 1));
  ++e.cursor;
  RedrawTail(e, 0);
}

void DeleteAtCursor(Editor& e) {
  if (e.cursor == e.line.size()) return;
  e.line.erase(e.cursor, 1);
  RedrawTail(e, 1);
}

void Backspace(Editor& e) {
  if (e.cursor == 0) return;
  MoveBack(e, 1);
  --e.cursor;
  DeleteAtCursor(e);
}

void MoveLeft(Editor& e) {
  if (e.cursor == 0) return;
  MoveBack(e, 1);
  --e.cursor;
}

// The editor cannot move right but by writing what stands there.
void MoveRight(Editor& e, std::size_t columns) {
  e.screen.write(std::string_view(e.line).substr(e.cursor, columns));
  e.cursor += columns;
}

void MoveHome(Editor& e) {
  MoveBack(e, e.cursor);
  e.cursor = 0;
}

void MoveEnd(Editor& e) {
  if (e.cursor < e.line.size()) MoveRight(e, e.line.size() - e.cursor);
}

void ReplaceLine(Editor& e, const std::string& text) {
  std::size_t blanks = e.line.size() > text.size() ? e.line.size() - text.size() : 0;
  MoveHome(e);
  e.line = text;
  e.screen.write(e.line + std::string(blanks, ' '));
  MoveBack(e, blanks);
  e.cursor = e.line.size();
}

void RecallOlder(Editor& e) {
  if (e.history == nullptr || e.recalled == 0) return;
  if (e.recalled == e.history->Size()) e.fresh = e.line;
  --e.recalled;
  ReplaceLine(e, e.history->At(e.recalled));
}

void RecallNewer(Editor& e) {
  if (e.history == nullptr || e.recalled >= e.history->Size()) return;
  ++e.recalled;
  ReplaceLine(e, e.recalled == e.history->Size() ? e.fresh : e.history->At(e.recalled));
}

void ExtendedKey(Editor& e, int pcKey) {
  switch (pcKey) {
    case PcLeft: MoveLeft(e); break;
    case PcRight: if (e.cursor < e.line.size()) MoveRight(e, 1); break;
    case PcHome: MoveHome(e); break;
    case PcEnd: MoveEnd(e); break;
    case PcDelete: DeleteAtCursor(e); break;
    case PcUp: RecallOlder(e); break;
    case PcDown: RecallNewer(e); break;
    default: break;  // other keys without a character do nothing here
  }
}

}  // namespace

std::string EditLine(int (*readKey)(), const EditorScreen& screen, LineHistory* history) {
  Editor e{screen, history, {}, 0, history ? history->Size() : 0, {}};
  for (;;) {
    int key = readKey();
    if (key == 0) {
      ExtendedKey(e, readKey());
    } else if (key == 13 || key == 10) {
      MoveEnd(e);  // so that the line end leaves a wrapped line whole
      screen.write("\r\n");
      if (history) history->Add(e.line);
      return e.line;
    } else if (key == 8 || key == 127) {
      Backspace(e);
    } else if (IsPrintable(key)) {
      Insert(e, static_cast<char>(key));
    }
  }
}

}  // namespace console
