#include "app/expression_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/chars.h"

ExpressionFile::~ExpressionFile() {
  if (owned_) ::close(fd_);
}

bool ExpressionFile::Open(const std::string& name, std::string& error) {
  if (owned_) ::close(fd_);
  owned_ = false;
  fd_ = 0;
  if (name != "-") {
    // Opening a fifo waits for its writer, and a signal may cut that short.
    while ((fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd_ < 0) {
      error = std::strerror(errno);
      return false;
    }
    owned_ = true;
  }
  ended_ = false;
  failure_.clear();
  next_ = filled_ = 0;
  number_ = 0;
  heldCr_ = false;
  decoded_.clear();
  decoder_.Flush(decoded_);  // nothing of another file's character is left
  return true;
}

ExpressionFile::Read ExpressionFile::Next(Line& line, std::string& error) {
  line.Text.clear();
  line.Length = 0;
  if (!failure_.empty()) {  // the same line stays broken
    line.Number = number_;
    error = failure_;
    return Read::Failed;
  }
  for (;;) {
    const Outcome outcome = ReadLine(error);
    line.Number = number_;
    if (outcome == Outcome::Failed) return Read::Failed;
    if (outcome == Outcome::End) return Read::End;
    if (start_ != Start::Expression) continue;  // blank or a comment
    line.Length = length_;
    if (length_ > std::size_t(LineCapacity)) return Read::TooLong;
    line.Text.swap(text_);
    return Read::Line;
  }
}

// The line end is decided here, on bytes: an LF is never part of a UTF-8
// character, so a character cut short by it ends before it.
ExpressionFile::Outcome ExpressionFile::ReadLine(std::string& error) {
  BeginLine();
  bool begun = false;  // a byte of this line was read: the last line may lack its LF
  for (;;) {
    if (next_ == filled_ && !Refill(error)) {
      if (!failure_.empty()) return Outcome::Failed;
      if (!begun) {
        --number_;  // no line there: End tells how many the file had
        return Outcome::End;
      }
      EndCharacters();
      return Outcome::Line;
    }
    begun = true;
    while (next_ < filled_) {
      const unsigned char byte = static_cast<unsigned char>(chunk_[next_++]);
      if (byte == '\n') {
        heldCr_ = false;  // the CR of a CR LF is no character
        EndCharacters();
        return Outcome::Line;
      }
      TakeByte(byte);
    }
  }
}

bool ExpressionFile::Refill(std::string& error) {
  if (ended_) return false;
  if (!chunk_) chunk_ = std::make_unique<char[]>(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd_, chunk_.get(), kChunk);
    if (n > 0) {
      next_ = 0, filled_ = std::size_t(n);
      return true;
    }
    if (n == 0) {
      ended_ = true;  // a terminal's end of file is not asked for twice
      return false;
    }
    if (errno != EINTR) break;
  }
  // ENOMEM, EIO, EISDIR...: a file that could not be read is no shorter file.
  failure_ = std::strerror(errno);
  error = failure_;
  return false;
}

void ExpressionFile::BeginLine() {
  ++number_;
  heldCr_ = false;
  start_ = Start::Blank;
  text_.clear();
  length_ = 0;
}

// A CR waits for the next byte to tell whether it is a character.
void ExpressionFile::TakeByte(unsigned char byte) {
  if (heldCr_) Decode('\r');  // a lone CR: a character, a blank
  heldCr_ = byte == '\r';
  if (!heldCr_) Decode(byte);
}

void ExpressionFile::Decode(unsigned char byte) {
  // Learnt as late as DecodeOutsideLine learns it: an ASCII file never loads the locale.
  if (byte >= 0x80 && !encodingKnown_) decoder_.SetUtf8(console::LocaleIsUtf8()), encodingKnown_ = true;
  decoded_.clear();
  decoder_.Feed(byte, decoded_);
  Decoded(decoded_);
}

void ExpressionFile::EndCharacters() {
  if (heldCr_) Decode('\r');
  heldCr_ = false;
  decoded_.clear();
  decoder_.Flush(decoded_);
  Decoded(decoded_);
}

void ExpressionFile::Decoded(std::string_view codes) {
  for (const char code : codes) Keep(static_cast<unsigned char>(code));
}

// Counts every character but keeps only what a line can hold, so that a
// line of any length costs the same memory.
void ExpressionFile::Keep(unsigned char code) {
  if (console::ReplacedByStandIn(code)) code = console::kStandIn;
  if (start_ == Start::Blank && !IsBlank(code)) start_ = code == '#' ? Start::Comment : Start::Expression;
  ++length_;
  if (length_ <= std::size_t(LineCapacity)) text_ += static_cast<char>(code);
  else if (length_ == std::size_t(LineCapacity) + 1) text_.clear();
}
