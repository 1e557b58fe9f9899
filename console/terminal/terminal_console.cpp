#include "console/terminal/terminal_console.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/encoding.h"
#include "console/terminal/screen_buffer.h"
#include "console/terminal/terminal_keys.h"

namespace terminal {

namespace {

using console::PipedInput;
using console::WaitOutcome;

// Writing looks for a typed break this often: polling on every code of a
// long table would nearly halve the speed of the output.
constexpr auto kTypeAheadCheck = std::chrono::milliseconds(10);

TerminalConsole* current = nullptr;

// Eight codes at a time: most text is ASCII and needs no encoding.
bool HasHighCodes(std::string_view codes) {
  std::size_t i = 0;
  for (; i + 8 <= codes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, codes.data() + i, 8);
    if (word & 0x8080808080808080u) return true;
  }
  for (; i < codes.size(); ++i)
    if (codes[i] & 0x80) return true;
  return false;
}

}  // namespace

TerminalConsole::TerminalConsole(Device& device) : device_(device) {
  ScreenDrop();
  current = this;
}

TerminalConsole::~TerminalConsole() {
  if (current == this) current = nullptr;
}

int TerminalConsole::ReadKeyOfCurrent() { return current->ReadKey(); }
void TerminalConsole::WriteToCurrent(std::string_view codes) { current->Write(codes); }
void TerminalConsole::CursorLeftOfCurrent(int columns) { current->CursorLeft(columns); }

// --- Output -----------------------------------------------------------------

// Whether keys can come while the program writes or waits: a break among
// them must be seen.
bool TerminalConsole::KeysToWatch() const { return keyboard_ && !inputEnded_ && way_.Running(); }

// Waits for standard output to take bytes again, for a signal or for keys,
// which are read at once: a break ends the program.
void TerminalConsole::WaitForScreen() {
  if (device_.Wait({.input = KeysToWatch(), .output = true}, -1).input) ReadTypedKeys();
}

// On the way out: what goes at once, and within the bound; the rest is lost.
void TerminalConsole::FlushWhileLeaving() {
  const console::WaitDeadline deadline(way_, device_.Now(), -1);
  for (std::string_view bytes = ScreenPending(); !bytes.empty(); bytes = ScreenPending()) {
    const ssize_t n = device_.Write(bytes, true);
    if (n > 0) {
      ScreenConsumed(std::size_t(n));
      continue;
    }
    const bool retry =
        n < 0 && (errno == EINTR || (errno == EAGAIN && device_.Wait({.output = true, .signals = false},
                                                                     deadline.MillisecondsLeft(device_.Now()))
                                                            .output));
    if (!retry || deadline.Passed(device_.Now())) break;
  }
  ScreenDrop();
}

// Sends what is pending until it is all sent, an ending signal comes or the
// screen is lost (an error, or a write that returns 0): true for a lost
// screen. A write that would block does not, while keys can come, so that a
// break typed meanwhile is seen.
bool TerminalConsole::SendPending() {
  bool lost = false;
  ScreenFlushing(true);
  for (std::string_view bytes = ScreenPending(); !bytes.empty() && !lost && !device_.EndingSignalArrived();
       bytes = ScreenPending()) {
    const ssize_t n = device_.Write(bytes, KeysToWatch());
    if (n > 0) {
      ScreenConsumed(std::size_t(n));
    } else if (n < 0 && errno == EAGAIN) {
      WaitForScreen();
    } else if (n == 0 || errno != EINTR) {
      lost = true;
    }
  }
  ScreenFlushing(false);
  return lost;
}

// Sends the buffer whole. An ending signal while the screen does not take
// it ends the program; so does a lost screen, as a hang-up does.
void TerminalConsole::FlushScreen() {
  if (way_.Leaving()) return FlushWhileLeaving();
  const bool lost = SendPending();
  if (ScreenPending().empty()) return;
  if (way_.Running()) ShutDown();
  if (lost) return ScreenDrop();
  // A signal during a run-time error report: the report goes as far as it can.
  way_.Leave(device_.Now());
  FlushWhileLeaving();
}

