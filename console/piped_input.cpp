/*
 * Bytes wait here as they came and are decoded one at a time, when Next() finds no finished item
 * to give.
 */
#include "console/piped_input.h"

namespace console {

void PipedInput::Add(std::string_view bytes) {
  if (next_ == bytes_.size()) bytes_.clear(), next_ = 0;
  bytes_.append(bytes);
}

void PipedInput::Decode(unsigned char byte) {
  if (byte >= 0x80 && !utf8Known_) characters_.SetUtf8(LocaleIsUtf8()), utf8Known_ = true;
  std::string codes;
  if (byte == '\n') {
    characters_.Flush(codes);  // a character cut short by the line end ends before it
  } else {
    characters_.Feed(byte, codes);
  }
  for (const char code : codes) ready_.push_back(static_cast<unsigned char>(code));
  // CR LF gives 13, then kLineEndOfCr; the flag outlives a call, so the pair may be split between
  // two Adds.
  if (byte == '\n') ready_.push_back(afterCr_ ? kLineEndOfCr : kLineEnd);
  afterCr_ = byte == '\r';
}

int PipedInput::Next() {
  while (ready_.empty() && next_ < bytes_.size()) Decode(static_cast<unsigned char>(bytes_[next_++]));
  if (ready_.empty()) return kNeedBytes;
  const int item = ready_.front();
  ready_.pop_front();
  return item;
}

void PipedInput::Flush() {
  std::string codes;
  characters_.Flush(codes);
  for (const char code : codes) ready_.push_back(static_cast<unsigned char>(code));
}

}  // namespace console
