/*
 * Turns console input into key codes and lines; prompts and the bell go through ShowText, so they
 * never reach the listing.
 */
#include "io/keyboard.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "io/echo.h"
#include "io/io_check.h"

bool PausesOn = true;

Char ReadKeyCode() {
  int c = console::ReadKey();
  if (c == 0) c = console::ReadKey();
  return Char(c);
}

void Beep() { ShowText("\a"); }

void ClearScreen() { console::Clear(); }

void ReadLineBuffer(LineBuffer& line) {
  const std::string typed = console::ReadLine();
  const std::size_t n = std::min<std::size_t>(typed.size(), LineCapacity);
  // Blanks all positions first, so nothing of an earlier, longer entry stays behind the new text.
  line = LineBuffer();
  std::copy_n(typed.begin(), n, line.chars.begin());
}

Char AskKey(const CharSet& keys) {
  // Letters in `keys` must be capitals; a lower-case one could never match.
  Char k = UpCaseChar(ReadKeyCode());
  while (!InSet(keys, k)) {
    Beep();
    k = UpCaseChar(ReadKeyCode());
  }
  ShowText(std::string(1, char(k)));
  ShowText("\r\n");
  return k;
}

bool WaitForCR() {
  if (!PausesOn) return true;
  ShowText(" Press CR:");
  Char k = ReadKeyCode();
  while (k != KeyEnter && k != KeyCtrlC) k = ReadKeyCode();
  ShowText("\r\n");
  return k == KeyEnter;
}
