#pragma once
// The dispositions the whole process runs with, whichever console it has.

namespace console {

// A write to a pipe without a reader (the screen, lp) or past the file size
// limit fails and is reported instead of killing the program; SIGCHLD is at
// its default, so that lp's status can be waited for even where the parent
// left it ignored (which would make the kernel reap lp unseen).
void SetProcessSignals();

}  // namespace console
