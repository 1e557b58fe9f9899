#include "console/window/window_view.h"

#include <algorithm>
#include <cmath>

#include "console/window/key_map.h"
#include "console/window/window_icon.h"

namespace console {
namespace {

// Pixels left and right of the text in the view. None above and below:
// the view shows whole lines, with no part of the line above the screen
// peeking in. The window keeps a black border of the same width around it.
constexpr int Margin = 4;
constexpr const char* FontName = "Monospace 12";

struct Colour { double red, green, blue; };
constexpr Colour Background{0, 0, 0};
constexpr Colour Text{0.8, 0.8, 0.8};
constexpr Colour Selection{0.2, 0.3, 0.6};

struct View {
  const ScreenModel* screen = nullptr;
  Inbox* inbox = nullptr;
  std::string title;
  GtkWidget* window = nullptr;
  GtkWidget* scroller = nullptr;
  GtkWidget* area = nullptr;
  PangoLayout* layout = nullptr;  // one line of text, reused for every line
  GtkIMContext* composer = nullptr;  // dead keys and Compose sequences
  bool composing = false;
  int cellWidth = 8;  // whole pixels, so that the window sizes in whole cells
  int lineHeight = 16;
  int sizedLines = 0;          // the line count the area's size was set for
  bool dirty = false;          // the model changed since the last redraw
  bool followCursor = false;   // bring the cursor into view once laid out
  bool inactive = false;
  bool selecting = false;      // the mouse button is down
  int anchor = -1, reach = -1; // selected cells, as line * Columns + column
};

View view;

void SetColour(cairo_t* cr, Colour colour) {
  cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

int AreaHeight() { return view.screen->LineCount() * view.lineHeight; }
int AreaWidth() { return ScreenModel::Columns * view.cellWidth + 2 * Margin; }
// A window made larger than the text shows it centred.
int OffsetX() { return std::max(0, (gtk_widget_get_allocated_width(view.area) - AreaWidth()) / 2); }
int OffsetY() { return std::max(0, (gtk_widget_get_allocated_height(view.area) - AreaHeight()) / 2); }
double CellX(int column) { return OffsetX() + Margin + column * view.cellWidth; }
double LineY(int line) { return OffsetY() + line * view.lineHeight; }
GtkAdjustment* VerticalAdjustment() {
  return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(view.scroller));
}

// The cell width and line height of the font, from a full line of text so
// that the cells add up to what Pango draws. The cell is widened to whole
// pixels by spacing the letters.
void MeasureFont() {
  std::string line(ScreenModel::Columns, 'M');
  pango_layout_set_text(view.layout, line.c_str(), -1);
  PangoRectangle logical;
  pango_layout_get_extents(view.layout, nullptr, &logical);
  double natural = static_cast<double>(logical.width) / PANGO_SCALE / ScreenModel::Columns;
  view.cellWidth = std::max(1, static_cast<int>(std::ceil(natural - 0.01)));
  view.lineHeight = PANGO_PIXELS_CEIL(logical.height);
  int spacing = static_cast<int>(std::lround((view.cellWidth - natural) * PANGO_SCALE));
  if (spacing <= 0) return;
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(spacing));
  pango_layout_set_attributes(view.layout, attributes);
  pango_attr_list_unref(attributes);
}

// ---- Selection ------------------------------------------------------------

bool HasSelection() { return view.anchor >= 0 && view.anchor != view.reach; }
int SelectionStart() { return std::min(view.anchor, view.reach); }
int SelectionEnd() { return std::max(view.anchor, view.reach); }

void ClearSelection() { view.anchor = view.reach = -1; }

int CellAt(double x, double y) {
  int line = std::clamp(static_cast<int>((y - OffsetY()) / view.lineHeight), 0, view.screen->LineCount() - 1);
  int column = std::clamp(static_cast<int>((x - CellX(0)) / view.cellWidth), 0, ScreenModel::Columns - 1);
  return line * ScreenModel::Columns + column;
}

// The selected cells of `line` as [first, last], or false when none are.
bool SelectedColumns(int line, int& first, int& last) {
  if (!HasSelection()) return false;
  int start = SelectionStart(), end = SelectionEnd();
  int lineStart = line * ScreenModel::Columns, lineEnd = lineStart + ScreenModel::Columns - 1;
  if (end < lineStart || start > lineEnd) return false;
  first = std::max(start, lineStart) - lineStart;
  last = std::min(end, lineEnd) - lineStart;
  return true;
}

// The selection as UTF-8 lines without their trailing blanks.
std::string SelectedText() {
  std::string text;
  int firstLine = SelectionStart() / ScreenModel::Columns, lastLine = SelectionEnd() / ScreenModel::Columns;
  for (int line = firstLine; line <= lastLine; ++line) {
    int first = 0, last = 0;
    SelectedColumns(line, first, last);
    std::string shown = ShownText(std::string_view(view.screen->Line(line)).substr(first, last - first + 1));
    shown.erase(shown.find_last_not_of(' ') + 1);
    text += shown;
    if (line < lastLine) text += '\n';
  }
  return text;
}

void CopySelection() {
  std::string text = SelectedText();
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), -1);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY), text.c_str(), -1);
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer) {
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  view.selecting = true;
  view.anchor = view.reach = CellAt(event->x, event->y);
  gtk_widget_queue_draw(view.area);
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer) {
  if (!view.selecting) return FALSE;
  view.reach = CellAt(event->x, event->y);
  gtk_widget_queue_draw(view.area);
  return TRUE;
}

gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer) {
  if (event->button != 1 || !view.selecting) return FALSE;
  view.selecting = false;
  view.reach = CellAt(event->x, event->y);
  if (HasSelection()) CopySelection();
  return TRUE;
}

// ---- Drawing --------------------------------------------------------------

void DrawLine(cairo_t* cr, int line) {
  int first = 0, last = 0;
  if (SelectedColumns(line, first, last)) {
    SetColour(cr, Selection);
    cairo_rectangle(cr, CellX(first), LineY(line), (last - first + 1) * view.cellWidth, view.lineHeight);
    cairo_fill(cr);
  }
  std::string shown = ShownText(view.screen->Line(line));
  pango_layout_set_text(view.layout, shown.c_str(), static_cast<int>(shown.size()));
  SetColour(cr, Text);
  cairo_move_to(cr, CellX(0), LineY(line));
  pango_cairo_show_layout(cr, view.layout);
}

// An underline in the cursor's cell; right after a full line it stays in
// the last cell until the wrap.
void DrawCursor(cairo_t* cr) {
  int column = std::min(view.screen->CursorColumn(), ScreenModel::Columns - 1);
  double underline = std::max(2, view.lineHeight / 8);
  SetColour(cr, Text);
  cairo_rectangle(cr, CellX(column), LineY(view.screen->CursorLine() + 1) - underline, view.cellWidth, underline);
  cairo_fill(cr);
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer) {
  double left, top, right, bottom;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  SetColour(cr, Background);
  cairo_paint(cr);
  int first = std::max(0, static_cast<int>((top - OffsetY()) / view.lineHeight));
  int last = std::min(view.screen->LineCount() - 1, static_cast<int>((bottom - OffsetY()) / view.lineHeight));
  for (int line = first; line <= last; ++line) DrawLine(cr, line);
  if (!view.inactive) DrawCursor(cr);
  return TRUE;
}

// ---- The view over the screen and its history ------------------------------

// Shows the screen's last line, and the cursor's line too where the window
// is shorter than the screen. Repeated as the layout changes, until the
// scrolled window knows the area's full height.
void FollowCursor() {
  if (!view.followCursor || view.scroller == nullptr) return;
  GtkAdjustment* adjustment = VerticalAdjustment();
  double upper = gtk_adjustment_get_upper(adjustment);
  double value = upper - gtk_adjustment_get_page_size(adjustment);
  value = std::min(value, static_cast<double>(view.screen->CursorLine() * view.lineHeight));
  gtk_adjustment_set_value(adjustment, value);
  if (upper >= AreaHeight()) view.followCursor = false;
}

void OnAdjustmentChanged(GtkAdjustment*, gpointer) { FollowCursor(); }

void BringCursorIntoView() {
  view.followCursor = true;
  FollowCursor();
}

void MoveView(KeyAction::Kind kind) {
  GtkAdjustment* adjustment = VerticalAdjustment();
  double value = gtk_adjustment_get_value(adjustment);
  double page = gtk_adjustment_get_page_size(adjustment);
  switch (kind) {
    case KeyAction::LineUp: value -= view.lineHeight; break;
    case KeyAction::LineDown: value += view.lineHeight; break;
    case KeyAction::PageUp: value -= page; break;
    case KeyAction::PageDown: value += page; break;
    case KeyAction::Top: value = gtk_adjustment_get_lower(adjustment); break;
    case KeyAction::Bottom: value = gtk_adjustment_get_upper(adjustment); break;
    case KeyAction::Ignore: case KeyAction::Code: case KeyAction::Break: return;
  }
  view.followCursor = false;
  gtk_adjustment_set_value(adjustment, value);  // clamped to the history
}

