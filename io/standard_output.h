#pragma once
// Standard output: the documents of a one-shot run (io/document_sink.h),
// the usage and the version.

#include <string_view>

#include "io/io_check.h"

// Writes all of `bytes` to standard output as they stand. A descriptor that
// its opener made non-blocking is waited for while it is full, as a
// blocking one would be.
IoStatus WriteToStandardOutput(std::string_view bytes);
