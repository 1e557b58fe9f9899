#pragma once
// What the terminal console reads its special keys by, shared with the key
// dump tool so that the tool shows what the console sees.

namespace terminal {

inline constexpr unsigned char kBreakKey = 28;    // Ctrl-\, the terminal's Ctrl-Break
inline constexpr unsigned char kSuspendKey = 26;  // Ctrl-Z
inline constexpr int kEscapeWaitMs = 50;          // silence that tells a lone Escape

}  // namespace terminal
