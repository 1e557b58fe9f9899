#pragma once
// ListingFile: the listing's text output stream over a POSIX file
// descriptor. Every operation leaves its outcome in IoResult: 0, or 101 for
// a full disk (a short write, ENOSPC, EDQUOT), 105 for a write while not
// open, 150 plus lp's exit status (at most 255) for a failed printer, or
// the errno value.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class ListingStream {
 public:
  // Creates the file (mode 0666 before the umask) or empties it; false when
  // it cannot be opened.
  bool OpenFile(const std::string& name);
  // Starts lp; false when there is none or it refuses at once.
  bool OpenPrinter();

  // Writing while not open fails with 105.
  void Write(std::string_view text);
  // A file keeps its text in the 128-byte buffer until it is full; the
  // printer gets it at once.
  void Flush();
  // How many bytes a Write takes before it next writes out the buffer (and
  // may fail there); at least 1. The printer writes out every Write.
  std::size_t Room() const { return fd_ < 0 || toPrinter_ ? 1 : buffer_.size() - used_; }
  // Writes out the buffer and closes; for the printer, ends lp's input and
  // waits for it: an exit status other than 0 is a failed close.
  void Close();

 private:
  void WriteOut();
  int FailedWriteNumber(int error);
  int ReapSpooler();  // lp's exit status

  int fd_ = -1;
  bool toPrinter_ = false;
  pid_t spooler_ = -1;  // lp, until it is reaped
  std::array<char, 128> buffer_{};
  std::size_t used_ = 0;
};