// Queues bytes for the screen, sending the buffer whenever it is full.
void TerminalConsole::WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    if (ScreenRoom() == 0) FlushScreen();
    const std::size_t part = std::min(bytes.size(), ScreenRoom());
    ScreenAppend(bytes.substr(0, part));
    bytes.remove_prefix(part);
  }
}

// Only what follows the last carriage return counts: a page of a table
// costs a search from its end, not a look at every code.
void TerminalConsole::TrackColumn(std::string_view codes) {
  const std::size_t lastCr = codes.rfind('\r');
  if (lastCr != std::string_view::npos) {
    column_ = 0, afterCharacter_ = false;
    codes.remove_prefix(lastCr + 1);
  }
  for (char c : codes) {
    if (console::IsPrintable(static_cast<unsigned char>(c))) ++column_, afterCharacter_ = true;
  }
}

// The row as the terminal holds it: characters overwrite at the cursor.
// Only what follows the last line feed counts, as for the column.
void TerminalConsole::TrackRow(std::string_view codes) {
  const std::size_t lastLf = codes.rfind('\n');
  if (lastLf != std::string_view::npos) {
    row_.clear(), rowCursor_ = 0;
    codes.remove_prefix(lastLf + 1);
  }
  for (char c : codes) {
    if (c == '\r') {
      rowCursor_ = 0;
    } else if (console::IsPrintable(static_cast<unsigned char>(c))) {
      if (rowCursor_ < row_.size()) row_[rowCursor_] = c;
      else row_ += c;
      ++rowCursor_;
    }
  }
}

// Shows codes; the bell goes out at once, so that it sounds when due.
void TerminalConsole::Show(std::string_view codes) {
  if (HasHighCodes(codes) && console::LocaleIsUtf8())
    WriteBytes(console::Latin1ToUtf8(codes));
  else
    WriteBytes(codes);
  TrackColumn(codes);
  TrackRow(codes);
  if (codes.find('\a') != std::string_view::npos) FlushScreen();
}

// The line editor's cursor movement, across the wraps of a long line. The
// cursor's row follows from the codes shown since the carriage return.
// Without escape sequences: backspaces, all that such a terminal surely takes.
void TerminalConsole::CursorLeft(int columns) {
  if (!screen_ || columns <= 0) return;  // no escape sequences into a file
  rowCursor_ -= std::min(rowCursor_, std::size_t(columns));
  const long to = std::max(0L, column_ - columns);
  if (!escapes_) {
    WriteBytes(std::string(static_cast<std::size_t>(columns), '\b'));
    column_ = to, afterCharacter_ = false;
    return;
  }
  const long width = device_.ScreenWidth();
  // A character in a row's last column leaves the cursor there, waiting
  // for the next one to wrap; a cursor move to that column does not wait.
  const long fromRow = afterCharacter_ && column_ > 0 && column_ % width == 0 ? column_ / width - 1
                                                                              : column_ / width;
  std::string moves;
  if (fromRow > to / width) moves += "\x1b[" + std::to_string(fromRow - to / width) + "A";
  moves += '\r';
  if (to % width > 0) moves += "\x1b[" + std::to_string(to % width) + "C";
  WriteBytes(moves);
  column_ = to, afterCharacter_ = false;
}

// Continued after a stop: the shell has written over the screen meanwhile,
// so the row the program stands on is shown again, the cursor in its place.
void TerminalConsole::ShowRowAgainIfContinued() {
  if (!device_.TakeContinued() || !screen_) return;
  const std::size_t back = row_.size() - rowCursor_;
  Show("\r" + row_);
  CursorLeft(int(back));
}

// --- Ending -------------------------------------------------------------------

// The console ends the program: a break, a signal, the end of input or a
// lost screen. Entered again from the hook, it only exits. Nothing on this
// way blocks: the screen and the listing take what they can within the bound.
void TerminalConsole::ShutDown() {
  if (way_.Leave(device_.Now())) {
    Show("^C\r\n");
    FlushScreen();
    if (hook_) hook_();
  }
  FlushScreen();
  device_.RestoreMode();
  device_.Exit(255);
}

void TerminalConsole::CheckSignals() {
  if (way_.Running() && device_.EndingSignalArrived()) ShutDown();
}

