#pragma once
// A real program started by the tests and the benchmarks: its standard
// streams on descriptors the caller chose, read to their end, and its end.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace child_process {

using std::chrono::milliseconds;
// No bound: only the child's end finishes the wait.
inline constexpr milliseconds kNoBound{-1};

struct Plan {
  std::vector<std::string> argv;                        // argv[0]: a path, or a name looked up on our PATH
  std::optional<std::vector<std::string>> environment;  // the whole of it; none: the caller's
  std::string directory;                                // where it runs; "": here
  int input = -1, output = -1, errors = -1;             // its standard streams; -1: /dev/null
  // Run in the child just before the program starts, for what it inherits
  // (a session, signal dispositions, a mask, limits): system calls only.
  std::function<void()> beforeExec;
};

// Forks and starts the program; -1 when the fork fails. Everything the
// child needs is built before the fork, so that it only makes system
// calls. It ends with 126 when it cannot change to its directory and with
// 127 when the program cannot start.
pid_t Start(const Plan& plan);

// A descriptor to read, and where its bytes go (nullptr: nowhere).
struct Stream {
  int fd;
  std::string* into;
};

// Reads the streams as the child writes them until each has ended, calling
// `afterRead` after every read, and closes them. False when `patience`
// passed first.
bool ReadToEnd(std::vector<Stream> streams, milliseconds patience = kNoBound,
               const std::function<void()>& afterRead = {});

// The child's exit code, or 128 plus the signal that ended it; -1 when it
// is no child of ours; nothing while it still runs after `patience` (it is
// left running). `usage`, if given, receives the resources it used.
std::optional<int> WaitForExit(pid_t pid, milliseconds patience = kNoBound, rusage* usage = nullptr);

// Kills a child that may still run, and reaps it.
void Kill(pid_t pid);

}  // namespace child_process
