// talix-keydump: a developer's tool, not part of talix. Shows, for each key
// pressed, the bytes the terminal really sent and the key codes the console
// decodes from them. Ctrl-\ ends it.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/encoding.h"
#include "console/key_decoder.h"
#include "console/process_signals.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_mode.h"

namespace {

void Say(const std::string& text) {
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::perror("write");
}

std::string Hex(const std::string& bytes) {
  std::string text;
  char digits[4];
  for (const char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", unsigned(static_cast<unsigned char>(b)));
    text += digits;
  }
  return text;
}

std::string Codes(const std::string& keys) {
  std::string text;
  for (const char k : keys) text += std::to_string(unsigned(static_cast<unsigned char>(k))) + " ";
  return text;
}

// The bytes of one key press: whatever arrives until the input is silent.
// Empty when the input ended or a signal came.
std::string ReadPress() {
  std::string bytes;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {console::EndingSignalFd(), POLLIN, 0}};
  int wait = -1;
  char byte;
  while (::poll(fds, 2, wait) > 0 && !console::EndingSignalArrived() && ::read(STDIN_FILENO, &byte, 1) == 1) {
    bytes += byte;
    wait = terminal::kEscapeWaitMs;
  }
  return bytes;
}

}  // namespace

int main() {
  const bool utf8 = console::LocaleIsUtf8();
  console::KeyDecoder decoder(utf8);
  terminal::CatchSignals();
  terminal::EnterRawMode();
  Say(std::string("Press keys; Ctrl-\\ ends. UTF-8: ") + (utf8 ? "yes" : "no") + "\r\n");
  for (;;) {
    const std::string bytes = ReadPress();
    if (bytes.empty()) break;
    std::string keys;
    for (const char b : bytes) decoder.Feed(static_cast<unsigned char>(b), keys);
    decoder.Flush(keys);
    Say("bytes " + Hex(bytes) + "-> codes " + Codes(keys) + "\r\n");
    if (bytes.find(char(terminal::kBreakKey)) != std::string::npos) break;
  }
  terminal::RestoreMode();
}
