#pragma once
// The terminal's mode and the signals that end the program: raw mode in one
// place, restored on every way out; signals only leave a flag and a wake-up.

namespace terminal {

// Saves standard input's terminal mode and switches it to raw mode; the
// restore is registered to run at exit as well. Does nothing on a file.
void EnterRawMode();

// Puts back the saved mode. Harmless when nothing was saved, or twice.
void RestoreMode();

// Catches SIGINT, SIGTERM, SIGQUIT and SIGHUP: the handler notes the signal
// and makes WakeFd readable, so that a wait on input ends at once. Also
// gives the terminal back its mode while stopped by SIGTSTP and on a crash.
void CatchSignals();
bool SignalArrived();
int WakeFd();  // -1 until CatchSignals

}  // namespace terminal
