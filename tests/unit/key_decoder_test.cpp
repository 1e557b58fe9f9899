/*
 * Feeds terminal bytes to KeyDecoder and compares the keys it produces with PC key codes, where an
 * extended key is a 0 followed by a second code. Decode is the common path: it passes the bytes
 * one at a time to Feed, which appends finished keys to a string, and then calls Flush to settle
 * what is still incomplete. Two tables cover escape sequences and characters under both locale
 * settings, and tests with random input check that keys do not disturb each other. The last tests
 * take the opposite way through EncodeForTerminal and read its output back with Decode.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using console::EncodeForTerminal;
using console::KeyDecoder;

// Feeds all bytes, then lets the input fall silent.
std::string Decode(const std::string& bytes, bool utf8) {
  KeyDecoder decoder(utf8);
  std::string keys;
  // Where char is signed, bytes from 0x80 up would be negative without the cast.
  for (char byte : bytes) decoder.Feed(static_cast<unsigned char>(byte), keys);
  decoder.Flush(keys);
  return keys;
}

// The 0 is built by count because a literal "\0" converts to an empty string. Pc(72) is the two
// bytes 0 and 'H', the code for cursor up.
std::string Pc(int second) { return std::string(1, '\0') + static_cast<char>(second); }

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string keys;
};

// Failure output names the case instead of dumping the struct, whose strings hold escape and zero
// bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class KeySequences : public testing::TestWithParam<DecodeCase> {};

// No input in this table has a byte from 0x80 up, so the locale must make no difference to the
// keys.
TEST_P(KeySequences, DecodeToPcCodesInEitherLocale) {
  EXPECT_EQ(Decode(GetParam().bytes, true), GetParam().keys);
  EXPECT_EQ(Decode(GetParam().bytes, false), GetParam().keys);
}

// Several spellings of a key share one code: "\x1b[A", "\x1bOA" and "\x1b[1;5A" all give Pc(72),
// since the modifier parameter is ignored. The numbered function keys have a gap at 16, so 15
// gives 63 and 17 gives 64. A sequence without a code is consumed up to its final byte: in "\x1b[1
// qx" the q ends it and the x is a key again. After two escapes the first one counts as a key and
// the second may still open a sequence.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, KeySequences,
    testing::Values(
        DecodeCase{"CsiCursorKeys", "\x1b[A\x1b[B\x1b[C\x1b[D", Pc(72) + Pc(80) + Pc(77) + Pc(75)},
        DecodeCase{"Ss3CursorKeys", "\x1bOA\x1bOB\x1bOC\x1bOD", Pc(72) + Pc(80) + Pc(77) + Pc(75)},
        DecodeCase{"ModifiedCursorKeys", "\x1b[1;5A\x1b[1;2D", Pc(72) + Pc(75)},
        DecodeCase{"HomeEndXterm", "\x1b[H\x1b[F\x1bOH\x1bOF", Pc(71) + Pc(79) + Pc(71) + Pc(79)},
        DecodeCase{"HomeEndVt", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", Pc(71) + Pc(79) + Pc(71) + Pc(79)},
        DecodeCase{"InsDelPages", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", Pc(82) + Pc(83) + Pc(73) + Pc(81)},
        DecodeCase{"ModifiedDelete", "\x1b[3;5~", Pc(83)},
        DecodeCase{"F1ToF4Ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", Pc(59) + Pc(60) + Pc(61) + Pc(62)},
        DecodeCase{"F1ToF4Csi", "\x1b[1;2P\x1b[1;2S", Pc(59) + Pc(62)},
        DecodeCase{"F1ToF5Vt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
                   Pc(59) + Pc(60) + Pc(61) + Pc(62) + Pc(63)},
        DecodeCase{"F6ToF10Vt", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
                   Pc(64) + Pc(65) + Pc(66) + Pc(67) + Pc(68)},
        DecodeCase{"F1ToF5LinuxConsole", "\x1b[[A\x1b[[E", Pc(59) + Pc(63)},
        DecodeCase{"SequenceBetweenLetters", "a\x1b[Ab", std::string("a") + Pc(72) + "b"},
        // Keys we have no code for vanish whole: no stray letters or digits.
        DecodeCase{"F11F12Dropped", "\x1b[23~\x1b[24~x", "x"},
        DecodeCase{"UnknownFinalDropped", "\x1b[Zx\x1b[Ex\x1bOxy", "xxy"},
        DecodeCase{"PrivateSequenceDropped", "\x1b[?1;2cx", "x"},
        DecodeCase{"IntermediateDropped", "\x1b[1 qx", "x"},
        DecodeCase{"UnknownTildeDropped", "\x1b[99~\x1b[~x", "x"},
        DecodeCase{"LongParametersDropped", "\x1b[123456789012345678901234567890;1;1;1;1Ax",
                   Pc(72) + "x"},
        DecodeCase{"LinuxConsoleUnknownDropped", "\x1b[[Zx", "x"},
        // Escape itself.
        DecodeCase{"LoneEscapeAtSilence", "\x1b", "\x1b"},
        DecodeCase{"EscapeThenLetter", "\x1bx", "\x1bx"},
        DecodeCase{"EscapeTwice", "\x1b\x1b", "\x1b\x1b"},
        DecodeCase{"EscapeBeforeSequence", "\x1b\x1b[A", std::string("\x1b") + Pc(72)},
        DecodeCase{"IncompleteSequenceAtSilence", "\x1b[1;", ""},
        DecodeCase{"IncompleteSs3AtSilence", "\x1bO", ""},
        // A control byte cuts a sequence short and counts as itself.
        DecodeCase{"ControlCutsSequence", "\x1b[1\r", "\r"},
        DecodeCase{"EscapeCutsSequence", "\x1b[1\x1b[B", Pc(80)},
        DecodeCase{"ControlCodesPass", std::string("\x03\x08\x09\x0d\x0a\x1c\x7f", 7),
                   std::string("\x03\x08\x09\x0d\x0a\x1c\x7f", 7)},
        DecodeCase{"NulDropped", std::string("a\0b", 3), "ab"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct CharsetCase {
  const char* name;
  std::string bytes;
  std::string utf8Keys;   // in a UTF-8 locale
  std::string byteKeys;   // in any other locale
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class Characters : public testing::TestWithParam<CharsetCase> {};

// The same bytes go through both settings: UTF-8 joins them into single Latin-1 codes, while any
// other locale hands them on one by one.
TEST_P(Characters, DecodeByLocale) {
  EXPECT_EQ(Decode(GetParam().bytes, true), GetParam().utf8Keys);
  EXPECT_EQ(Decode(GetParam().bytes, false), GetParam().byteKeys);
}

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, Characters,
    testing::Values(
        CharsetCase{"Ascii", "aZ 9~", "aZ 9~", "aZ 9~"},
        CharsetCase{"LatinSmallEAcute", "\xc3\xa9", "\xe9", "\xc3\xa9"},
        CharsetCase{"FirstAndLastLatin1", "\xc2\x80\xc2\xa0\xc3\xbf", "\x80\xa0\xff",
                    "\xc2\x80\xc2\xa0\xc3\xbf"},
        // What Latin-1 cannot hold is the stand-in, once for each character
        // and once for each maximal ill-formed part of a sequence.
        CharsetCase{"OutsideLatin1IsTheStandIn", "a\xe2\x82\xac" "b\xc4\x80" "c\xf0\x9f\x98\x80" "d",
                    "a\xa4" "b\xa4" "c\xa4" "d", "a\xe2\x82\xac" "b\xc4\x80" "c\xf0\x9f\x98\x80" "d"},
        CharsetCase{"LogicalOrBetweenLetters", "a\xe2\x88\xa8" "b", "a\xa4" "b", "a\xe2\x88\xa8" "b"},
        CharsetCase{"OverlongEachPart", "\xc1\xa1\xe0\x80\xa1x", "\xa4\xa4\xa4\xa4\xa4x",
                    "\xc1\xa1\xe0\x80\xa1x"},
        CharsetCase{"SurrogateEachByte", "\xed\xa0\x80x", "\xa4\xa4\xa4x", "\xed\xa0\x80x"},
        CharsetCase{"BeyondUnicodeEachByte", "\xf4\x90\x80\x80x", "\xa4\xa4\xa4\xa4x",
                    "\xf4\x90\x80\x80x"},
        CharsetCase{"StrayContinuation", "\xa9x", "\xa4x", "\xa9x"},
        CharsetCase{"InvalidLeads", "\xff\xfex", "\xa4\xa4x", "\xff\xfex"},
        CharsetCase{"CutCharacterThenAscii", "\xe2\x88x", "\xa4x", "\xe2\x88x"},
        CharsetCase{"CutCharacterThenSequence", "\xc3\x1b[A", "\xa4" + Pc(72), std::string("\xc3") + Pc(72)},
        CharsetCase{"CutCharacterAtSilence", "\xe2\x82", "\xa4", "\xe2\x82"},
        CharsetCase{"EscapeThenAccent", "\x1b\xc3\xa9", "\x1b\xe9", "\x1b\xc3\xa9"}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return info.param.name; });

TEST(KeyDecoder, PendingOnlyWhileSomethingIsIncomplete) {
  KeyDecoder decoder(true);
  std::string keys;
  EXPECT_FALSE(decoder.Pending());
  // An escape byte alone may be the Escape key or the start of a sequence, so it is held back
  // until more bytes or a Flush decide.
  decoder.Feed(0x1b, keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('[', keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('A', keys);
  EXPECT_FALSE(decoder.Pending());
  // The first byte of a two-byte character is held back in the same way, though no escape sequence
  // is open.
  decoder.Feed(0xc3, keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed(0xa9, keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, Pc(72) + "\xe9");
}

TEST(KeyDecoder, KeysArriveAsSoonAsTheyAreComplete) {
  KeyDecoder decoder(false);
  std::string keys;
  decoder.Feed('a', keys);
  EXPECT_EQ(keys, "a");
  // The 5 stays inside the sequence and is not delivered as a digit; the final '~' completes the
  // key, 0 and 73.
  for (char byte : std::string("\x1b[5")) decoder.Feed(static_cast<unsigned char>(byte), keys);
  EXPECT_EQ(keys, "a");
  decoder.Feed('~', keys);
  EXPECT_EQ(keys, std::string("a") + Pc(73));
}

// Keys in any order decode to exactly their codes: no sequence leaves state
// behind that changes the next key.
TEST(KeyDecoder, MixedKeysDecodeIndependently) {
  const std::vector<std::pair<std::string, std::string>> tokens = {
      {"a", "a"}, {"?", "?"}, {"\r", "\r"}, {"\x7f", "\x7f"}, {"\x03", "\x03"},
      {"\xc3\xa9", "\xe9"}, {"\xc2\xa0", "\xa0"}, {"\xe2\x82\xac", "\xa4"}, {"\xe2\x82", "\xa4"},
      {"\x1b[A", Pc(72)}, {"\x1bOB", Pc(80)}, {"\x1b[1;5C", Pc(77)}, {"\x1b[3~", Pc(83)},
      {"\x1b[21~", Pc(68)}, {"\x1b[[A", Pc(59)}, {"\x1bOS", Pc(62)}, {"\x1b[24~", ""},
      {"\x1b[?25h", ""}, {"\x1b[Z", ""}};
  // The fixed seed makes a failing round repeatable, and the message gives its number.
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::string bytes, keys;
    for (int i = 0; i < 20; ++i) {
      const auto& [tokenBytes, tokenKeys] = tokens[random() % tokens.size()];
      bytes += tokenBytes;
      keys += tokenKeys;
    }
    ASSERT_EQ(Decode(bytes, true), keys) << "round " << round;
  }
}

// Whatever the bytes, a 0 is always followed by one of our PC codes.
TEST(KeyDecoder, AnyBytesGiveOnlyWholeKeyPairs) {
  // The codes the decoder may put after a 0: 59 to 68 are F1 to F10, the rest are the cursor and
  // editing keys. 74, 76 and 78 are left out, so a pair with one of them fails.
  const std::set<int> pcCodes = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  std::mt19937 random(11);
  // The explicit length keeps the zero byte and what follows it in the string. Escape stands in it
  // three times and '[' twice, so that random draws open sequences more often.
  const std::string alphabet("\x1b\x1b\x1b[[O;0123~AHP\x80\xc3\xe2\xa9\x00\x7f\r ", 23);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = 0; i < 12; ++i) bytes += alphabet[random() % alphabet.size()];
    for (bool utf8 : {true, false}) {
      const std::string keys = Decode(bytes, utf8);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        // A zero input byte is dropped, so a 0 among the keys can only begin a pair. The ++i below
        // steps over the second half, which is then not examined as a key of its own.
        if (keys[i] != '\0') continue;
        ASSERT_LT(i + 1, keys.size()) << "a lone 0 from " << testing::PrintToString(bytes);
        ASSERT_TRUE(pcCodes.count(static_cast<unsigned char>(keys[++i])))
            << testing::PrintToString(bytes);
      }
    }
  }
}

TEST(EncodeForTerminal, Utf8LocaleEncodesHighCodes) {
  std::string all;
  // Code n ends up at index n - 1, which the substr calls below rely on: the first 127 characters
  // are the codes 1 to 127.
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  std::string encoded = EncodeForTerminal(all, true);
  EXPECT_EQ(encoded.substr(0, 127), all.substr(0, 127));
  // The 128 codes from 0x80 up take two bytes each, 383 bytes in all.
  EXPECT_EQ(encoded.size(), 127u + 2 * 128);
  EXPECT_EQ(EncodeForTerminal("a\xe9\r\n\x80\xff", true), "a\xc3\xa9\r\n\xc2\x80\xc3\xbf");
  // What the encoder writes, the decoder reads back as the same codes.
  std::string printable = all.substr(31, 95) + all.substr(159);
  // The round trip uses 32 to 126 and 160 to 255. Control codes stay out, since an escape byte
  // among them would start a sequence.
  EXPECT_EQ(Decode(EncodeForTerminal(printable, true), true), printable);
}

TEST(EncodeForTerminal, OtherLocalesPassBytes) {
  // The length of 5 keeps the zero byte inside the string, which must pass through like the
  // others.
  std::string bytes("a\xe9\0\x80\xff", 5);
  EXPECT_EQ(EncodeForTerminal(bytes, false), bytes);
}

}  // namespace
