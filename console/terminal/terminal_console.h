#pragma once
// The terminal console: console.h over a Device, which may be a terminal, a
// pipe or a file on either side. One console is current at a time; the
// program's is over the POSIX device, the tests' over devices of their own.

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/piped_input.h"
#include "console/terminal/device.h"
#include "console/way_out.h"

namespace terminal {

class TerminalConsole {
 public:
  // Binds the console to `device` and makes it the current one; the screen
  // buffer starts empty.
  explicit TerminalConsole(Device& device);
  ~TerminalConsole();
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // As console.h says of the functions of the same names.
  void Start();
  void Write(std::string_view text);
  int ReadKey();
  std::string ReadLine();
  void Clear();
  [[noreturn]] void End();
  [[noreturn]] void Fail(std::string_view report, int code);
  void SetShutdownHook(console::ShutdownHook hook) { hook_ = hook; }
  console::WaitOutcome WaitForDescriptor(int fd, short events, int timeoutMs);

 private:
  // Output.
  bool SendPending();
  void FlushScreen();
  void FlushWhileLeaving();
  void WaitForScreen();
  bool KeysToWatch() const;
  void WriteBytes(std::string_view bytes);
  void Show(std::string_view codes);
  void TrackColumn(std::string_view codes);
  void TrackRow(std::string_view codes);
  void CursorLeft(int columns);
  void ShowRowAgainIfContinued();
  // Ending.
  [[noreturn]] void ShutDown();
  void CheckSignals();
  // Input.
  bool WaitForInput(int timeoutMs);
  void ReadInput();
  void Accept(const std::string& codes);
  void DecodeInput();
  void FlushDecoders();
  bool HasInput() const;
  void FillKeys();
  void ReadTypedKeys();
  void TakeTypeAhead();
  int NextPipedItem();
  std::string ReadPipedLine();

  static int ReadKeyOfCurrent();
  static void WriteToCurrent(std::string_view codes);
  static void CursorLeftOfCurrent(int columns);

  Device& device_;
  bool keyboard_ = false;  // standard input is a terminal
  bool screen_ = false;    // standard output is a terminal
  bool escapes_ = false;   // ...and one that takes escape sequences
  console::KeyDecoder decoder_{false};  // keys; for piped input over its codes
  bool decoderUtf8Known_ = false;
  std::string input_;  // keyboard bytes read and not yet decoded, from inputNext_ on
  std::size_t inputNext_ = 0;
  console::PipedInput piped_;
  bool inputEnded_ = false;
  std::string keys_;  // decoded keys not yet returned
  long column_ = 0;   // codes shown since the last carriage return
  bool afterCharacter_ = false;  // the last code shown was a character, no move
  std::string row_;              // the codes shown since the last line feed,
  std::size_t rowCursor_ = 0;    // ...and the cursor's place among them
  std::chrono::steady_clock::time_point lastTypeAheadCheck_{};
  console::LineHistory history_;
  console::ShutdownHook hook_ = nullptr;
  console::WayOut way_;
};

}  // namespace terminal
