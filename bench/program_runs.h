#pragma once
// Running whole programs for the benchmarks: which binary, its keys on a
// pipe, its screen into a sink, and the few figures the kernel keeps.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_files.h"

namespace bench {

// The program under measurement: $TALIX_BINARY (or $TALIX_WINDOW_BINARY),
// else the one built beside the benchmarks.
std::string TalixBinary();
std::string TalixWindowBinary();

// Starts argv with standard input from a pipe holding `keys` (closed after
// them) and standard output and error to `outFd`; -1 on failure.
pid_t SpawnWithKeys(const std::vector<std::string>& argv, std::string_view keys, int outFd);

// Waits for the child; its exit code, 128 plus the signal that ended it,
// or -1 when it is no child.
int WaitExit(pid_t pid);

// Runs argv on `keys` and returns all it wrote, "" when it failed.
std::string RunCaptured(const std::vector<std::string>& argv, std::string_view keys);

// The write system calls a live process has made (/proc/PID/io, syscw).
long WriteCalls(pid_t pid);

using TempDir = testfiles::ScratchDirectory;

}  // namespace bench
