#pragma once
// Where the listing's bytes go: a file, the printer, standard output in
// one-shot use, or memory in the tests. Each operation gives the IoStatus
// that CheckIo reads (io/io_check.h).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "io/io_check.h"

class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // Takes `bytes`; a sink may hold them until it is full or closed.
  virtual IoStatus Write(std::string_view bytes) = 0;
  // Passes on what it still holds and ends.
  virtual IoStatus Close() = 0;
  // How many bytes a Write takes before the sink next passes bytes on, and
  // may fail there: what is left of its buffer; at least 1.
  virtual std::size_t Room() const = 0;
};

// The file, created (mode 0666 before the umask) or emptied, written 128
// bytes at a time; nullptr when it cannot be opened.
std::unique_ptr<ListingSink> OpenFileSink(const std::string& name);

// lp, which gets every write at once and whose exit status other than 0 is
// a failed close (150 plus the status); nullptr when there is none or it
// refuses at once. Every wait on lp, and on a full pipe or FIFO, also
// watches for a break or a signal (console::WaitForDescriptor); on the way
// out the rest and lp's end are given up after a short bound.
std::unique_ptr<ListingSink> OpenPrinterSink();
