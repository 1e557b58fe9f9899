#pragma once
// The input/output check behind every write and close on the listing's
// stream: CheckIo ends the program with the run-time error report when the
// operation failed. (The console's writes and reads do not fail; its ways
// out are its own.)

#include <functional>
#include <string_view>

// What an operation on a text stream gave: Number 0 after success,
// otherwise the run-time error number 1 to 255, with the errno behind it
// where the system gave one (0 for 105 and for the spooler's 150 and up).
struct IoStatus {
  int Number = 0;
  int Errno = 0;

  bool Failed() const { return Number != 0; }
};

// The error number of a failed write or close with this errno: 101 for a
// full disk (ENOSPC, EDQUOT), the errno value otherwise (255 past 255).
int ErrorNumberOf(int error);

// The status of a failed write or close with this errno.
inline IoStatus FailedWith(int error) { return {ErrorNumberOf(error), error}; }

// The place in the source of a check, for the report. Taken from the compiler
// builtins, which every compiler we build with has, where std::source_location
// is missing from some (clang 14 over libstdc++ 12, the fuzzing build).
struct CodePlace {
  const char* file;
  unsigned line;

  static constexpr CodePlace Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

void CheckIo(IoStatus status, CodePlace place = CodePlace::Current());

// What a failed check calls with the report and the status: the console's
// Fail unless replaced (one-shot use has no console). The handler must end
// the process.
using IoFailureHandler = std::function<void(std::string_view report, IoStatus status)>;
void SetIoFailureHandler(IoFailureHandler handler);
