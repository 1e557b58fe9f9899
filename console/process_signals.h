#pragma once
// The dispositions the whole process runs with, whichever console it has.

#include <csignal>
#include <vector>

namespace console {

// A write to a pipe without a reader (the screen, lp) or past the file size
// limit fails and is reported instead of killing the program; SIGCHLD is at
// its default, so that lp's status can be waited for even where the parent
// left it ignored (which would make the kernel reap lp unseen).
void SetProcessSignals();

// Every signal whose default action ends the process, but for the crashes
// (SIGSEGV and the like, which keep their default course).
std::vector<int> EndingSignals();

// Catches each of EndingSignals() that is at its default and unblocks it: a
// signal inherited as ignored stays so (nohup, a script's background job), a
// mask inherited from the parent must not keep one away. The handler notes
// the signal and makes EndingSignalFd readable, so that a poll or the GTK
// loop wakes at once. Without `restart`, a read or write blocked when one
// arrives returns EINTR.
void CatchEndingSignals(bool restart);
bool EndingSignalArrived();
int EndingSignalFd();  // -1 until CatchEndingSignals, or without a pipe

// Installs `action` for `signal` if it is at its default (not ignored, no
// sanitizer's handler), and unblocks it.
void CatchIfDefault(int signal, const struct sigaction& action);

}  // namespace console