// --- Input --------------------------------------------------------------------

// Waits until standard input has something to read (or has ended), at most
// timeoutMs (-1: no limit). A signal ends the program meanwhile.
bool TerminalConsole::WaitForInput(int timeoutMs) {
  for (;;) {
    ShowRowAgainIfContinued();
    FlushScreen();
    CheckSignals();
    const Woken woken = device_.Wait({.input = true, .continued = true}, timeoutMs);
    CheckSignals();
    if (!woken.interrupted) return woken.input;
  }
}

// Reads what standard input holds; a hang-up or error counts as its end.
void TerminalConsole::ReadInput() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = device_.Read(buffer, sizeof buffer);
    if (n > 0) {
      if (!keyboard_) return piped_.Add({buffer, std::size_t(n)});
      if (inputNext_ == input_.size()) input_.clear(), inputNext_ = 0;
      input_.append(buffer, std::size_t(n));
      return;
    }
    if (n < 0 && errno == EINTR) {
      CheckSignals();
      continue;
    }
    if (n < 0 && errno == EAGAIN) return;
    inputEnded_ = true;
    return;
  }
}

// Takes decoded keys into the queue; Ctrl-\ from a terminal is the break,
// and Ctrl-Z stops the job as the terminal itself would outside raw mode
// (the stop handler gives the terminal its mode back meanwhile).
void TerminalConsole::Accept(const std::string& codes) {
  for (char c : codes) {
    if (keyboard_) {
      if (static_cast<unsigned char>(c) == kBreakKey) ShutDown();
      if (static_cast<unsigned char>(c) == kSuspendKey) {
        device_.Suspend();
        continue;
      }
    }
    keys_ += c;
  }
}

// Decodes what was read: from a terminal all of it, so that a break typed
// ahead is seen at once; from a pipe one code, as a piped line is read as
// it stands, its line end Enter.
void TerminalConsole::DecodeInput() {
  std::string codes;
  if (keyboard_) {
    for (; inputNext_ < input_.size(); ++inputNext_) {
      const unsigned char byte = static_cast<unsigned char>(input_[inputNext_]);
      if (byte >= 0x80 && !decoderUtf8Known_) decoder_.SetUtf8(console::LocaleIsUtf8()), decoderUtf8Known_ = true;
      decoder_.Feed(byte, codes);
    }
  } else {
    const int item = piped_.Next();
    if (item >= 0 || item == PipedInput::kLineEnd) decoder_.Feed(item >= 0 ? item : '\r', codes);
  }
  Accept(codes);
}

// The input fell silent or ended: what is incomplete is taken as it is.
void TerminalConsole::FlushDecoders() {
  std::string codes;
  if (!keyboard_) {
    piped_.Flush();
    for (int item = piped_.Next(); item >= 0; item = piped_.Next()) decoder_.Feed(item, codes);
  }
  decoder_.Flush(codes);
  Accept(codes);
}

bool TerminalConsole::HasInput() const { return keyboard_ ? inputNext_ < input_.size() : piped_.HasMore(); }

// Decodes input until at least one key is queued.
void TerminalConsole::FillKeys() {
  while (keys_.empty()) {
    if (HasInput()) {
      DecodeInput();
    } else if (inputEnded_) {
      FlushDecoders();
      if (keys_.empty()) ShutDown();
    } else if ((decoder_.Pending() || piped_.Pending()) && !WaitForInput(kEscapeWaitMs)) {
      FlushDecoders();
    } else {
      WaitForInput(-1);
      ReadInput();
    }
  }
}

// Keys typed while the program writes or waits: read now, so that a break
// is seen.
void TerminalConsole::ReadTypedKeys() {
  if (inputEnded_ || !device_.Wait({.input = true, .signals = false}, 0).input) return;
  ReadInput();
  DecodeInput();
}

void TerminalConsole::TakeTypeAhead() {
  const auto now = device_.Now();
  if (now - lastTypeAheadCheck_ < kTypeAheadCheck) return;
  lastTypeAheadCheck_ = now;
  ReadTypedKeys();
}

