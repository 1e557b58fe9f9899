#pragma once
// The command line of both programs: no arguments runs the interactive
// program; options give the usage, the version, or a one-shot run.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/one_shot.h"

// What tells the two builds apart on their command line.
struct ProgramInfo {
  std::string_view name;     // "talix" or "talix-window", for every message
  std::string_view summary;  // the usage text's one line about the program
};

// What the arguments ask for: the interactive program, the usage, the
// version, a one-shot run (`request`), or nothing but the usage error
// `complaint`.
struct CommandLine {
  enum class Asks : std::uint8_t { Interactive, Usage, Version, OneShot, Refused };
  Asks asks;
  OneShotRequest request;
  std::string complaint;
};

CommandLine ParseCommandLine(const ProgramInfo& program, int argc, char** argv);

// Parses the arguments before anything touches the console, then runs what
// they ask for. Returns the exit status, unless the run ends the process.
int RunCommandLine(const ProgramInfo& program, int argc, char** argv);
