/*
 * Feeds GDK key values and modifier masks to TranslateKey and checks both parts of the KeyAction
 * that comes back, its kind and its code. The table of cases drives one parameterised test, so a
 * new key needs a new row and no new test body. Two plain tests cover composed input:
 * StartsComposing tells which keys open a sequence, and ComposedCode turns the finished character
 * into a code. Both routes expect 164 (0xA4) for characters beyond Latin-1, so a change to that
 * code touches both groups.
 */
#include "console/window/key_map.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Zero needs the cast because C++ turns no integer into an enum by itself. Xlib's headers define
// None as a macro, which would break this declaration if they came in above it.
constexpr auto None = static_cast<GdkModifierType>(0);
constexpr GdkModifierType Ctrl = GDK_CONTROL_MASK;
// The built-in | on two masks gives an integer, hence the cast back to the enum.
constexpr auto CtrlShift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
// With this mask x must be ignored, not arrive as plain 120.
constexpr GdkModifierType Alt = GDK_MOD1_MASK;

// The rows fill these members by position, so their order here must match the table.
struct KeyCase {
  // Becomes the end of the test's name: unique in the table, and made of letters, digits or
  // underscores only.
  const char* name;
  guint keyval;
  GdkModifierType state;
  KeyAction::Kind kind;
  // Stays 0 in the rows whose kind is not Code, so the test also checks that no stray code comes
  // along.
  int code;
};

class TranslateKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TranslateKeyTest, GivesTheAction) {
  const KeyCase& c = GetParam();
  KeyAction action = TranslateKey(c.keyval, c.state);
  EXPECT_EQ(action.kind, c.kind);
  EXPECT_EQ(action.code, c.code);
}

