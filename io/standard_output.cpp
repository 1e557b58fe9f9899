#include "io/standard_output.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "console/encoding.h"
#include "io/document_sink.h"

namespace {

constexpr std::size_t BlockSize = 65536;

// A reader that has gone ends a filter without a word, as SIGPIPE's default
// would have ended it at the write.
[[noreturn]] void EndAsSigpipeDoes() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

// A code above 127 in `text`, looked for eight at a time: documents are
// mostly ASCII and many megabytes long.
bool BeyondAscii(std::string_view text) {
  constexpr std::uint64_t HighBits = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & HighBits) return true;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  return false;
}

class StandardOutputText final : public DocumentSink {
 public:
  // SIGPIPE left ignored by the caller stays so: the closed pipe is then a
  // failed write like any other, as it is for every filter.
  explicit StandardOutputText(std::string_view program) : program_(program) {
    struct sigaction inherited {};
    sigaction(SIGPIPE, nullptr, &inherited);
    pipeIgnored_ = inherited.sa_handler == SIG_IGN;
    buffer_.reserve(BlockSize + BlockSize / 4);
  }
  ~StandardOutputText() override { Flush(); }

  void Write(std::string_view text) override {
    if (!BeyondAscii(text)) return Take(text);
    const std::string encoded = console::EncodeForTerminal(text, Utf8());
    Take(encoded);
  }

  // Allocates nothing: it also runs when memory has run out.
  void Flush() override {
    const IoStatus status = WriteToStandardOutput(buffer_);
    buffer_.clear();
    Check(status);
  }

 private:
  // A block as large as the buffer goes out as it stands, without a copy.
  void Take(std::string_view bytes) {
    if (bytes.size() < BlockSize) {
      buffer_ += bytes;
      if (buffer_.size() >= BlockSize) Flush();
      return;
    }
    Flush();
    Check(WriteToStandardOutput(bytes));
  }

  void Check(IoStatus status) {
    if (!status.Failed()) return;
    if (status.Errno == EPIPE && !pipeIgnored_) EndAsSigpipeDoes();
    std::fprintf(stderr, "%s: standard output: %s\n", program_.c_str(), std::strerror(status.Errno));
    std::_Exit(status.Number);
  }

  // The locale, asked at the first code that needs it.
  bool Utf8() {
    if (!utf8_) utf8_ = console::LocaleIsUtf8();
    return *utf8_;
  }

  std::string program_;
  bool pipeIgnored_ = false;
  std::optional<bool> utf8_;
  std::string buffer_;
};

// Messages: held until flushed, so that each goes in one write.
class StandardErrorText final : public DocumentSink {
 public:
  ~StandardErrorText() override { Flush(); }
  void Write(std::string_view text) override { text_ += text; }
  void Flush() override {
    const std::string bytes = BeyondAscii(text_) ? console::EncodeForTerminal(text_, console::LocaleIsUtf8()) : text_;
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
    text_.clear();
  }

 private:
  std::string text_;
};

DocumentSink* keptSink = nullptr;
std::string keptProgram;

// What was worked goes out; then the run ends with its own status.
void EndOutOfMemory() {
  if (keptSink) keptSink->Flush();
  std::fprintf(stderr, "%s: out of memory\n", keptProgram.c_str());
  std::_Exit(ErrorNumberOf(ENOMEM));
}

// Until standard output takes bytes again; false when the wait failed.
bool WaitForRoom() {
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  for (;;) {
    if (::poll(&out, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::unique_ptr<DocumentSink> StandardOutputDocument(std::string_view program) {
  return std::make_unique<StandardOutputText>(program);
}

std::unique_ptr<DocumentSink> StandardErrorDocument() { return std::make_unique<StandardErrorText>(); }

void EndOnOutOfMemory(DocumentSink* sink, std::string_view program) {
  keptSink = sink;
  keptProgram = program;
  std::set_new_handler(sink ? EndOutOfMemory : nullptr);
}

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
