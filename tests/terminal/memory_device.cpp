/*
 * Plays the terminal for the console under test. Read, Write and Wait each count one step before
 * anything else, so input and signals can be set to arrive at an exact call. The fields set by the
 * test then decide the outcome, and a call that could never end throws a logic_error instead of
 * hanging.
 */
#include "memory_device.h"

#include <stdexcept>

namespace terminal_test {

void MemoryDevice::Step() {
  // The count is at least 1 here, so 0 and -1 never match. Once set, the signal stays.
  if (++steps_ == signalAtStep) signal_ = true;
}

ssize_t MemoryDevice::Read(char* buffer, std::size_t size) {
  Step();
  if (input.empty() || !InputCame()) {
    if (inputEnds && InputCame()) return 0;
    errno = EAGAIN;
    return -1;
  }
  std::string& piece = input.front();
  const std::size_t n = std::min(size, piece.size());
  piece.copy(buffer, n);
  // A short read keeps the rest: "abc" read with size 2 gives "ab", and "c" stays in front for the
  // next call.
  piece.erase(0, n);
  if (piece.empty()) input.pop_front();
  return ssize_t(n);
}

ssize_t MemoryDevice::Write(std::string_view bytes, bool nonBlocking) {
  Step();
  ++writes;
  if (failingFrom > 0 && writes >= failingFrom) {
    errno = failingErrno;
    return -1;
  }
  if (zeroWritesFrom > 0 && writes >= zeroWritesFrom) return 0;
  if (screenStuck) {
    // A write that waits for a screen that never takes anything ends only
    // by a signal, which is then due.
    if (!nonBlocking && signalAtStep == 0) throw std::logic_error("a screen write that waits for ever");
    if (!nonBlocking) signal_ = true;
    errno = nonBlocking ? EAGAIN : EINTR;
    return -1;
  }
  shown += bytes;
  return ssize_t(bytes.size());
}

terminal::Woken MemoryDevice::Wait(const terminal::WaitFor& what, int timeoutMs) {
  Step();
  terminal::Woken woken;
  woken.input = what.input && InputCame() && (!input.empty() || inputEnds);
  woken.output = what.output && !screenStuck;
  woken.signal = what.signals && signal_;
  woken.fd = what.fd >= 0;  // another descriptor is ready at once
  if (woken.TimedOut()) {
    if (timeoutMs < 0) throw std::logic_error("a wait for ever");
    now_ += std::chrono::milliseconds(timeoutMs);
  }
  return woken;
}

bool MemoryDevice::TakeContinued() {
  const bool was = continued_;
  continued_ = false;
  return was;
}

std::chrono::milliseconds MemoryDevice::Waited() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
}

}  // namespace terminal_test
