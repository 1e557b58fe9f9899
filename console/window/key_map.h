#pragma once
// What a key press in the window means: a code for the program, a break,
// a move of the view, or nothing.

#include <gdk/gdk.h>

namespace console {

struct KeyAction {
  enum Kind { Ignore, Code, Break, LineUp, LineDown, PageUp, PageDown, Top, Bottom };
  Kind kind = Ignore;
  int code = 0;  // 1 to 255, for Code
};

// Keys without a character never give a Code: the cursor and page keys,
// Home and End move the view, and the rest are ignored, as are Alt
// combinations. Ctrl-C is the ordinary code 3; Ctrl-Break (Ctrl-Pause, Break
// or Ctrl-\) is the break.
KeyAction TranslateKey(guint keyval, GdkModifierType state);

// Whether the key begins a composed character (a dead key, Compose), which
// the input method turns into a character with the keys that follow.
bool StartsComposing(guint keyval);

// The code of a composed character: its own when Latin-1 and printable,
// the stand-in beyond Latin-1, 0 for a control character.
int ComposedCode(gunichar c);

}  // namespace console