// The Ctrl codes expected for letters, [ and _ are the low five bits of the character: c is 99 and
// C is 67, and both leave 3. The rule has exceptions: @ would leave 0 and the digit 1 would leave
// 17, yet both are ignored, and the backslash would leave 28 but is a break.
INSTANTIATE_TEST_SUITE_P(Keys, TranslateKeyTest, testing::Values(
    // Characters, Latin-1 included.
    KeyCase{"Letter", GDK_KEY_a, None, KeyAction::Code, 'a'},
    KeyCase{"ShiftedLetter", GDK_KEY_X, GDK_SHIFT_MASK, KeyAction::Code, 'X'},
    KeyCase{"Digit", GDK_KEY_7, None, KeyAction::Code, '7'},
    KeyCase{"KeypadDigit", GDK_KEY_KP_1, GDK_MOD2_MASK, KeyAction::Code, '1'},
    KeyCase{"Space", GDK_KEY_space, None, KeyAction::Code, ' '},
    KeyCase{"NoBreakSpace", GDK_KEY_nobreakspace, None, KeyAction::Code, 160},
    KeyCase{"EAcute", GDK_KEY_eacute, None, KeyAction::Code, 233},
    KeyCase{"YDiaeresis", GDK_KEY_ydiaeresis, None, KeyAction::Code, 255},
    // Keys with a control code of their own.
    KeyCase{"Enter", GDK_KEY_Return, None, KeyAction::Code, 13},
    KeyCase{"KeypadEnter", GDK_KEY_KP_Enter, None, KeyAction::Code, 13},
    KeyCase{"Backspace", GDK_KEY_BackSpace, None, KeyAction::Code, 8},
    KeyCase{"Tab", GDK_KEY_Tab, None, KeyAction::Code, 9},
    KeyCase{"Escape", GDK_KEY_Escape, None, KeyAction::Code, 27},
    // Ctrl combinations; Ctrl-C is an ordinary code, not a break.
    KeyCase{"CtrlC", GDK_KEY_c, Ctrl, KeyAction::Code, 3},
    KeyCase{"CtrlShiftC", GDK_KEY_C, CtrlShift, KeyAction::Code, 3},
    KeyCase{"CtrlA", GDK_KEY_a, Ctrl, KeyAction::Code, 1},
    KeyCase{"CtrlZ", GDK_KEY_z, Ctrl, KeyAction::Code, 26},
    KeyCase{"CtrlBracket", GDK_KEY_bracketleft, Ctrl, KeyAction::Code, 27},
    KeyCase{"CtrlUnderscore", GDK_KEY_underscore, CtrlShift, KeyAction::Code, 31},
    KeyCase{"CtrlEnter", GDK_KEY_Return, Ctrl, KeyAction::Code, 13},
    KeyCase{"CtrlAt", GDK_KEY_at, CtrlShift, KeyAction::Ignore, 0},
    KeyCase{"CtrlSpace", GDK_KEY_space, Ctrl, KeyAction::Ignore, 0},
    KeyCase{"CtrlDigit", GDK_KEY_1, Ctrl, KeyAction::Ignore, 0},
    // The break.
    KeyCase{"CtrlPause", GDK_KEY_Pause, Ctrl, KeyAction::Break, 0},
    KeyCase{"Break", GDK_KEY_Break, Ctrl, KeyAction::Break, 0},
    KeyCase{"PauseAlone", GDK_KEY_Pause, None, KeyAction::Ignore, 0},
    KeyCase{"CtrlBackslash", GDK_KEY_backslash, Ctrl, KeyAction::Break, 0},
    KeyCase{"CtrlAltGrBackslash", GDK_KEY_backslash, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD5_MASK),
            KeyAction::Break, 0},
    KeyCase{"BackslashAlone", GDK_KEY_backslash, None, KeyAction::Code, '\\'},
    // Keys that move the view.
    KeyCase{"Up", GDK_KEY_Up, None, KeyAction::LineUp, 0},
    KeyCase{"KeypadUp", GDK_KEY_KP_Up, None, KeyAction::LineUp, 0},
    KeyCase{"Down", GDK_KEY_Down, None, KeyAction::LineDown, 0},
    KeyCase{"PageUp", GDK_KEY_Page_Up, None, KeyAction::PageUp, 0},
    KeyCase{"PageDown", GDK_KEY_Page_Down, None, KeyAction::PageDown, 0},
    KeyCase{"KeypadPageDown", GDK_KEY_KP_Page_Down, None, KeyAction::PageDown, 0},
    KeyCase{"Home", GDK_KEY_Home, None, KeyAction::Top, 0},
    KeyCase{"CtrlHome", GDK_KEY_Home, Ctrl, KeyAction::Top, 0},
    KeyCase{"End", GDK_KEY_End, None, KeyAction::Bottom, 0},
    // Keys without a character reach nobody.
    KeyCase{"Left", GDK_KEY_Left, None, KeyAction::Ignore, 0},
    KeyCase{"Right", GDK_KEY_Right, None, KeyAction::Ignore, 0},
    KeyCase{"Delete", GDK_KEY_Delete, None, KeyAction::Ignore, 0},
    KeyCase{"KeypadDelete", GDK_KEY_KP_Delete, None, KeyAction::Ignore, 0},
    KeyCase{"Insert", GDK_KEY_Insert, None, KeyAction::Ignore, 0},
    KeyCase{"F1", GDK_KEY_F1, None, KeyAction::Ignore, 0},
    KeyCase{"F10", GDK_KEY_F10, None, KeyAction::Ignore, 0},
    KeyCase{"Shift", GDK_KEY_Shift_L, GDK_SHIFT_MASK, KeyAction::Ignore, 0},
    KeyCase{"AltLetter", GDK_KEY_x, Alt, KeyAction::Ignore, 0},
    // Characters beyond Latin-1 come as the stand-in, never dropped.
    KeyCase{"BeyondLatin1", GDK_KEY_EuroSign, None, KeyAction::Code, 164},
    KeyCase{"Cyrillic", GDK_KEY_Cyrillic_a, None, KeyAction::Code, 164},
    KeyCase{"LogicalOr", GDK_KEY_logicalor, None, KeyAction::Code, 164},
    KeyCase{"CurrencySign", GDK_KEY_currency, None, KeyAction::Code, 164}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(ComposeKeys, AreTheDeadKeysAndCompose) {
  EXPECT_TRUE(StartsComposing(GDK_KEY_dead_grave));
  EXPECT_TRUE(StartsComposing(GDK_KEY_dead_acute));
  EXPECT_TRUE(StartsComposing(GDK_KEY_dead_diaeresis));
  EXPECT_TRUE(StartsComposing(GDK_KEY_Multi_key));
  // The plain accent key is a character already and must not wait for a second key.
  EXPECT_FALSE(StartsComposing(GDK_KEY_grave));
  EXPECT_FALSE(StartsComposing(GDK_KEY_a));
  EXPECT_FALSE(StartsComposing(GDK_KEY_Shift_L));
}

TEST(ComposeKeys, KeepPrintableLatin1AndStandInForTheRest) {
  EXPECT_EQ(ComposedCode(U'`'), '`');
  EXPECT_EQ(ComposedCode(U'\u00E9'), 0xE9);
  EXPECT_EQ(ComposedCode(U'\u00A0'), 0xA0);
  // 0x85 lies in the control range 0x80 to 0x9F, just below the no-break space, and gives 0.
  EXPECT_EQ(ComposedCode(U'\u0085'), 0);
  // Tab gives 0 here, though the Tab key itself gives 9 through TranslateKey.
  EXPECT_EQ(ComposedCode(U'\t'), 0);
  EXPECT_EQ(ComposedCode(U'\u20AC'), 0xA4);
  // Cut to its low byte, U+2228 would pass for 0x28, an opening parenthesis.
  EXPECT_EQ(ComposedCode(U'\u2228'), 0xA4);
  // Needs more than 16 bits; its low byte is 0, which would look like no character.
  EXPECT_EQ(ComposedCode(U'\U0001F600'), 0xA4);
}

}  // namespace
}  // namespace console
