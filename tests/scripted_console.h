#pragma once
// A console for in-process tests: keys come from a script, every byte written
// is recorded, and the end of the program is thrown as ScriptEnded.

#include <string>
#include <string_view>

namespace script {

// What the scripted console records for a cleared screen.
inline constexpr std::string_view ClearMark = "[CLEAR]";

struct ScriptEnded {
  int code;
};

// Keys for the next run: menu keys are single characters, a line ends in
// "\r". When they run out the console ends the program like a hang-up (255).
void SetKeys(std::string keys);

// Every byte written since the last SetKeys, with ClearMark for each clear.
const std::string& Screen();
// The run-time error report shown by Fail, if any.
const std::string& FailReport();

// Runs the whole program on `keys`; returns its exit code.
int RunProgram(std::string keys);

}  // namespace script
