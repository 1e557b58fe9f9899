// The listing's sinks over a file descriptor: a file and lp's pipe.

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

#include "console/console.h"
#include "io/io_check.h"
#include "io/listing_sink.h"
#include "io/spooler.h"

namespace {

constexpr int SpoolerFailed = 150;
// How often a write that waits on lp looks whether lp has stopped.
constexpr int SpoolerCheckMs = 50;

IoStatus SpoolerFailure(int status) { return {std::min(SpoolerFailed + status, 255)}; }

// O_NONBLOCK: a FIFO without a reader is refused instead of hanging the
// program, and a write that would block waits in the console, where a break
// or a signal still ends the program. The descriptor is ours alone.
int OpenForWriting(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
}

// Bytes passed on to a non-blocking descriptor, with lp behind it or not.
class Descriptor {
 public:
  Descriptor(int fd, pid_t spooler) : fd_(fd), spooler_(spooler) {}

  // Passes on bytes[from...]; `from` is kept up to date, so that a close
  // from the shutdown hook, entered while this waits, goes on from there.
  // Succeeds also when the program, on its way out, gives the rest up.
  IoStatus PassOn(std::string_view bytes, std::size_t& from) {
    while (from < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + from, bytes.size() - from);
      if (n > 0) {
        from += std::size_t(n);
      } else if (n < 0 && errno == EAGAIN) {
        if (const std::optional<IoStatus> stop = WaitToWrite()) return *stop;
      } else if (n == 0 || errno != EINTR) {
        return FailedWrite(n == 0 ? ENOSPC : errno);
      }
    }
    return {};
  }

  // Closes; for lp, waits for its end: an exit status other than 0 is a
  // failed close. On the way out an lp that takes its time is left to
  // finish on its own. A close from the shutdown hook while this one waits
  // for lp finds nothing more to do.
  IoStatus Close() {
    if (fd_ < 0) return {};
    IoStatus result = ::close(fd_) == 0 ? IoStatus{} : FailedWith(errno);
    fd_ = -1;
    if (spooler_ >= 0) {
      const int status = ReapSpooler();
      if (!result.Failed() && status != 0 && status != SpoolerLeftRunning) result = SpoolerFailure(status);
    }
    return result;
  }

 private:
  // Nothing when the descriptor takes bytes again; the end of the write
  // otherwise: a failure when lp stopped (it waits for a terminal it cannot
  // have), success when the program is on its way out.
  std::optional<IoStatus> WaitToWrite() {
    for (;;) {
      switch (console::WaitForDescriptor(fd_, POLLOUT, spooler_ >= 0 ? SpoolerCheckMs : -1)) {
        case console::WaitOutcome::Ready: return std::nullopt;
        case console::WaitOutcome::CutShort: return IoStatus{};
        case console::WaitOutcome::TimedOut: break;
      }
      if (SpoolerStopped(spooler_)) return SpoolerFailure(SpoolerStoppedStatus);
    }
  }

  IoStatus FailedWrite(int error) {
    if (error == EPIPE && spooler_ >= 0) return SpoolerFailure(std::max(ReapSpooler(), 0));
    return FailedWith(error);
  }

  int ReapSpooler() {
    const int status = WaitForSpooler(spooler_);
    spooler_ = -1;
    return status;
  }

  int fd_;
  pid_t spooler_;  // lp, until it is reaped
};

// A file gets its bytes through a buffer of 128, passed on when full and at
// the close; a failed write loses what the buffer held.
class FileSink final : public ListingSink {
 public:
  explicit FileSink(int fd) : out_(fd, -1) {}

  IoStatus Write(std::string_view bytes) override {
    for (const char c : bytes) {
      buffer_[used_++] = c;
      if (used_ == buffer_.size())
        if (const IoStatus status = WriteOut(); status.Failed()) return status;
    }
    return {};
  }

  IoStatus Close() override {
    const IoStatus written = WriteOut();
    const IoStatus closed = out_.Close();
    return written.Failed() ? written : closed;
  }

  std::size_t Room() const override { return buffer_.size() - used_; }

 private:
  IoStatus WriteOut() {
    const IoStatus status = out_.PassOn({buffer_.data(), used_}, written_);
    used_ = written_ = 0;
    return status;
  }

  Descriptor out_;
  std::array<char, 128> buffer_{};
  std::size_t used_ = 0;
  std::size_t written_ = 0;  // of used_, by a write under way
};

// The printer gets every write at once.
class PrinterSink final : public ListingSink {
 public:
  explicit PrinterSink(const Spooler& lp) : out_(lp.input, lp.pid) {}

  IoStatus Write(std::string_view bytes) override {
    pending_ = bytes;
    written_ = 0;
    const IoStatus status = out_.PassOn(pending_, written_);
    pending_ = {};
    return status;
  }

  IoStatus Close() override {
    const IoStatus written = out_.PassOn(pending_, written_);  // a write cut short by the hook
    pending_ = {};
    const IoStatus closed = out_.Close();
    return written.Failed() ? written : closed;
  }

  std::size_t Room() const override { return 1; }

 private:
  Descriptor out_;
  std::string_view pending_;  // a write under way
  std::size_t written_ = 0;
};

}  // namespace

std::unique_ptr<ListingSink> OpenFileSink(const std::string& name) {
  // A NUL would cut the name short and open some other file.
  const int fd = name.find('\0') == std::string::npos ? OpenForWriting(name) : -1;
  if (fd < 0) return nullptr;
  return std::make_unique<FileSink>(fd);
}

std::unique_ptr<ListingSink> OpenPrinterSink() {
  Spooler lp;
  if (!StartSpooler(lp)) return nullptr;
  return std::make_unique<PrinterSink>(lp);
}
