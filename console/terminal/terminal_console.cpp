// The terminal console: console.h over standard input and output, which may
// be a terminal, a pipe or a file.

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "console/console.h"
#include "console/encoding.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/process_signals.h"
#include "console/terminal/screen_buffer.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_mode.h"

namespace console {

namespace {

using terminal::kBreakKey;
using terminal::kEscapeWaitMs;
using terminal::kSuspendKey;
// Writing looks for a typed break this often: polling on every code of a
// long table would nearly halve the speed of the output.
constexpr long kTypeAheadCheckMs = 10;
// On the way out the screen and the listing get this long to take what is
// left; a reader that never reads must not keep the program.
constexpr auto kLeavingBound = std::chrono::milliseconds(300);

using Clock = std::chrono::steady_clock;

struct TerminalState {
  bool keyboard = false;  // standard input is a terminal
  bool screen = false;    // standard output is a terminal
  bool escapes = false;   // ...and one whose TERM takes escape sequences
  bool utf8 = false;      // the locale's codeset, once utf8Known
  bool utf8Known = false;
  KeyDecoder decoder{false};
  std::string input;  // bytes read and not yet decoded, from inputNext on
  std::size_t inputNext = 0;
  bool inputEnded = false;
  std::string keys;      // decoded keys not yet returned
  bool afterCr = false;  // piped input: the last byte was a CR
  long column = 0;       // codes shown since the last carriage return
  bool afterCharacter = false;  // the last code shown was a character, no move
  std::string row;              // the codes shown since the last line feed,
  std::size_t rowCursor = 0;    // ...and the cursor's place among them
  long lastTypeAheadCheckMs = -kTypeAheadCheckMs;
  LineHistory history;
  ShutdownHook hook = nullptr;
  bool shuttingDown = false;  // ending: no break, no hook from here on
  bool leaving = false;       // ShutDown runs: nothing waits past leaveBy
  Clock::time_point leaveBy;
};

TerminalState t;

[[noreturn]] void ShutDown();

// The locale's codeset, learnt at the first code above ASCII that needs
// it: loading the locale is a good part of a start, and ASCII is the same
// in both encodings.
bool Utf8() {
  if (!t.utf8Known) {
    t.utf8 = LocaleIsUtf8(), t.utf8Known = true;
    t.decoder.SetUtf8(t.utf8);
  }
  return t.utf8;
}

// --- Output -----------------------------------------------------------------

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void ReadTypedKeys();

// Whether keys can come while the program writes or waits: a break among
// them must be seen.
bool KeysToWatch() { return t.keyboard && !t.inputEnded && !t.shuttingDown; }

// A screen write that blocked would not see a break typed meanwhile: with
// keys to watch, the write does not block (for that one call, as the
// terminal is shared with the shell) and the wait watches the keys too.
ssize_t WriteScreen(std::string_view bytes) {
  const int flags = KeysToWatch() ? fcntl(STDOUT_FILENO, F_GETFL) : -1;
  const bool madeNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0 &&
                               fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
  const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
  const int savedErrno = errno;
  if (madeNonBlocking) fcntl(STDOUT_FILENO, F_SETFL, flags);
  errno = savedErrno;
  return n;
}

// Waits for standard output to take bytes again, for a signal or for keys,
// which are read at once: a break ends the program.
void WaitForScreen() {
  pollfd fds[3] = {{STDOUT_FILENO, POLLOUT, 0},
                   {EndingSignalFd(), POLLIN, 0},
                   {KeysToWatch() ? STDIN_FILENO : -1, POLLIN, 0}};
  if (poll(fds, 3, -1) > 0 && fds[2].revents != 0) ReadTypedKeys();
}

// On the way out: what goes at once, and within the bound; the rest is lost.
void FlushWhileLeaving() {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  const bool madeNonBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0 &&
                               fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
  for (std::string_view bytes = terminal::ScreenPending(); !bytes.empty(); bytes = terminal::ScreenPending()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      terminal::ScreenConsumed(std::size_t(n));
      continue;
    }
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    const bool retry = n < 0 && (errno == EINTR || (errno == EAGAIN && poll(&out, 1, MillisecondsUntil(t.leaveBy)) > 0));
    if (!retry || Clock::now() >= t.leaveBy) break;
  }
  terminal::ScreenDrop();
  if (madeNonBlocking) fcntl(STDOUT_FILENO, F_SETFL, flags);
}

// Sends the buffer whole. An ending signal while the screen does not take
// it ends the program; a screen that takes nothing (an error, or a write
// that returns 0) is lost, which ends it like a hang-up.
void FlushScreen() {
  if (t.leaving) return FlushWhileLeaving();
  bool lost = false;
  terminal::ScreenFlushing(true);
  for (std::string_view bytes = terminal::ScreenPending(); !bytes.empty() && !lost && !EndingSignalArrived();
       bytes = terminal::ScreenPending()) {
    const ssize_t n = WriteScreen(bytes);
    if (n > 0) {
      terminal::ScreenConsumed(std::size_t(n));
    } else if (n < 0 && errno == EAGAIN) {
      WaitForScreen();
    } else if (n == 0 || errno != EINTR) {
      lost = true;
    }
  }
  terminal::ScreenFlushing(false);
  if (terminal::ScreenPending().empty()) return;
  if (!t.shuttingDown) ShutDown();
  if (lost) return terminal::ScreenDrop();
  // A signal during a run-time error report: the report goes as far as it can.
  t.leaving = true;
  t.leaveBy = Clock::now() + kLeavingBound;
  FlushWhileLeaving();
}

// Queues bytes for the screen, sending the buffer whenever it is full.
void WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    if (terminal::ScreenRoom() == 0) FlushScreen();
    const std::size_t part = std::min(bytes.size(), terminal::ScreenRoom());
    terminal::ScreenAppend(bytes.substr(0, part));
    bytes.remove_prefix(part);
  }
}

