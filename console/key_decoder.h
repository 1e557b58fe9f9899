#pragma once
// Turns the bytes a terminal sends into the console's key codes, and the
// console's codes into the bytes a terminal shows. Pure: no I/O and no
// clock, so the caller decides when the input has fallen silent.

#include <string>
#include <string_view>

#include "console/encoding.h"

namespace console {

// Second codes of the PC keyboard for keys without a character; the console
// reports such a key as 0 followed by one of these.
enum PcKey : unsigned char {
  PcF1 = 59, PcF2, PcF3, PcF4, PcF5, PcF6, PcF7, PcF8, PcF9, PcF10,
  PcHome = 71, PcUp = 72, PcPageUp = 73, PcLeft = 75, PcRight = 77,
  PcEnd = 79, PcDown = 80, PcPageDown = 81, PcInsert = 82, PcDelete = 83,
};

// Decodes a terminal's key bytes: characters (UTF-8 or single bytes, with
// the stand-in for what Latin-1 lacks), control codes, and the escape
// sequences of the common xterm, VT and Linux console keys. Unknown
// sequences are dropped whole.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : characters_(utf8) {}

  // Takes one input byte and appends the keys it completes to `keys`: a
  // character's code, or 0 and a PcKey for a recognised sequence.
  void Feed(unsigned char byte, std::string& keys);

  // The encoding, learnt late. REQUIRES: no character is incomplete, as
  // after ASCII alone.
  void SetUtf8(bool utf8) { characters_.SetUtf8(utf8); }

  // True while an escape sequence or a character is incomplete; the caller
  // then waits a little for the next byte before calling Flush.
  bool Pending() const;

  // The input fell silent or ended: a lone Escape becomes 27, an incomplete
  // character the stand-in, and any other incomplete sequence is dropped.
  void Flush(std::string& keys);

 private:
  enum class State { Ground, Escape, Csi, Ss3, LinuxFunction };
  void FeedGround(unsigned char byte, std::string& keys);
  void FeedCsi(unsigned char byte, std::string& keys);
  void FeedSs3(unsigned char byte, std::string& keys);
  void Finish(int pcKey, std::string& keys);

  State state_ = State::Ground;
  CharacterDecoder characters_;
  int firstParam_ = 0;       // first numeric parameter of a CSI sequence
  bool inFirstParam_ = true;  // still reading digits of the first parameter
  bool unusual_ = false;      // a form no key of ours uses
};

}  // namespace console
