#include "io/listing_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "console/console.h"
#include "io/io_check.h"
#include "io/spooler.h"

namespace {

constexpr int DiskFull = 101;
constexpr int NotOpenForWriting = 105;
constexpr int SpoolerFailed = 150;
// How often a write that waits on lp looks whether lp has stopped.
constexpr int SpoolerCheckMs = 50;

int ErrorNumber(int error) {
  if (error == ENOSPC || error == EDQUOT) return DiskFull;
  return error > 0 && error < 256 ? error : 255;
}

int SpoolerErrorNumber(int status) { return std::min(SpoolerFailed + status, 255); }

// O_NONBLOCK: a FIFO without a reader is refused instead of hanging the
// program, and a write that would block waits in the console, where a break
// or a signal still ends the program. The descriptor is ours alone.
int OpenForWriting(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
}

}  // namespace

bool ListingStream::OpenFile(const std::string& name) {
  // A NUL would cut the name short and open some other file.
  fd_ = name.find('\0') == std::string::npos ? OpenForWriting(name) : -1;
  toPrinter_ = false;
  used_ = written_ = 0;
  return fd_ >= 0;
}

bool ListingStream::OpenPrinter() {
  Spooler lp;
  if (!StartSpooler(lp)) return false;
  fd_ = lp.input;
  spooler_ = lp.pid;
  toPrinter_ = true;
  used_ = written_ = 0;
  return true;
}

void ListingStream::Write(std::string_view text) {
  IoResult = 0;
  if (fd_ < 0) {
    IoResult = NotOpenForWriting;
    return;
  }
  for (const char c : text) {
    if (used_ == buffer_.size()) {
      WriteOut();
      if (IoResult != 0) return;
    }
    buffer_[used_++] = c;
  }
  if (used_ == buffer_.size()) WriteOut();
}

void ListingStream::Flush() {
  IoResult = 0;
  if (toPrinter_ && fd_ >= 0) WriteOut();
}

void ListingStream::Close() {
  IoResult = 0;
  if (fd_ < 0) return;
  WriteOut();
  int result = IoResult;
  if (::close(fd_) != 0 && result == 0) result = ErrorNumber(errno);
  fd_ = -1;
  // With its input ended, lp prints and exits; a status other than 0 means
  // the text did not reach the queue. On the way out an lp that takes its
  // time is left to finish on its own.
  if (spooler_ >= 0) {
    const int status = ReapSpooler();
    if (result == 0 && status != 0 && status != SpoolerLeftRunning) result = SpoolerErrorNumber(status);
  }
  IoResult = result;
}

// Progress is kept in written_, so that a close from the shutdown hook,
// entered while this write waits, goes on from where it stopped.
void ListingStream::WriteOut() {
  while (written_ < used_) {
    const ssize_t n = ::write(fd_, buffer_.data() + written_, used_ - written_);
    if (n > 0) {
      written_ += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (WaitToWrite()) continue;
      if (IoResult == 0) break;  // on the way out: the rest is given up
    } else {
      // The buffer's content is lost, as a failed write ends the program.
      IoResult = n == 0 ? DiskFull : FailedWriteNumber(errno);
    }
    break;
  }
  used_ = written_ = 0;
}

// True when the stream takes bytes again. False with IoResult set when lp
// stopped (it waits for a terminal it cannot have), or with IoResult 0 when
// the program is on its way out.
bool ListingStream::WaitToWrite() {
  for (;;) {
    switch (console::WaitForDescriptor(fd_, POLLOUT, spooler_ >= 0 ? SpoolerCheckMs : -1)) {
      case console::WaitOutcome::Ready: return true;
      case console::WaitOutcome::CutShort: return false;
      case console::WaitOutcome::TimedOut: break;
    }
    if (SpoolerStopped(spooler_)) {
      IoResult = SpoolerErrorNumber(SpoolerStoppedStatus);
      return false;
    }
  }
}

int ListingStream::FailedWriteNumber(int error) {
  if (error == EPIPE && spooler_ >= 0) return SpoolerErrorNumber(std::max(ReapSpooler(), 0));
  return ErrorNumber(error);
}

int ListingStream::ReapSpooler() {
  const int status = WaitForSpooler(spooler_);
  spooler_ = -1;
  return status;
}
