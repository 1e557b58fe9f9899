#include "io/listing_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "io/io_check.h"
#include "io/spooler.h"

namespace {

constexpr int DiskFull = 101;
constexpr int NotOpenForWriting = 105;
constexpr int SpoolerFailed = 150;

int ErrorNumber(int error) {
  if (error == ENOSPC || error == EDQUOT) return DiskFull;
  return error > 0 && error < 256 ? error : 255;
}

int SpoolerErrorNumber(int status) { return std::min(SpoolerFailed + status, 255); }

// A write to an lp that has ended, or past the file size limit, must fail
// and be reported, not kill the program with the terminal still raw.
void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// O_NONBLOCK only for the open: a FIFO without a reader is refused instead
// of hanging the program.
int OpenForWriting(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

bool ListingStream::OpenFile(const std::string& name) {
  IgnoreWriteSignals();
  // A NUL would cut the name short and open some other file.
  fd_ = name.find('\0') == std::string::npos ? OpenForWriting(name) : -1;
  toPrinter_ = false;
  used_ = 0;
  return fd_ >= 0;
}

bool ListingStream::OpenPrinter() {
  IgnoreWriteSignals();
  Spooler lp;
  if (!StartSpooler(lp)) return false;
  fd_ = lp.input;
  spooler_ = lp.pid;
  toPrinter_ = true;
  used_ = 0;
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
  // the text did not reach the queue.
  if (spooler_ >= 0) {
    const int status = ReapSpooler();
    if (result == 0 && status != 0) result = SpoolerErrorNumber(status);
  }
  IoResult = result;
}

void ListingStream::WriteOut() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The buffer's content is lost, as a failed write ends the program.
      IoResult = n == 0 ? DiskFull : FailedWriteNumber(errno);
      used_ = 0;
      return;
    }
    done += std::size_t(n);
  }
  used_ = 0;
}

int ListingStream::FailedWriteNumber(int error) {
  if (error == EPIPE && spooler_ >= 0) return SpoolerErrorNumber(ReapSpooler());
  return ErrorNumber(error);
}

int ListingStream::ReapSpooler() {
  const int status = WaitForSpooler(spooler_);
  spooler_ = -1;
  return status;
}