// ---- Keys and the window's life --------------------------------------------

void TypeCode(int code) {
  if (view.inactive) return;
  view.inbox->keys.push_back(code);
  BringCursorIntoView();
}

void TakeKey(KeyAction action) {
  switch (action.kind) {
    case KeyAction::Ignore: break;
    case KeyAction::Code: TypeCode(action.code); break;
    case KeyAction::Break:
      if (!view.inactive) view.inbox->breakRequested = true;
      break;
    case KeyAction::LineUp: case KeyAction::LineDown: case KeyAction::PageUp:
    case KeyAction::PageDown: case KeyAction::Top: case KeyAction::Bottom:
      MoveView(action.kind);
      break;
  }
}

// A composed character arrives here as UTF-8; what Latin-1 lacks comes as
// the stand-in.
void OnComposed(GtkIMContext*, gchar* text, gpointer) {
  for (const gchar* c = text; *c != '\0'; c = g_utf8_next_char(c)) {
    if (int code = ComposedCode(g_utf8_get_char(c)); code != 0) TypeCode(code);
  }
}

void OnComposingStarts(GtkIMContext*, gpointer) { view.composing = true; }
void OnComposingEnds(GtkIMContext*, gpointer) { view.composing = false; }

// Plain character keys go through the input method, so that a dead key and
// the key after it give one character; Ctrl and Alt combinations never do.
bool Composes(GdkEventKey* event) {
  if (view.inactive || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) return false;
  KeyAction action = TranslateKey(event->keyval, static_cast<GdkModifierType>(event->state));
  bool character = action.kind == KeyAction::Code && action.code >= 32;
  if (!view.composing && !character && !StartsComposing(event->keyval)) return false;
  return gtk_im_context_filter_keypress(view.composer, event);
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  if (!Composes(event)) TakeKey(TranslateKey(event->keyval, static_cast<GdkModifierType>(event->state)));
  return TRUE;  // every key is ours: no mnemonics, no focus moves
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer) {
  gtk_im_context_filter_keypress(view.composer, event);
  return TRUE;
}

void OnRealize(GtkWidget* window, gpointer) {
  gtk_im_context_set_client_window(view.composer, gtk_widget_get_window(window));
  gtk_im_context_focus_in(view.composer);
}

void MakeComposer() {
  view.composer = gtk_im_context_simple_new();
  g_signal_connect(view.composer, "commit", G_CALLBACK(OnComposed), nullptr);
  g_signal_connect(view.composer, "preedit-start", G_CALLBACK(OnComposingStarts), nullptr);
  g_signal_connect(view.composer, "preedit-end", G_CALLBACK(OnComposingEnds), nullptr);
}

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer) {
  view.inbox->closeRequested = true;
  return TRUE;  // the console closes the window when the program has ended
}

void ForgetWindow() {
  view.inbox->destroyed = true;
  view.window = view.scroller = view.area = nullptr;
}

void OnDestroy(GtkWidget*, gpointer) { ForgetWindow(); }

// Destroyed from outside: the widgets stay, unused, since tearing them
// down over a window that is already gone only makes GTK complain.
gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer) {
  ForgetWindow();
  return TRUE;
}

GtkWidget* MakeArea() {
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButtonPress), nullptr);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), nullptr);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButtonRelease), nullptr);
  view.layout = gtk_widget_create_pango_layout(area, nullptr);
  PangoFontDescription* font = pango_font_description_from_string(FontName);
  pango_layout_set_font_description(view.layout, font);
  pango_font_description_free(font);
  MeasureFont();
  return area;
}

// A scroll bar that is always there and always visible, and room for the
// 25 lines of the screen.
GtkWidget* MakeScroller(GtkWidget* area) {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroller);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
  gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
  gtk_scrolled_window_set_min_content_height(scrolled, ScreenModel::ScreenLines * view.lineHeight);
  gtk_container_add(GTK_CONTAINER(scroller), area);
  g_signal_connect(gtk_scrolled_window_get_vadjustment(scrolled), "changed", G_CALLBACK(OnAdjustmentChanged), nullptr);
  return scroller;
}

