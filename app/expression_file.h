#pragma once
// The lines of an expression file (standard input for "-"), one at a time in
// bounded memory, whatever the file's size or its lines' lengths.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/encoding.h"

class ExpressionFile {
 public:
  enum class Read : std::uint8_t { Line, TooLong, End, Failed };
  struct Line {
    std::string Text;        // the codes (see below); empty for TooLong
    std::size_t Length = 0;  // characters: Text.size(), or the whole length of a refused line
    long Number = 0;         // from 1, counting every line of the file
  };

  // The bytes one read(2) asks for.
  static constexpr std::size_t kChunk = 64 * 1024;

  // Decodes by the locale, as typed keys are (console::DecodeOutsideLine),
  // asking it only at the first byte above ASCII.
  ExpressionFile() = default;
  // Decodes as UTF-8, or one byte a code, whatever the locale.
  explicit ExpressionFile(bool utf8) : decoder_(utf8), encodingKnown_(true) {}
  ExpressionFile(const ExpressionFile&) = delete;
  ExpressionFile& operator=(const ExpressionFile&) = delete;
  ~ExpressionFile();  // closes a file it opened (never standard input)

  // Opens the file; false with `error` set to strerror text when it cannot be opened.
  bool Open(const std::string& name, std::string& error);

  // The next line that is neither blank (only codes 9-13 and spaces) nor a
  // comment (its first non-blank character is '#'):
  //  Line: its codes, decoded as console::DecodeOutsideLine decodes, blanks
  //   kept;
  //  TooLong: it has more than LineCapacity (127) characters; only its
  //   length is kept;
  //  End: the end of the file, and so at every later call; line.Number is
  //   how many lines the file had;
  //  Failed: a read error (never taken for the end), `error` says
  //   strerror(errno) and line.Number is the line it broke.
  // A line ends at LF; a CR right before the LF is no character of it.
  Read Next(Line& line, std::string& error);

 private:
  // Where the line read so far stands for the blank and comment rule.
  enum class Start : std::uint8_t { Blank, Comment, Expression };
  // What ReadLine met: a whole line, or nothing more to read.
  enum class Outcome : std::uint8_t { Line, End, Failed };

  Outcome ReadLine(std::string& error);
  bool Refill(std::string& error);  // false at the end or an error (error set)
  void BeginLine();
  void TakeByte(unsigned char byte);
  void Decode(unsigned char byte);
  void EndCharacters();  // the line or the file ended: a held CR, a cut character
  void Decoded(std::string_view codes);
  void Keep(unsigned char code);

  int fd_ = -1;
  bool owned_ = false;  // opened here, so closed here
  bool ended_ = false;
  std::string failure_;  // once a read failed, every later call fails alike
  std::unique_ptr<char[]> chunk_;
  std::size_t next_ = 0, filled_ = 0;  // chunk_'s bytes not yet taken

  console::CharacterDecoder decoder_{false};
  bool encodingKnown_ = false;
  std::string decoded_;  // the codes one byte completes

  long number_ = 0;  // the line being read
  bool heldCr_ = false;  // a CR that is a character unless an LF follows
  Start start_ = Start::Blank;
  std::string text_;  // at most LineCapacity codes, none once the line passes them
  std::size_t length_ = 0;
};
