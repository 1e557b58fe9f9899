#include "console/window/key_map.h"

#include "console/encoding.h"

namespace console {
namespace {

KeyAction Action(KeyAction::Kind kind) { return {kind, 0}; }
KeyAction CodeAction(int code) { return {KeyAction::Code, code}; }

// The keys that move the view over the screen and its history.
bool ViewKey(guint keyval, KeyAction& action) {
  switch (keyval) {
    case GDK_KEY_Up: case GDK_KEY_KP_Up: action = Action(KeyAction::LineUp); return true;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: action = Action(KeyAction::LineDown); return true;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: action = Action(KeyAction::PageUp); return true;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: action = Action(KeyAction::PageDown); return true;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: action = Action(KeyAction::Top); return true;
    case GDK_KEY_End: case GDK_KEY_KP_End: action = Action(KeyAction::Bottom); return true;
    default: return false;
  }
}

// Control codes of keys that have a key of their own on a PC keyboard.
int EditingKeyCode(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return 13;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab: case GDK_KEY_KP_Tab: return 9;
    case GDK_KEY_Escape: return 27;
    default: return 0;
  }
}

// Ctrl with a letter gives 1 to 26, with [ ] ^ _ the codes 27 and 29 to
// 31 (Ctrl-\ is the break). Ctrl-@ would give 0, which the program takes
// for an extended key, so it gives nothing, like every other Ctrl
// combination.
int ControlCode(guint keyval) {
  guint32 c = gdk_keyval_to_unicode(keyval);
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 1);
  switch (c) {
    case '[': return 27;
    case ']': return 29;
    case '^': case '6': return 30;
    case '_': case '-': return 31;
    default: return 0;
  }
}

// The Latin-1 code of a key's character, the stand-in for one beyond
// Latin-1; 0 for none and for Delete.
int CharacterCode(guint keyval) {
  if (keyval == GDK_KEY_Delete || keyval == GDK_KEY_KP_Delete) return 0;
  return ComposedCode(gdk_keyval_to_unicode(keyval));
}

// Ctrl-Pause and Break, and for keyboards without them Ctrl-\, the break
// key of the terminal build.
bool IsBreak(guint keyval, bool ctrl) {
  return keyval == GDK_KEY_Break || (ctrl && (keyval == GDK_KEY_Pause || gdk_keyval_to_unicode(keyval) == '\\'));
}

}  // namespace

int ComposedCode(gunichar c) {
  if (c > 255) return kStandIn;
  return IsPrintable(static_cast<unsigned char>(c)) ? static_cast<int>(c) : 0;
}

bool StartsComposing(guint keyval) {
  return (keyval >= GDK_KEY_dead_grave && keyval <= GDK_KEY_dead_longsolidusoverlay) || keyval == GDK_KEY_Multi_key;
}

KeyAction TranslateKey(guint keyval, GdkModifierType state) {
  bool ctrl = state & GDK_CONTROL_MASK;
  if (IsBreak(keyval, ctrl)) return Action(KeyAction::Break);
  KeyAction action;
  if (ViewKey(keyval, action)) return action;
  if (state & GDK_MOD1_MASK) return action;
  int code = EditingKeyCode(keyval);
  if (code == 0) code = ctrl ? ControlCode(keyval) : CharacterCode(keyval);
  return code == 0 ? action : CodeAction(code);
}

}  // namespace console
