#include "io/standard_output.h"

#include <cerrno>
#include <unistd.h>

#include "io/io_check.h"

StandardOutputText StandardOutput;

namespace {

constexpr std::size_t BlockSize = 65536;
constexpr int DiskFull = 101;

}  // namespace

int StandardOutputErrorNumber(int error) {
  if (error == ENOSPC || error == EDQUOT || error == 0) return DiskFull;
  return error > 0 && error < 256 ? error : 255;
}

void StandardOutputText::Append(char c) {
  if (carriageReturn_ && c != '\n') buffer_ += '\r';
  carriageReturn_ = c == '\r';
  if (!carriageReturn_) buffer_ += c;
}

void StandardOutputText::Write(std::string_view text) {
  IoResult = 0;
  for (const char c : text) Append(c);
  if (buffer_.size() >= BlockSize) WriteOut();
}

void StandardOutputText::Flush() {
  IoResult = 0;
  if (carriageReturn_) buffer_ += '\r';
  carriageReturn_ = false;
  WriteOut();
}

void StandardOutputText::WriteOut() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lastError_ = n < 0 ? errno : ENOSPC;
      IoResult = StandardOutputErrorNumber(lastError_);
      break;
    }
    done += std::size_t(n);
  }
  buffer_.clear();
}
