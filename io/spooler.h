#pragma once
// The printer: the system's default print queue through the lp command, the
// one process the program starts.

#include <sys/types.h>

struct Spooler {
  int input = -1;  // the write end of lp's standard input
  pid_t pid = -1;
};

// Starts lp from PATH, directly, with its standard input a pipe and its
// output and errors going to /dev/null, and gives it a moment to refuse.
// False when it cannot be started or has already ended by then (it is
// reaped); nothing is left open in that case.
bool StartSpooler(Spooler& spooler);

// The status of an lp that stopped (it reads the terminal from its own
// process group, for a password say): it will not end by itself.
inline constexpr int SpoolerStoppedStatus = 255;
// lp was still running when the program, on its way out, stopped waiting.
inline constexpr int SpoolerLeftRunning = -1;

// Waits for lp to end and returns its exit status, 128 plus the signal
// number when a signal ended it, or SpoolerStoppedStatus. The wait watches
// the console (a break or a signal ends the program meanwhile), and after a
// second says on the screen, on a line of its own, that it waits for the
// spooler and that the break key leaves; on the way out it gives up after a
// short bound with SpoolerLeftRunning.
int WaitForSpooler(pid_t pid);

// Whether lp has stopped; false also for pid -1 and an lp still running.
bool SpoolerStopped(pid_t pid);
