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

// Waits for lp to end and returns its exit status, 128 plus the signal
// number when a signal ended it.
int WaitForSpooler(pid_t pid);
