#pragma once
// The window that shows a ScreenModel: a drawing area in a scrolled window,
// drawn in a monospace font. It turns key presses into codes, breaks and
// moves of the view, and selected text into the clipboard. Events only
// fill the Inbox; the console decides what they mean for the program.

#include <deque>
#include <string>

#include <gtk/gtk.h>

#include "console/screen_model.h"

namespace console {

struct Inbox {
  std::deque<int> keys;        // codes typed and not yet read
  bool breakRequested = false;  // Ctrl-Break
  bool closeRequested = false;  // the close button or the window manager
  bool destroyed = false;       // the window is gone
};

// Makes and shows the window, titled `title`, over `screen`.
void OpenWindow(const ScreenModel& screen, Inbox& inbox, const std::string& title);

// The model changed: redraw when the loop next runs, and bring the view
// back to the cursor.
void ScreenChanged();

// Queues the pending redraw; called before every wait.
void PrepareForWait();

void SoundBell();

// Titles the window "(Inactive title)" and stops taking typed keys; the
// view still scrolls.
void MakeInactive();

// Destroys the window, if it is still there, and sends that to the display.
void CloseWindow();

// The window, or nullptr once it is gone or before it was made.
GtkWindow* TopWindow();

}  // namespace console
