#pragma once
// The input/output check behind every write, line read and close on a text
// stream. A stream operation leaves its outcome in IoResult; CheckIo ends the
// program with the run-time error report when it is not 0.

#include <source_location>

// 0 after a successful operation, otherwise the error number 1 to 255.
extern int IoResult;

void CheckIo(std::source_location place = std::source_location::current());
