#pragma once
// A listing sink in memory that can be told to fail: at its Nth write, or at
// its close, with a chosen error number. What it takes goes into a record
// of the test's own, which outlives the sink.

#include <cstddef>
#include <string>
#include <string_view>

#include "io/listing_sink.h"

namespace memsink {

struct Record {
  // The plan.
  int failAtWrite = 0;  // the Write that fails, from 1; 0 for none
  int writeError = 0;
  int closeError = 0;   // what Close gives
  // What happened.
  std::string bytes;    // every byte taken, in order
  int writes = 0;
  bool closed = false;
};

// Takes one byte a write, so that the Nth write is the Nth byte.
class MemorySink final : public ListingSink {
 public:
  explicit MemorySink(Record& record) : record_(record) {}

  IoStatus Write(std::string_view bytes) override {
    if (++record_.writes == record_.failAtWrite) return {record_.writeError};
    record_.bytes += bytes;
    return {};
  }

  IoStatus Close() override {
    record_.closed = true;
    return {record_.closeError};
  }

  std::size_t Room() const override { return 1; }

 private:
  Record& record_;
};

}  // namespace memsink
