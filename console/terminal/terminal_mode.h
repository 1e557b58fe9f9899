#pragma once
// The terminal's mode and the signals that end the program: raw mode in one
// place, restored on every way out; signals only leave a flag and a wake-up.

namespace terminal {

// Saves standard input's terminal mode and switches it to raw mode; the
// restore is registered to run at exit as well. Does nothing on a file; a
// terminal that refuses raw mode is reported on standard error and the
// program goes on in the terminal's own mode.
void EnterRawMode();

// Puts back the saved mode. Harmless when nothing was saved, or twice.
void RestoreMode();

// Catches every signal whose default action ends the process (SIGINT,
// SIGTERM, SIGQUIT, SIGHUP, the user, timer and real-time signals and the
// like), except those inherited as ignored, and unblocks them: the handler
// notes the signal and makes WakeFd readable, and interrupts a blocked read
// or write. Also gives the terminal back its mode (and the screen what is
// pending) while stopped by SIGTSTP and on a crash.
void CatchSignals();
bool SignalArrived();
int WakeFd();  // -1 until CatchSignals

}  // namespace terminal
