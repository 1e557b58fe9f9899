#pragma once
// Keyboard and line input, the bell, clearing the screen, and the two
// dialogue steps built on them: one-key menus and the " Press CR:" pause.

#include "io/chars.h"

constexpr Char KeyEnter = 13;
constexpr Char KeyCtrlC = 3;

// One key without echo; an extended key (0, then a second code) comes as its
// second code alone.
Char ReadKeyCode();

void Beep();
void ClearScreen();

// Reads one edited line into `line`, blank-filled to position 127; any rest
// of a longer line is dropped.
void ReadLineBuffer(LineBuffer& line);

// Reads keys until one, upper-cased, is in `keys`; rings the bell for each
// other key; echoes the accepted key and a line end.
Char AskKey(const CharSet& keys);

// Shows " Press CR:" and waits for Enter or Ctrl-C: true to go on (Enter),
// false to stop (Ctrl-C). With PausesOn false (one-shot use) it returns at
// once, as after Enter.
bool WaitForCR();
extern bool PausesOn;
