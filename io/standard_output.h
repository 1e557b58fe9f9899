#pragma once
// Standard output as the listing of a one-shot run: a Unix text, so the
// program's CR LF line ends become LF; written in large blocks.

#include <memory>

#include "io/listing_sink.h"

// The sink; its failed writes give 101 for a full disk (ENOSPC, EDQUOT, a
// write that stored nothing), otherwise the errno value.
std::unique_ptr<ListingSink> StandardOutputSink();

// The errno of the last failed write to standard output, for the message
// about it.
int StandardOutputError();
