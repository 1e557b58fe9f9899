#pragma once
// ListingFile: the listing's text output stream over a sink
// (io/listing_sink.h). Every operation gives its IoStatus: 101 for a full
// disk (a short write, ENOSPC, EDQUOT), 105 for a write while not open, 150
// plus lp's exit status (at most 255) for a failed printer, or the errno
// value.

#include <cstddef>
#include <memory>
#include <string_view>

#include "io/io_check.h"
#include "io/listing_sink.h"

class ListingStream {
 public:
  // Binds the stream to `sink`, an open one; false for none.
  bool Open(std::unique_ptr<ListingSink> sink);
  bool IsOpen() const { return sink_ != nullptr; }

  // Writing while not open fails with 105.
  IoStatus Write(std::string_view text);
  // Passes on what the sink holds and closes it; nothing to do when not open.
  IoStatus Close();
  // How many bytes a Write takes before it may fail; at least 1.
  std::size_t Room() const { return sink_ ? sink_->Room() : 1; }

 private:
  std::unique_ptr<ListingSink> sink_;
};