// The window sizes in whole character cells, from 80 x 25 up; its size for
// 80 x 25 cells is what its widgets ask for.
void SizeInCells() {
  GtkRequisition natural;
  gtk_widget_get_preferred_size(view.window, nullptr, &natural);
  GdkGeometry hints{};
  hints.width_inc = view.cellWidth;
  hints.height_inc = view.lineHeight;
  hints.base_width = natural.width - ScreenModel::Columns * view.cellWidth;
  hints.base_height = natural.height - ScreenModel::ScreenLines * view.lineHeight;
  hints.min_width = natural.width;
  hints.min_height = natural.height;
  auto mask = static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_BASE_SIZE | GDK_HINT_RESIZE_INC);
  gtk_window_set_geometry_hints(GTK_WINDOW(view.window), nullptr, &hints, mask);
}

// The black border around the view, in the window's own background.
void PaintBorderBlack() {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background-color: black; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(view.window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_container_set_border_width(GTK_CONTAINER(view.window), Margin);
}

// The program's icon, drawn from the SVG built into it; where no SVG loader
// is installed, the icon of that name in the user's icon theme.
void SetIcon() {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", nullptr);
  GdkPixbuf* icon = nullptr;
  if (loader != nullptr) {
    bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(WindowIconSvg),
                                           std::char_traits<char>::length(WindowIconSvg), nullptr);
    if (gdk_pixbuf_loader_close(loader, nullptr) && written) icon = gdk_pixbuf_loader_get_pixbuf(loader);
  }
  if (icon != nullptr) {
    gtk_window_set_icon(GTK_WINDOW(view.window), icon);
  } else {
    gtk_window_set_icon_name(GTK_WINDOW(view.window), "talix");
  }
  if (loader != nullptr) g_object_unref(loader);
}

}  // namespace

void OpenWindow(const ScreenModel& screen, Inbox& inbox, const std::string& title) {
  view.screen = &screen;
  view.inbox = &inbox;
  view.title = title;
  view.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(view.window), title.c_str());
  MakeComposer();
  g_signal_connect(view.window, "realize", G_CALLBACK(OnRealize), nullptr);
  g_signal_connect(view.window, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  g_signal_connect(view.window, "key-release-event", G_CALLBACK(OnKeyRelease), nullptr);
  g_signal_connect(view.window, "delete-event", G_CALLBACK(OnDeleteEvent), nullptr);
  g_signal_connect(view.window, "destroy", G_CALLBACK(OnDestroy), nullptr);
  g_signal_connect(view.window, "destroy-event", G_CALLBACK(OnDestroyEvent), nullptr);
  view.area = MakeArea();
  view.scroller = MakeScroller(view.area);
  gtk_container_add(GTK_CONTAINER(view.window), view.scroller);
  PaintBorderBlack();
  SetIcon();
  view.dirty = true;
  PrepareForWait();
  gtk_widget_show_all(view.scroller);  // a hidden child would ask for no room
  SizeInCells();
  gtk_widget_show_all(view.window);
}

void ScreenChanged() { view.dirty = true; }

void PrepareForWait() {
  if (!view.dirty || view.area == nullptr) return;
  view.dirty = false;
  ClearSelection();
  if (view.sizedLines != view.screen->LineCount()) {
    view.sizedLines = view.screen->LineCount();
    gtk_widget_set_size_request(view.area, AreaWidth(), AreaHeight());
  }
  gtk_widget_queue_draw(view.area);
  BringCursorIntoView();
}

void SoundBell() {
  if (view.window != nullptr && gtk_widget_get_realized(view.window)) {
    gdk_window_beep(gtk_widget_get_window(view.window));
  } else {
    gdk_display_beep(gdk_display_get_default());
  }
}

void MakeInactive() {
  view.inactive = true;
  if (view.window == nullptr) return;
  std::string title = "(Inactive " + view.title + ")";
  gtk_window_set_title(GTK_WINDOW(view.window), title.c_str());
  gtk_widget_queue_draw(view.area);
}

void CloseWindow() {
  if (view.window != nullptr) gtk_widget_destroy(view.window);
  gdk_display_sync(gdk_display_get_default());
}

GtkWindow* TopWindow() { return view.window ? GTK_WINDOW(view.window) : nullptr; }

}  // namespace console
