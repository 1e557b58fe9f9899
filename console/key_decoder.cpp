#include "console/key_decoder.h"

namespace console {

namespace {

constexpr unsigned char kEscape = 27;

bool IsControl(unsigned char byte) { return byte < 0x20 || byte >= 0x7F; }
bool IsParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }

// The final byte shared by CSI and SS3 forms: cursor keys, Home, End and
// (xterm) F1 to F4. 0 when the byte names no key.
int KeyOfFinal(unsigned char final) {
  switch (final) {
    case 'A': return PcUp;
    case 'B': return PcDown;
    case 'C': return PcRight;
    case 'D': return PcLeft;
    case 'H': return PcHome;
    case 'F': return PcEnd;
    case 'P': return PcF1;
    case 'Q': return PcF2;
    case 'R': return PcF3;
    case 'S': return PcF4;
    default: return 0;
  }
}

// The VT form CSI n ~. 0 when n names no key (F11, F12 and beyond).
int KeyOfTilde(int n) {
  switch (n) {
    case 1: case 7: return PcHome;
    case 2: return PcInsert;
    case 3: return PcDelete;
    case 4: case 8: return PcEnd;
    case 5: return PcPageUp;
    case 6: return PcPageDown;
    case 11: case 12: case 13: case 14: case 15: return PcF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return PcF6 + (n - 17);
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::Feed(unsigned char byte, std::string& keys) {
  switch (state_) {
    case State::Ground:
      FeedGround(byte, keys);
      return;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        firstParam_ = 0, inFirstParam_ = true, unusual_ = false;
      } else if (byte == 'O') {
        state_ = State::Ss3;
        unusual_ = false;
      } else {
        // Escape typed just before another key: both are keys.
        keys += static_cast<char>(kEscape);
        state_ = State::Ground;
        FeedGround(byte, keys);
      }
      return;
    case State::Csi:
      FeedCsi(byte, keys);
      return;
    case State::Ss3:
      FeedSs3(byte, keys);
      return;
    case State::LinuxFunction:
      // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
      if (IsControl(byte)) {
        state_ = State::Ground;
        FeedGround(byte, keys);
      } else {
        Finish(byte >= 'A' && byte <= 'E' ? PcF1 + (byte - 'A') : 0, keys);
      }
      return;
  }
}

void KeyDecoder::FeedGround(unsigned char byte, std::string& keys) {
  std::string codes;
  characters_.Feed(byte, codes);
  for (char code : codes) {
    if (code == kEscape) {
      state_ = State::Escape;
    } else if (code != 0) {  // a NUL would read as the first half of a key pair
      keys += code;
    }
  }
}

// CSI: parameter bytes, intermediate bytes, then one final byte.
void KeyDecoder::FeedCsi(unsigned char byte, std::string& keys) {
  if (IsControl(byte)) {  // an interrupted sequence is dropped
    state_ = State::Ground;
    FeedGround(byte, keys);
  } else if (byte == '[' && inFirstParam_ && firstParam_ == 0) {
    state_ = State::LinuxFunction;
  } else if (byte >= '0' && byte <= '9') {
    if (inFirstParam_ && firstParam_ < 1000) firstParam_ = firstParam_ * 10 + (byte - '0');
  } else if (byte == ';') {
    inFirstParam_ = false;  // later parameters are modifiers, which we ignore
  } else if (IsParameter(byte) || IsIntermediate(byte)) {
    unusual_ = true;  // ':' and '<' to '?' (private forms), or intermediates
  } else if (unusual_) {
    Finish(0, keys);
  } else {
    Finish(byte == '~' ? KeyOfTilde(firstParam_) : KeyOfFinal(byte), keys);
  }
}

// SS3: the application-mode cursor keys and F1 to F4, possibly with a
// modifier digit before the final byte.
void KeyDecoder::FeedSs3(unsigned char byte, std::string& keys) {
  if (IsControl(byte)) {
    state_ = State::Ground;
    FeedGround(byte, keys);
  } else if (IsParameter(byte) || IsIntermediate(byte)) {
    unusual_ = unusual_ || IsIntermediate(byte);
  } else {
    Finish(unusual_ ? 0 : KeyOfFinal(byte), keys);
  }
}

void KeyDecoder::Finish(int pcKey, std::string& keys) {
  state_ = State::Ground;
  if (pcKey == 0) return;  // an unknown key is dropped whole
  keys += '\0';
  keys += static_cast<char>(pcKey);
}

bool KeyDecoder::Pending() const {
  return state_ != State::Ground || characters_.Pending();
}

void KeyDecoder::Flush(std::string& keys) {
  if (state_ == State::Escape) keys += static_cast<char>(kEscape);
  state_ = State::Ground;
  characters_.Flush(keys);
}

}  // namespace console
