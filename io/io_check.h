#pragma once
// The input/output check behind every write, line read and close on a text
// stream. A stream operation leaves its outcome in IoResult; CheckIo ends the
// program with the run-time error report when it is not 0.

#include <string_view>

// 0 after a successful operation, otherwise the error number 1 to 255.
extern int IoResult;

// The error number of a failed write or close with this errno: 101 for a
// full disk (ENOSPC, EDQUOT), the errno value otherwise (255 past 255).
int ErrorNumberOf(int error);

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

void CheckIo(CodePlace place = CodePlace::Current());

// What a failed check calls with the report and the error number: the
// console's Fail unless replaced (one-shot use has no console). The handler
// must end the process.
using IoFailureHandler = void (*)(std::string_view report, int number);
void SetIoFailureHandler(IoFailureHandler handler);