// Only what follows the last carriage return counts: a page of a table
// costs a search from its end, not a look at every code.
void TrackColumn(std::string_view codes) {
  const std::size_t lastCr = codes.rfind('\r');
  if (lastCr != std::string_view::npos) {
    t.column = 0, t.afterCharacter = false;
    codes.remove_prefix(lastCr + 1);
  }
  for (char c : codes) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (IsPrintable(code)) ++t.column, t.afterCharacter = true;
  }
}

// The row as the terminal holds it: characters overwrite at the cursor.
// Only what follows the last line feed counts, as for the column.
void TrackRow(std::string_view codes) {
  const std::size_t lastLf = codes.rfind('\n');
  if (lastLf != std::string_view::npos) {
    t.row.clear(), t.rowCursor = 0;
    codes.remove_prefix(lastLf + 1);
  }
  for (char c : codes) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code == '\r') {
      t.rowCursor = 0;
    } else if (IsPrintable(code)) {
      if (t.rowCursor < t.row.size()) t.row[t.rowCursor] = c;
      else t.row += c;
      ++t.rowCursor;
    }
  }
}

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

// Shows codes; the bell goes out at once, so that it sounds when due.
void Show(std::string_view codes) {
  if (HasHighCodes(codes) && Utf8())
    WriteBytes(EncodeForTerminal(codes, true));
  else
    WriteBytes(codes);
  TrackColumn(codes);
  TrackRow(codes);
  if (codes.find('\a') != std::string_view::npos) FlushScreen();
}

int ScreenWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The terminals that line editors such as linenoise write no escape
// sequence to, and a TERM that is not set at all.
bool TermTakesEscapes() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return false;
  for (const char* dumb : {"dumb", "cons25", "emacs"})
    if (strcasecmp(term, dumb) == 0) return false;
  return true;
}

