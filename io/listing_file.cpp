#include "io/listing_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "io/io_check.h"

namespace {

constexpr int DiskFull = 101;
constexpr int NotOpenForWriting = 105;

int WriteErrorNumber(int error) {
  if (error == ENOSPC || error == EDQUOT) return DiskFull;
  return error > 0 && error < 256 ? error : 255;
}

}  // namespace

bool ListingStream::OpenFile(const std::string& name) {
  fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  toPrinter_ = false;
  used_ = 0;
  return fd_ >= 0;
}

bool ListingStream::OpenPrinter() { return false; }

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
  if (toPrinter_ && fd_ >= 0) WriteOut();
}

void ListingStream::Close() {
  IoResult = 0;
  if (fd_ < 0) return;
  WriteOut();
  const int written = IoResult;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (written == 0 && closed != 0) IoResult = WriteErrorNumber(errno);
}

void ListingStream::WriteOut() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The buffer's content is lost, as a failed write ends the program.
      IoResult = n == 0 ? DiskFull : WriteErrorNumber(errno);
      used_ = 0;
      return;
    }
    done += std::size_t(n);
  }
  used_ = 0;
}
