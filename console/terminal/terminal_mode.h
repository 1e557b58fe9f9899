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

// Catches every signal whose default action ends the process
// (console::CatchEndingSignals, without SA_RESTART, so that a blocked read
// or write is interrupted). Also gives the terminal back its mode (and the
// screen what is pending) while stopped by SIGTSTP and on a crash.
void CatchSignals();

// Brackets a write the console makes non-blocking: the terminal's open file
// is shared with the shell, so a stop or a crash meanwhile takes the flag
// off for the shell (and a continue puts it back).
void OutputMadeNonBlocking(bool on);

// Whether the program was stopped and continued since the last call.
bool TakeContinued();
// Readable from a continue until TakeContinued; -1 before CatchSignals.
int ContinuedFd();

}  // namespace terminal
