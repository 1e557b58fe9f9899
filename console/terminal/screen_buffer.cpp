#include "console/terminal/screen_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace terminal {

namespace {

char data[kScreenBufferSize];
// The pending bytes are data[sent, filled). A handler reads both and
// advances `sent`; the console appends first and counts the bytes after.
volatile std::sig_atomic_t filled = 0;
volatile std::sig_atomic_t sent = 0;
volatile std::sig_atomic_t flushing = 0;

// Empties the buffer; `filled` first, so that a handler never sees bytes
// already sent as pending.
void Reset() {
  filled = 0;
  sent = 0;
}

}  // namespace

std::size_t ScreenRoom() { return kScreenBufferSize - std::size_t(filled); }

void ScreenAppend(std::string_view bytes) {
  if (sent == filled) Reset();
  std::memcpy(data + filled, bytes.data(), bytes.size());
  filled = filled + std::sig_atomic_t(bytes.size());
}

std::string_view ScreenPending() { return {data + sent, std::size_t(filled - sent)}; }

void ScreenConsumed(std::size_t count) {
  sent = sent + std::sig_atomic_t(count);
  if (sent == filled) Reset();
}

void ScreenDrop() { Reset(); }

void ScreenFlushing(bool on) { flushing = on; }

void FlushScreenFromHandler() {
  const int savedErrno = errno;
  const std::sig_atomic_t from = sent, to = filled;
  if (!flushing && to > from) {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = write(STDOUT_FILENO, data + from, std::size_t(to - from));
    if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
    if (n > 0) sent = from + std::sig_atomic_t(n);
  }
  errno = savedErrno;
}

}  // namespace terminal