// The next code or line end mark of piped input, waiting for it as needed;
// kNeedBytes at the end of input.
int TerminalConsole::NextPipedItem() {
  for (;;) {
    const int item = piped_.Next();
    if (item != PipedInput::kNeedBytes) return item;
    if (inputEnded_) {
      piped_.Flush();
      return piped_.Next();
    }
    WaitForInput(-1);
    ReadInput();
  }
}

// A piped line as it stands up to its line end: the CR of a CR LF goes, a
// control code other than a blank is the stand-in, at most a line's
// capacity of codes is kept. The end of input ends the program when no
// line is left.
std::string TerminalConsole::ReadPipedLine() {
  std::string line;
  line.swap(keys_);  // what a key read left decoded
  bool anyInput = !line.empty(), heldCr = false;
  auto keep = [&line](char code) {
    if (line.size() < std::size_t(console::kLineCapacity)) line += code;
  };
  for (int item = NextPipedItem(); item != PipedInput::kNeedBytes; item = NextPipedItem()) {
    if (item == PipedInput::kLineEndOfCr && !heldCr) continue;  // the end of the Enter a key read took
    anyInput = true;
    if (item < 0) break;
    if (heldCr) keep('\r');
    heldCr = item == '\r';
    if (!heldCr) keep(static_cast<char>(item));
  }
  if (!anyInput) ShutDown();
  console::ReplaceControlsByStandIn(line);
  Show(line);
  Show("\r\n");
  return line;
}

// --- The console's operations ------------------------------------------------

void TerminalConsole::Start() {
  device_.Bind();
  keyboard_ = device_.InputIsTerminal();
  screen_ = device_.OutputIsTerminal();
  escapes_ = screen_ && device_.TakesEscapes();
  if (keyboard_) device_.EnterRawMode();
}

void TerminalConsole::Write(std::string_view text) {
  if (way_.Running()) {
    CheckSignals();
    if (keyboard_) TakeTypeAhead();
  }
  Show(text);
}

int TerminalConsole::ReadKey() {
  CheckSignals();
  FlushScreen();
  FillKeys();
  const unsigned char key = static_cast<unsigned char>(keys_.front());
  keys_.erase(0, 1);
  return key;
}

std::string TerminalConsole::ReadLine() {
  CheckSignals();
  FlushScreen();
  if (!keyboard_) return ReadPipedLine();
  static const console::EditorScreen editorScreen{WriteToCurrent, CursorLeftOfCurrent};
  return console::EditLine(ReadKeyOfCurrent, editorScreen, &history_);
}

void TerminalConsole::Clear() {
  CheckSignals();
  // Piped keys leave their whole transcript standing, even on a terminal.
  if (!escapes_ || !keyboard_) return;
  WriteBytes("\x1b[H\x1b[2J");
  column_ = 0, afterCharacter_ = false;
  row_.clear(), rowCursor_ = 0;
}

void TerminalConsole::End() {
  FlushScreen();
  device_.RestoreMode();
  device_.Exit(0);
}

void TerminalConsole::Fail(std::string_view report, int code) {
  way_.Fail();  // no break from here on, and no hook
  Show(report);
  Show("\r\n");
  FlushScreen();
  device_.RestoreMode();
  // A report that went into a transcript file or pipe is also told to the
  // user, in the terminal's own mode.
  if (!screen_) device_.TellError("talix: " + std::string(report) + "\n");
  device_.ExitNow(code);
}

// While ending, neither keys nor signals count (the wake pipe stays
// readable): only the bound ends the wait.
WaitOutcome TerminalConsole::WaitForDescriptor(int fd, short events, int timeoutMs) {
  const console::WaitDeadline deadline(way_, device_.Now(), timeoutMs);
  FlushScreen();
  for (;;) {
    CheckSignals();
    const Woken woken = device_.Wait({.input = KeysToWatch(), .fd = fd, .events = events, .signals = way_.Running()},
                                     deadline.MillisecondsLeft(device_.Now()));
    if (woken.fd) return WaitOutcome::Ready;
    if (woken.input) ReadTypedKeys();  // a break ends the program
    if ((deadline.Limited() && woken.TimedOut()) || deadline.Passed(device_.Now())) return deadline.Outcome();
  }
}

}  // namespace terminal
