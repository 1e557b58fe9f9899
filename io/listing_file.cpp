#include "io/listing_file.h"

#include "io/io_check.h"

namespace {

constexpr int NotOpenForWriting = 105;

}  // namespace

bool ListingStream::Open(std::unique_ptr<ListingSink> sink) {
  sink_ = std::move(sink);
  return IsOpen();
}

void ListingStream::Write(std::string_view text) {
  IoResult = sink_ ? sink_->Write(text) : NotOpenForWriting;
}

// A close from the shutdown hook may come while a write of this sink waits
// (a signal meanwhile); the sink goes on from where that write stopped.
void ListingStream::Close() {
  IoResult = 0;
  if (!sink_) return;
  const int result = sink_->Close();
  sink_.reset();
  IoResult = result;
}
