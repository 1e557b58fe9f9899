#include "io/standard_output.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "io/io_check.h"

namespace {

constexpr std::size_t BlockSize = 65536;

int lastError = 0;

class StandardOutputText final : public ListingSink {
 public:
  int Write(std::string_view text) override {
    for (const char c : text) Append(c);
    return buffer_.size() >= BlockSize ? WriteOut() : 0;
  }

  // Everything held goes, a carriage return still waiting for its line
  // feed included.
  int Close() override {
    if (carriageReturn_) buffer_ += '\r';
    carriageReturn_ = false;
    return WriteOut();
  }

  std::size_t Room() const override { return BlockSize; }

 private:
  void Append(char c) {
    if (carriageReturn_ && c != '\n') buffer_ += '\r';
    carriageReturn_ = c == '\r';
    if (!carriageReturn_) buffer_ += c;
  }

  int WriteOut() {
    std::size_t done = 0;
    int result = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        lastError = n < 0 ? errno : ENOSPC;
        result = ErrorNumberOf(lastError);
        break;
      }
      done += std::size_t(n);
    }
    buffer_.clear();
    return result;
  }

  std::string buffer_;
  bool carriageReturn_ = false;  // a 13 held back: it goes if no 10 follows
};

}  // namespace

std::unique_ptr<ListingSink> StandardOutputSink() { return std::make_unique<StandardOutputText>(); }

int StandardOutputError() { return lastError; }
