#include "io/listing_file.h"


namespace {

constexpr int NotOpenForWriting = 105;

}  // namespace

bool ListingStream::Open(std::unique_ptr<ListingSink> sink) {
  sink_ = std::move(sink);
  return IsOpen();
}

IoStatus ListingStream::Write(std::string_view text) {
  return sink_ ? sink_->Write(text) : IoStatus{NotOpenForWriting};
}

// A close from the shutdown hook may come while a write of this sink waits
// (a signal meanwhile); the sink goes on from where that write stopped.
IoStatus ListingStream::Close() {
  if (!sink_) return {};
  const IoStatus result = sink_->Close();
  sink_.reset();
  return result;
}