// Backspaces, all that a terminal without escape sequences surely takes.
void BackspaceLeft(int columns) {
  WriteBytes(std::string(static_cast<std::size_t>(columns), '\b'));
  t.column = std::max(0L, t.column - columns), t.afterCharacter = false;
}

// The line editor's cursor movement, across the wraps of a long line. The
// cursor's row follows from the codes shown since the carriage return.
void CursorLeft(int columns) {
  if (!t.screen || columns <= 0) return;  // no escape sequences into a file
  t.rowCursor -= std::min(t.rowCursor, std::size_t(columns));
  if (!t.escapes) return BackspaceLeft(columns);
  const long width = ScreenWidth();
  const long to = std::max(0L, t.column - columns);
  // A character in a row's last column leaves the cursor there, waiting
  // for the next one to wrap; a cursor move to that column does not wait.
  const long fromRow = t.afterCharacter && t.column > 0 && t.column % width == 0
                           ? t.column / width - 1
                           : t.column / width;
  std::string moves;
  if (fromRow > to / width) moves += "\x1b[" + std::to_string(fromRow - to / width) + "A";
  moves += '\r';
  if (to % width > 0) moves += "\x1b[" + std::to_string(to % width) + "C";
  WriteBytes(moves);
  t.column = to, t.afterCharacter = false;
}

// --- Ending -------------------------------------------------------------------

// A report that went into a transcript file or pipe is also told to the
// user, in the terminal's own mode: one line on standard error.
void TellStandardError(std::string_view report) {
  std::string line = "talix: " + std::string(report) + "\n";
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) return;
  }
}

// The console ends the program: a break, a signal, the end of input or a
// lost screen. Entered again from the hook, it only exits. Nothing on this
// way blocks: the screen and the listing take what they can within the bound.
[[noreturn]] void ShutDown() {
  if (!t.shuttingDown) {
    t.shuttingDown = t.leaving = true;
    t.leaveBy = Clock::now() + kLeavingBound;
    Show("^C\r\n");
    FlushScreen();
    if (t.hook) t.hook();
  }
  t.shuttingDown = t.leaving = true;
  FlushScreen();
  terminal::RestoreMode();
  std::exit(255);
}

void CheckSignals() {
  if (!t.shuttingDown && EndingSignalArrived()) ShutDown();
}

// --- Input --------------------------------------------------------------------

// Continued after a stop: the shell has written over the screen meanwhile,
// so the row the program stands on is shown again, the cursor in its place.
void ShowRowAgainIfContinued() {
  if (!terminal::TakeContinued() || !t.screen) return;
  const std::size_t back = t.row.size() - t.rowCursor;
  Show("\r" + t.row);
  CursorLeft(int(back));
}

// Waits until standard input has something to read (or has ended), at most
// timeoutMs (-1: no limit). A signal ends the program meanwhile.
bool WaitForInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {EndingSignalFd(), POLLIN, 0}};
  for (;;) {
    ShowRowAgainIfContinued();
    FlushScreen();
    CheckSignals();
    const int ready = poll(fds, 2, timeoutMs);
    CheckSignals();
    if (ready < 0 && errno == EINTR) continue;
    return ready != 0;  // after an error the read tells what went wrong
  }
}

// Reads what standard input holds; a hang-up or error counts as its end.
void ReadInput() {
  if (t.inputNext == t.input.size()) t.input.clear(), t.inputNext = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      t.input.append(buffer, static_cast<std::size_t>(n));
      return;
    }
    if (n < 0 && errno == EINTR) {
      CheckSignals();
      continue;
    }
    if (n < 0 && errno == EAGAIN) return;
    t.inputEnded = true;
    return;
  }
}

int NextInputByte() {
  if (t.inputNext == t.input.size()) return -1;
  return static_cast<unsigned char>(t.input[t.inputNext++]);
}

