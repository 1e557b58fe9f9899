#pragma once
// The input/output check behind every write, line read and close on a text
// stream. A stream operation leaves its outcome in IoResult; CheckIo ends the
// program with the run-time error report when it is not 0.

#include <cstdint>
#include <source_location>
#include <string>

// 0 after a successful operation, otherwise the error number 1 to 255.
extern int IoResult;

void CheckIo(std::source_location place = std::source_location::current());

// "Runtime error NNN at FFFF:LLLL.": FFFF names the source file, LLLL its line.
std::string RuntimeErrorReport(int number, std::source_location place);

// A fixed 16-bit number for a source file, from its base name.
std::uint16_t SourceFileNumber(const char* path);
