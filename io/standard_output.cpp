#include "io/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "console/encoding.h"

namespace {

constexpr std::size_t BlockSize = 65536;

class StandardOutputText final : public ListingSink {
 public:
  IoStatus Write(std::string_view text) override {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      Append(console::EncodeForTerminal(text, Utf8()));
    else
      Append(text);
    return buffer_.size() >= BlockSize ? WriteOut() : IoStatus{};
  }

  // Everything held goes, a carriage return still waiting for its line
  // feed included.
  IoStatus Close() override {
    if (carriageReturn_) buffer_ += '\r';
    carriageReturn_ = false;
    return WriteOut();
  }

  std::size_t Room() const override { return buffer_.size() < BlockSize ? BlockSize - buffer_.size() : 1; }

 private:
  // Each CR LF becomes LF; a CR at the end waits for what follows it.
  void Append(std::string_view text) {
    if (text.empty()) return;
    if (carriageReturn_ && text.front() != '\n') buffer_ += '\r';
    carriageReturn_ = false;
    for (;;) {
      const void* found = std::memchr(text.data(), '\r', text.size());
      if (!found) break;
      const std::size_t cr = std::size_t(static_cast<const char*>(found) - text.data());
      buffer_.append(text.data(), cr);
      if (cr + 1 == text.size()) {
        carriageReturn_ = true;
        return;
      }
      if (text[cr + 1] != '\n') buffer_ += '\r';
      text.remove_prefix(cr + 1);
    }
    buffer_.append(text);
  }

  IoStatus WriteOut() {
    const IoStatus status = WriteToStandardOutput(buffer_);
    buffer_.clear();
    return status;
  }

  // The locale, asked at the first code that needs it.
  bool Utf8() {
    if (!utf8_) utf8_ = console::LocaleIsUtf8();
    return *utf8_;
  }

  std::optional<bool> utf8_;
  std::string buffer_;
  bool carriageReturn_ = false;  // a 13 held back: it goes if no 10 follows
};

// Until standard output takes bytes again; false when the wait failed.
bool WaitForRoom() {
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  for (;;) {
    if (::poll(&out, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::unique_ptr<ListingSink> StandardOutputSink() { return std::make_unique<StandardOutputText>(); }

IoStatus WriteToStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(std::size_t(n));
    } else if (n == 0) {
      return FailedWith(ENOSPC);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitForRoom()) return FailedWith(errno);
    } else if (errno != EINTR) {
      return FailedWith(errno);
    }
  }
  return {};
}
