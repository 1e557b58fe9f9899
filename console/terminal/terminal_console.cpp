// The terminal console: console.h over standard input and output, which may
// be a terminal, a pipe or a file.

#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "console/console.h"
#include "console/encoding.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/terminal/terminal_mode.h"

namespace console {

namespace {

constexpr unsigned char kBreakKey = 28;  // Ctrl-\, the terminal's Ctrl-Break
constexpr unsigned char kSuspendKey = 26;  // Ctrl-Z
constexpr int kEscapeWaitMs = 50;        // silence that tells a lone Escape
constexpr std::size_t kMaxPipedLine = 127;
// Writing looks for a typed break this often: polling on every code of a
// long table would nearly halve the speed of the output.
constexpr long kTypeAheadCheckMs = 10;

struct TerminalState {
  bool keyboard = false;  // standard input is a terminal
  bool screen = false;    // standard output is a terminal
  bool escapes = false;   // ...and one whose TERM takes escape sequences
  bool utf8 = false;      // the locale's codeset
  KeyDecoder decoder{false};
  std::string input;  // bytes read and not yet decoded, from inputNext on
  std::size_t inputNext = 0;
  bool inputEnded = false;
  std::string keys;      // decoded keys not yet returned
  bool afterCr = false;  // piped input: an LF right after a CR belongs to it
  long column = 0;       // codes shown since the last carriage return
  bool afterCharacter = false;  // the last code shown was a character, no move
  long lastTypeAheadCheckMs = -kTypeAheadCheckMs;
  LineHistory history;
  ShutdownHook hook = nullptr;
  bool shuttingDown = false;
};

TerminalState t;

[[noreturn]] void ShutDown();

// --- Output -----------------------------------------------------------------

// Writes all bytes; false when standard output is gone.
bool WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

void TrackColumn(std::string_view codes) {
  for (char c : codes) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code == '\r') {
      t.column = 0, t.afterCharacter = false;
    } else if ((code >= 32 && code < 127) || code >= 160) {
      ++t.column, t.afterCharacter = true;
    }
  }
}

bool HasHighCodes(std::string_view codes) {
  return std::any_of(codes.begin(), codes.end(), [](char c) { return c & 0x80; });
}

// Shows codes; losing standard output ends the program like a hang-up.
void Show(std::string_view codes) {
  const bool written = t.utf8 && HasHighCodes(codes)
                           ? WriteBytes(EncodeForTerminal(codes, true))
                           : WriteBytes(codes);
  TrackColumn(codes);
  if (!written && !t.shuttingDown) ShutDown();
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
// lost screen. Entered again from the hook, it only exits.
[[noreturn]] void ShutDown() {
  if (!t.shuttingDown) {
    t.shuttingDown = true;
    Show("^C\r\n");
    if (t.hook) t.hook();
  }
  terminal::RestoreMode();
  std::exit(255);
}

void CheckSignals() {
  if (!t.shuttingDown && terminal::SignalArrived()) ShutDown();
}

// --- Input --------------------------------------------------------------------

// Waits until standard input has something to read (or has ended), at most
// timeoutMs (-1: no limit). A signal ends the program meanwhile.
bool WaitForInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
  for (;;) {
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
    } else if (c == '\n' && t.afterCr) {
      t.afterCr = false;
      continue;
    } else {
      t.afterCr = c == '\r';
      if (c == '\n') c = '\r';  // piped lines end in LF or CR LF: Enter
    }
    t.keys += c;
  }
}

void DecodeByte(int byte) {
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
// ahead is seen at once; from a pipe one byte, as a piped line is read raw.
void DecodeInput() {
  for (int byte = NextInputByte(); byte >= 0; byte = t.keyboard ? NextInputByte() : -1) {
    DecodeByte(byte);
  }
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

// Keys typed while the program writes: read now, so that a break is seen.
void TakeTypeAhead() {
  if (!TypeAheadCheckDue()) return;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (t.inputEnded || poll(&in, 1, 0) <= 0) return;
  ReadInput();
  DecodeInput();
}

// A piped line as it stands up to its LF: control codes stay, a CR before
// the LF goes, at most 127 codes are kept. The end of input ends the program
// when no line is left.
std::string ReadPipedLine() {
  std::string line;
  line.swap(t.keys);  // what a key read left decoded
  CharacterDecoder characters(t.utf8);
  bool anyInput = !line.empty(), heldCr = false;
  auto keep = [&line](std::string_view codes) {
    for (char code : codes)
      if (line.size() < kMaxPipedLine) line += code;
  };
  auto decode = [&characters, &keep](int byte) {
    std::string codes;
    if (byte < 0) characters.Flush(codes);
    else characters.Feed(static_cast<unsigned char>(byte), codes);
    keep(codes);
  };
  for (;;) {
    const int byte = NextInputByte();
    if (byte < 0) {
      if (t.inputEnded) break;
      WaitForInput(-1);
      ReadInput();
      continue;
    }
    const bool lineFeedOfCr = byte == '\n' && t.afterCr;
    t.afterCr = false;
    if (lineFeedOfCr) continue;
    anyInput = true;
    if (byte == '\n') break;
    if (heldCr) keep("\r");
    heldCr = byte == '\r';
    decode(heldCr ? -1 : byte);  // a character cut short by the CR ends before it
  }
  decode(-1);
  if (!anyInput) ShutDown();
  Show(line);
  Show("\r\n");
  return line;
}

const EditorScreen kEditorScreen{Write, CursorLeft};

}  // namespace

void Start() {
  t.keyboard = isatty(STDIN_FILENO);
  t.screen = isatty(STDOUT_FILENO);
  t.escapes = t.screen && TermTakesEscapes();
  t.utf8 = LocaleIsUtf8();
  t.decoder = KeyDecoder(t.utf8);
  // A closed screen, or a screen file at its size limit, is a failed write,
  // not a death that leaves the terminal raw.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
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
  FillKeys();
  const unsigned char key = static_cast<unsigned char>(t.keys.front());
  t.keys.erase(0, 1);
  return key;
}

std::string ReadLine() {
  CheckSignals();
  if (t.keyboard) return EditLine(ReadKey, kEditorScreen, &t.history);
  return ReadPipedLine();
}

void Clear() {
  CheckSignals();
  // Piped keys leave their whole transcript standing, even on a terminal.
  if (!t.escapes || !t.keyboard) return;
  WriteBytes("\x1b[H\x1b[2J");
  t.column = 0, t.afterCharacter = false;
}

void End() {
  terminal::RestoreMode();
  std::exit(0);
}

void Fail(std::string_view report, int code) {
  t.shuttingDown = true;  // no break from here on, and no hook
  Show(report);
  Show("\r\n");
  terminal::RestoreMode();
  if (!t.screen) TellStandardError(report);
  _exit(code);
}

void SetShutdownHook(ShutdownHook hook) { t.hook = hook; }

}  // namespace console