// Piped input ends its lines in LF or CR LF, settled here for keys and lines
// alike: an LF right after a CR is the end of the CR LF that the CR began
// and comes as kLineFeedOfCr. -1 when nothing read is left.
constexpr int kLineFeedOfCr = -2;

int NextPipedByte() {
  const int byte = NextInputByte();
  if (byte < 0) return byte;
  const bool ofCr = byte == '\n' && t.afterCr;
  t.afterCr = byte == '\r';
  return ofCr ? kLineFeedOfCr : byte;
}

// Takes decoded keys into the queue; Ctrl-\ from a terminal is the break,
// and Ctrl-Z stops the job as the terminal itself would outside raw mode
// (the stop handler gives the terminal its mode back meanwhile).
void Accept(const std::string& codes) {
  for (char c : codes) {
    if (t.keyboard) {
      if (static_cast<unsigned char>(c) == kBreakKey) ShutDown();
      if (static_cast<unsigned char>(c) == kSuspendKey) {
        kill(0, SIGTSTP);
        continue;
      }
    }
    t.keys += c;
  }
}

void DecodeByte(int byte) {
  if (byte >= 0x80) Utf8();
  std::string codes;
  t.decoder.Feed(static_cast<unsigned char>(byte), codes);
  Accept(codes);
}

void FlushDecoder() {
  std::string codes;
  t.decoder.Flush(codes);
  Accept(codes);
}

// Decodes what was read: from a terminal all of it, so that a break typed
// ahead is seen at once; from a pipe one byte, as a piped line is read raw,
// its line end Enter.
void DecodeInput() {
  if (t.keyboard) {
    for (int byte = NextInputByte(); byte >= 0; byte = NextInputByte()) DecodeByte(byte);
    return;
  }
  const int byte = NextPipedByte();
  if (byte != kLineFeedOfCr) DecodeByte(byte == '\n' ? '\r' : byte);
}

bool HasInput() { return t.inputNext < t.input.size(); }

// Decodes input until at least one key is queued.
void FillKeys() {
  while (t.keys.empty()) {
    if (HasInput()) {
      DecodeInput();
    } else if (t.inputEnded) {
      FlushDecoder();
      if (t.keys.empty()) ShutDown();
    } else if (t.decoder.Pending() && !WaitForInput(kEscapeWaitMs)) {
      FlushDecoder();
    } else {
      WaitForInput(-1);
      ReadInput();
    }
  }
}

bool TypeAheadCheckDue() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);  // no system call: vDSO
  const long ms = static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  if (ms - t.lastTypeAheadCheckMs < kTypeAheadCheckMs) return false;
  t.lastTypeAheadCheckMs = ms;
  return true;
}

// Keys typed while the program writes or waits: read now, so that a break
// is seen.
void ReadTypedKeys() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (t.inputEnded || poll(&in, 1, 0) <= 0) return;
  ReadInput();
  DecodeInput();
}

void TakeTypeAhead() {
  if (TypeAheadCheckDue()) ReadTypedKeys();
}

// A piped line as it stands up to its LF: a CR before the LF goes, a control
// code other than a blank is the stand-in, at most 127 codes are kept. The end of input ends the program
// when no line is left.
std::string ReadPipedLine() {
  std::string line;
  line.swap(t.keys);  // what a key read left decoded
  CharacterDecoder characters(t.utf8Known && t.utf8);
  bool anyInput = !line.empty(), heldCr = false;
  auto keep = [&line](std::string_view codes) {
    for (char code : codes)
      if (line.size() < std::size_t(kLineCapacity)) line += code;
  };
  auto decode = [&characters, &keep](int byte) {
    std::string codes;
    if (byte >= 0x80 && !t.utf8Known) characters.SetUtf8(Utf8());
    if (byte < 0) characters.Flush(codes);
    else characters.Feed(static_cast<unsigned char>(byte), codes);
    keep(codes);
  };
  for (;;) {
    const int byte = NextPipedByte();
    if (byte == -1) {
      if (t.inputEnded) break;
      WaitForInput(-1);
      ReadInput();
      continue;
    }
    if (byte == kLineFeedOfCr && !heldCr) continue;  // the end of the Enter a key read took
    anyInput = true;
    if (byte == '\n' || byte == kLineFeedOfCr) break;
    if (heldCr) keep("\r");
    heldCr = byte == '\r';
    decode(heldCr ? -1 : byte);  // a character cut short by the CR ends before it
  }
  decode(-1);
  if (!anyInput) ShutDown();
  ReplaceStrayControls(line);
  Show(line);
  Show("\r\n");
  return line;
}

