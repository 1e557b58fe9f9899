#pragma once
// ListingFile: the listing's text output stream over a POSIX file
// descriptor. Every operation leaves its outcome in IoResult.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class ListingStream {
 public:
  // Creates the file or empties it; false when it cannot be opened.
  bool OpenFile(const std::string& name);
  // The printer: characters go to it as soon as they are flushed.
  bool OpenPrinter();
  bool IsOpen() const { return fd_ >= 0; }

  // Writing while not open fails with 105.
  void Write(std::string_view text);
  // A file keeps its text in the 128-byte buffer until it is full; the
  // printer gets it at once.
  void Flush();
  // Writes out the buffer and closes.
  void Close();

 private:
  void WriteOut();

  int fd_ = -1;
  bool toPrinter_ = false;
  std::array<char, 128> buffer_{};
  std::size_t used_ = 0;
};
