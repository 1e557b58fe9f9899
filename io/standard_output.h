#pragma once
// Standard output as the listing of a one-shot run: a Unix text in the
// user's encoding, so the program's CR LF line ends become LF and its codes
// are encoded as for the terminal; written in large blocks.

#include <memory>
#include <string_view>

#include "io/io_check.h"
#include "io/listing_sink.h"

// The sink; its failed writes give 101 for a full disk (ENOSPC, EDQUOT, a
// write that stored nothing), otherwise the errno value, with the errno.
std::unique_ptr<ListingSink> StandardOutputSink();

// Writes all of `bytes` to standard output as they stand. A descriptor that
// its opener made non-blocking is waited for while it is full, as a
// blocking one would be.
IoStatus WriteToStandardOutput(std::string_view bytes);