const EditorScreen kEditorScreen{Write, CursorLeft};

// A standard stream closed at the start is /dev/null from then on, so that
// no descriptor of ours (the wake pipe, the listing) becomes one of them.
void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) dup2(opened, fd), close(opened);
  }
}

}  // namespace

void Start() {
  OpenClosedStandardStreams();
  t.keyboard = isatty(STDIN_FILENO);
  t.screen = isatty(STDOUT_FILENO);
  t.escapes = t.screen && TermTakesEscapes();
  // A closed screen, or a screen file at its size limit, is a failed write,
  // not a death that leaves the terminal raw.
  SetProcessSignals();
  terminal::CatchSignals();
  if (t.keyboard) terminal::EnterRawMode();
}

void Write(std::string_view text) {
  if (!t.shuttingDown) {
    CheckSignals();
    if (t.keyboard) TakeTypeAhead();
  }
  Show(text);
}

int ReadKey() {
  CheckSignals();
  FlushScreen();
  FillKeys();
  const unsigned char key = static_cast<unsigned char>(t.keys.front());
  t.keys.erase(0, 1);
  return key;
}

std::string ReadLine() {
  CheckSignals();
  FlushScreen();
  if (t.keyboard) return EditLine(ReadKey, kEditorScreen, &t.history);
  return ReadPipedLine();
}

void Clear() {
  CheckSignals();
  // Piped keys leave their whole transcript standing, even on a terminal.
  if (!t.escapes || !t.keyboard) return;
  WriteBytes("\x1b[H\x1b[2J");
  t.column = 0, t.afterCharacter = false;
  t.row.clear(), t.rowCursor = 0;
}

void End() {
  FlushScreen();
  terminal::RestoreMode();
  std::exit(0);
}

void Fail(std::string_view report, int code) {
  t.shuttingDown = true;  // no break from here on, and no hook
  Show(report);
  Show("\r\n");
  FlushScreen();
  terminal::RestoreMode();
  if (!t.screen) TellStandardError(report);
  _exit(code);
}

void SetShutdownHook(ShutdownHook hook) { t.hook = hook; }

WaitOutcome WaitForDescriptor(int fd, short events, int timeoutMs) {
  const bool limited = timeoutMs >= 0 || t.leaving;
  Clock::time_point until = timeoutMs >= 0 ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
  if (t.leaving) until = std::min(until, t.leaveBy);
  FlushScreen();
  for (;;) {
    if (!t.shuttingDown) CheckSignals();
    // While ending, neither keys nor signals count (the wake pipe stays
    // readable): only the bound ends the wait.
    pollfd fds[3] = {{fd, events, 0},
                     {t.shuttingDown ? -1 : EndingSignalFd(), POLLIN, 0},
                     {KeysToWatch() ? STDIN_FILENO : -1, POLLIN, 0}};
    const int ready = poll(fds, 3, limited ? MillisecondsUntil(until) : -1);
    if (ready > 0 && fds[0].revents != 0) return WaitOutcome::Ready;
    if (ready > 0 && fds[2].revents != 0) ReadTypedKeys();  // a break ends the program
    if (ready == 0 || (limited && Clock::now() >= until))
      return t.leaving && until == t.leaveBy ? WaitOutcome::CutShort : WaitOutcome::TimedOut;
  }
}

}  // namespace console
