#pragma once
// Piped input, read as it stands, for key reads and line reads alike: one
// character decoder, and one rule for line ends. An LF ends a line; a CR is
// a code of its own, and an LF right after it is the end of the CR LF that
// the CR began (kLineEndOfCr): a line read ends there, a key read has
// already taken the CR as Enter. The locale is asked at the first byte
// above ASCII, which is the first that needs it.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "console/encoding.h"

namespace console {

class PipedInput {
 public:
  // Next()'s marks beside the codes 0 to 255.
  static constexpr int kNeedBytes = -1;  // all bytes taken: Add more, or Flush at the end
  static constexpr int kLineEnd = -2;    // an LF
  static constexpr int kLineEndOfCr = -3;  // the LF of a CR LF

  void Add(std::string_view bytes);
  // Whether Next() has something other than kNeedBytes.
  bool HasMore() const { return !ready_.empty() || next_ < bytes_.size(); }
  int Next();
  // True while a character is incomplete.
  bool Pending() const { return characters_.Pending(); }
  // The input fell silent or ended: an incomplete character is the
  // stand-in, which Next() gives.
  void Flush();

 private:
  void Decode(unsigned char byte);

  std::string bytes_;  // not yet decoded from next_ on
  std::size_t next_ = 0;
  bool afterCr_ = false;
  bool utf8Known_ = false;
  CharacterDecoder characters_{false};
  std::deque<int> ready_;  // codes and marks decoded, not yet taken
};

}  // namespace console
