#pragma once
// The screen's output buffer: what the console shows is gathered here and
// sent to standard output in whole writes. It is fixed and static, so that
// the crash and stop handlers can still send what it holds.

#include <cstddef>
#include <string_view>

namespace terminal {

inline constexpr std::size_t kScreenBufferSize = 8192;

std::size_t ScreenRoom();
// Takes at most ScreenRoom() bytes.
void ScreenAppend(std::string_view bytes);
std::string_view ScreenPending();
// `count` of the pending bytes have been written.
void ScreenConsumed(std::size_t count);
void ScreenDrop();

// Brackets the console's own writing of the buffer; a handler that arrives
// meanwhile leaves the buffer to it.
void ScreenFlushing(bool on);

// For signal handlers: one write of what is pending, without blocking.
// Only async-signal-safe calls.
void FlushScreenFromHandler();

}  // namespace terminal
