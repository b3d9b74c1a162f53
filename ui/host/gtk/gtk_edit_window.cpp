// GtkBackend: native text fields for the "Edit" window class.
//
// The edit window keeps the text and takes the keys (the GtkWindow's key
// handler hands every key to the portable layer, so the field never sees
// one); the field shows the text, caret and selection and lets the user
// select with the mouse, which it reports back. Edits the field would make by
// itself (middle-click paste, dropped text, its own menu) are refused, so the
// edit window's rules (limit, digits, read-only) always hold. Since the keys
// pass through the window's own input method, not the field's, that method
// is told where the field's caret is before each key.
#include <algorithm>
#include <cstdio>

#include "ui/host/edit_window.h"
#include "ui/host/gtk/gtk_backend.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace Velum::Host {

namespace {

// UTF-16 index <-> character (code point) offset, as GTK counts.
int CharOffset(const std::u16string& text, int index) {
  // Counts code points before the UTF-16 index, as GTK's character offsets do. A low surrogate
  // after the first unit adds nothing, since it is taken as the second half of a pair. An index
  // inside a pair counts the pair once: in u"a\xD83D\xDE00b", index 2 and index 3 both give 2.
  int chars = 0;
  for (int i = 0; i < index && i < static_cast<int>(text.size()); ++i) {
    if (text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0) continue;
    ++chars;
  }
  return chars;
}

// The reverse of CharOffset. It steps over one code point per character, taking two units for a
// high surrogate that has a unit after it. It stops at the end of the text, so a larger count
// gives text.size(). For u"a\xD83D\xDE00b", chars 2 goes from 0 to 1 to 3.
int Utf16Index(const std::u16string& text, int chars) {
  int i = 0;
  for (int n = 0; n < chars && i < static_cast<int>(text.size()); ++n) {
    i += (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < static_cast<int>(text.size())) ? 2 : 1;
  }
  return i;
}

// Splits the COLORREF with the Windows channel macros. For example, 0x000000FF gives
// "rgb(255,0,0)".
std::string CssColour(COLORREF c) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "rgb(%u,%u,%u)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buffer;
}

// Builds the stylesheet for one editor, scoped by its unique widget name. "#name text" also
// reaches the text view's inner text node. Style bit 1 is bold and bit 2 is italic; bit 4
// (underline) is applied through Pango in UpdateNativeEdit instead.
std::string CssFor(const std::string& name, const NativeEditState& s) {
  std::string face = Utf16ToUtf8(s.face);
  // Drops quotes and backslashes so the face name cannot end or escape the quoted font-family
  // string.
  face.erase(std::remove_if(face.begin(), face.end(), [](char c) { return c == '"' || c == '\\'; }), face.end());
  std::string back = s.transparent ? "transparent" : CssColour(s.backColour);
  std::string colour = CssColour(s.textColour);
  std::string css = "#" + name + ", #" + name + " text {";
  css += " font-family: \"" + face + "\"; font-size: " + std::to_string(std::max(1, s.pixels)) + "px;";
  css += (s.style & 1) ? " font-weight: bold;" : " font-weight: normal;";
  css += (s.style & 2) ? " font-style: italic;" : " font-style: normal;";
  css += " color: " + colour + "; caret-color: " + colour + ";";
  css += " background-image: none; background-color: " + back + ";";
  // Strips the theme's frame, shadow and minimum size, so the field covers exactly its rectangle
  // over the picture.
  css += " border: none; border-radius: 0; box-shadow: none; outline: none; margin: 0;";
  css += " min-height: 0; min-width: 0;";
  css += " padding: 0 " + std::to_string(s.rightMargin) + "px 0 " + std::to_string(s.leftMargin) + "px; }";
  // For multi-line fields the scrolled window carries the same name, so this reaches its
  // scrollbar.
  css += " #" + name + " scrollbar { min-width: 4px; }";
  return css;
}

// Returns the widget's whole content as UTF-8. For the text view this includes hidden text (TRUE),
// so it can be compared with the wanted text.
std::string WidgetText(GtkWidget* view, bool multiLine) {
  if (!multiLine) return gtk_entry_get_text(GTK_ENTRY(view));
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// ---- signals: refuse the field's own edits, report mouse selections ----

void OnEntryInsert(GtkEditable* editable, gchar*, gint, gint*, gpointer data) {
  // Unless UpdateNativeEdit is applying its own change, stopping the emission keeps the default
  // handler from inserting. Typing, pasting and dropping therefore never change the field by
  // themselves.
  if (!static_cast<GtkBackend::NativeEditor*>(data)->applying) g_signal_stop_emission_by_name(editable, "insert-text");
}

void OnEntryDelete(GtkEditable* editable, gint, gint, gpointer data) {
  if (!static_cast<GtkBackend::NativeEditor*>(data)->applying) g_signal_stop_emission_by_name(editable, "delete-text");
}

void OnBufferInsert(GtkTextBuffer* buffer, GtkTextIter*, gchar*, gint, gpointer data) {
  if (!static_cast<GtkBackend::NativeEditor*>(data)->applying) g_signal_stop_emission_by_name(buffer, "insert-text");
}

void OnBufferDelete(GtkTextBuffer* buffer, GtkTextIter*, GtkTextIter*, gpointer data) {
  if (!static_cast<GtkBackend::NativeEditor*>(data)->applying) g_signal_stop_emission_by_name(buffer, "delete-range");
}

// Converts GTK character offsets into UTF-16 indices, measured against the text last applied
// (shown.text). Reports made while applying are skipped, because select_region and select_range
// fire these signals too. shown is updated before posting, so an unchanged selection is not posted
// again.
void ReportSelection(GtkBackend::NativeEditor* e, int anchorChars, int caretChars) {
  if (e->applying) return;
  const std::u16string& text = e->shown.text;
  int anchor = Utf16Index(text, anchorChars);
  int caret = Utf16Index(text, caretChars);
  if (anchor == e->shown.anchor && caret == e->shown.caret) return;
  e->shown.anchor = anchor;
  e->shown.caret = caret;
  PostMessage(e->hwnd, kEditNativeSelection, static_cast<WPARAM>(anchor), static_cast<LPARAM>(caret));
}

// For an entry, cursor-position is the caret and selection-bound is the anchor.
void OnEntrySelection(GObject* object, GParamSpec*, gpointer data) {
  gint caret = 0, bound = 0;
  g_object_get(object, "cursor-position", &caret, "selection-bound", &bound, nullptr);
  ReportSelection(static_cast<GtkBackend::NativeEditor*>(data), bound, caret);
}

// mark-set fires for every mark; only the insert and selection-bound marks describe the selection.
void OnMarkSet(GtkTextBuffer* buffer, GtkTextIter*, GtkTextMark* mark, gpointer data) {
  if (mark != gtk_text_buffer_get_insert(buffer) && mark != gtk_text_buffer_get_selection_bound(buffer)) return;
  GtkTextIter caret, bound;
  gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
  gtk_text_buffer_get_iter_at_mark(buffer, &bound, gtk_text_buffer_get_selection_bound(buffer));
  ReportSelection(static_cast<GtkBackend::NativeEditor*>(data), gtk_text_iter_get_offset(&bound),
                  gtk_text_iter_get_offset(&caret));
}

// Any right-button event is swallowed, so the field's own menu never opens. Only a single press
// posts WM_CONTEXTMENU, with screen coordinates, to the edit window. A middle button is swallowed
// to block primary-selection paste. The left button passes through, so the user can still select
// with the mouse.
gboolean OnFieldButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* e = static_cast<GtkBackend::NativeEditor*>(data);
  if (event->button == 3) {
    if (event->type == GDK_BUTTON_PRESS) {
      PostMessage(e->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e->hwnd),
                  PointToLParam(static_cast<LONG>(event->x_root), static_cast<LONG>(event->y_root)));
    }
    return TRUE;
  }
  return event->button == 2;  // no primary-selection paste
}

// Clears the pointers when GTK destroys the widgets, for example together with their host window.
// Later calls then see null and return, and the destructor destroys nothing twice.
void OnFieldDestroyed(GtkWidget*, gpointer data) {
  auto* e = static_cast<GtkBackend::NativeEditor*>(data);
  e->outer = nullptr;
  e->view = nullptr;
}

}  // namespace

// The provider was added to the whole screen, so it must be removed from there. Handlers bound to
// this editor are disconnected before the widgets are destroyed, so none of them runs on an editor
// being freed.
GtkBackend::NativeEditor::~NativeEditor() {
  if (css) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css));
    g_object_unref(css);
  }
  if (outer) {
    g_signal_handlers_disconnect_by_data(outer, this);
    if (view) {
      g_signal_handlers_disconnect_by_data(view, this);
      if (multiLine) g_signal_handlers_disconnect_by_data(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), this);
    }
    gtk_widget_destroy(outer);
  }
}

// The host must be one of this backend's windows. Its single child must be a GtkFixed, which is
// created on first use; any other child makes this return null.
NativeEdit GtkBackend::CreateNativeEdit(const NativeEditSpec& spec) {
  auto* host = static_cast<Native*>(spec.host);
  if (std::find(m_windows.begin(), m_windows.end(), host) == m_windows.end()) return nullptr;
  GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(host->window));
  if (!fixed) {
    fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(host->window), fixed);
    gtk_widget_show(fixed);
  }
  if (!GTK_IS_FIXED(fixed)) return nullptr;

  // Shared by every backend, so each editor's widget name, and with it its CSS scope, is unique in
  // the process.
  static int counter = 0;
  auto e = std::make_unique<NativeEditor>();
  e->backend = this;
  e->hwnd = spec.hwnd;
  e->window = host->window;
  e->multiLine = spec.multiLine;
  std::string name = "velum-edit-" + std::to_string(++counter);
  if (spec.multiLine) {
    e->view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(e->view), GTK_WRAP_WORD_CHAR);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(e->view));
    g_signal_connect(buffer, "insert-text", G_CALLBACK(OnBufferInsert), e.get());
    g_signal_connect(buffer, "delete-range", G_CALLBACK(OnBufferDelete), e.get());
    g_signal_connect(buffer, "mark-set", G_CALLBACK(OnMarkSet), e.get());
    e->outer = gtk_scrolled_window_new(nullptr, nullptr);
    // Lines wrap, so only vertical scrolling is needed.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(e->outer), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(e->outer), e->view);
    gtk_widget_show(e->view);
    gtk_widget_set_name(e->outer, name.c_str());
  } else {
    e->view = gtk_entry_new();
    e->outer = e->view;
    gtk_entry_set_has_frame(GTK_ENTRY(e->view), FALSE);
    // With zero width chars, the entry's natural width does not grow past the rectangle it is
    // given.
    gtk_entry_set_width_chars(GTK_ENTRY(e->view), 0);
    g_signal_connect(e->view, "insert-text", G_CALLBACK(OnEntryInsert), e.get());
    g_signal_connect(e->view, "delete-text", G_CALLBACK(OnEntryDelete), e.get());
    g_signal_connect(e->view, "notify::cursor-position", G_CALLBACK(OnEntrySelection), e.get());
    g_signal_connect(e->view, "notify::selection-bound", G_CALLBACK(OnEntrySelection), e.get());
  }
  gtk_widget_set_name(e->view, name.c_str());
  g_signal_connect(e->view, "button-press-event", G_CALLBACK(OnFieldButton), e.get());
  g_signal_connect(e->outer, "destroy", G_CALLBACK(OnFieldDestroyed), e.get());
  // Set one above application priority, so these rules override application-level providers.
  e->css = gtk_css_provider_new();
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(e->css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // Keeps a show-all on the host window from revealing the field; only state.visible shows it.
  gtk_widget_set_no_show_all(e->outer, TRUE);
  gtk_fixed_put(GTK_FIXED(fixed), e->outer, spec.rect.left, spec.rect.top);
  // The size is at least 1×1. For example, left 10 and right 10 requests a width of 1.
  gtk_widget_set_size_request(e->outer, std::max<int>(1, spec.rect.right - spec.rect.left),
                              std::max<int>(1, spec.rect.bottom - spec.rect.top));
  // The raw pointer is the NativeEdit handle; m_editors keeps ownership.
  NativeEditor* raw = e.get();
  m_editors.push_back(std::move(e));
  return raw;
}

// Erasing the unique_ptr runs the destructor, which tears down the widgets. An unknown handle is
// ignored.
void GtkBackend::DestroyNativeEdit(NativeEdit edit) {
  auto it = std::find_if(m_editors.begin(), m_editors.end(), [&](const auto& e) { return e.get() == edit; });
  if (it != m_editors.end()) m_editors.erase(it);
}

void GtkBackend::SetNativeEditBounds(NativeEdit edit, const RECT& rect) {
  auto* e = static_cast<NativeEditor*>(edit);
  if (!e->outer) return;
  GtkWidget* fixed = gtk_widget_get_parent(e->outer);
  if (fixed && GTK_IS_FIXED(fixed)) gtk_fixed_move(GTK_FIXED(fixed), e->outer, rect.left, rect.top);
  gtk_widget_set_size_request(e->outer, std::max<int>(1, rect.right - rect.left),
                              std::max<int>(1, rect.bottom - rect.top));
}

// Acts only when the window's focused widget is one of its own editors, shown focused and visible,
// and realized. The caret is worked out in the view's coordinates and translated to the host
// window's. It is kept in imCursor for GetInputMethodCursor, then passed to the window's input
// method.
void GtkBackend::PlaceInputMethodCursor(Native* n) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(n->window));
  if (!focus) return;
  auto it = std::find_if(m_editors.begin(), m_editors.end(),
                         [&](const auto& e) { return e->view == focus && e->window == n->window; });
  if (it == m_editors.end()) return;
  NativeEditor* e = it->get();
  if (!e->shown.focused || !e->shown.visible || !gtk_widget_get_realized(e->view)) return;
  int x = 0, y = 0, height = 0;
  if (e->multiLine) {
    GtkTextView* view = GTK_TEXT_VIEW(e->view);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    GdkRectangle at;
    gtk_text_view_get_iter_location(view, &caret, &at);
    // Converts buffer coordinates to the text view's widget coordinates, so the scroll offset is
    // accounted for.
    gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_WIDGET, at.x, at.y, &x, &y);
    height = at.height;
  } else {
    GtkEntry* entry = GTK_ENTRY(e->view);
    const char* text = gtk_entry_get_text(entry);
    // The entry's position counts characters, but Pango indexes bytes. The byte index is then
    // mapped to a layout index, which may differ from the text index.
    int chars = gtk_editable_get_position(GTK_EDITABLE(entry));
    int index = static_cast<int>(g_utf8_offset_to_pointer(text, chars) - text);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(gtk_entry_get_layout(entry), gtk_entry_text_index_to_layout_index(entry, index),
                                &strong, nullptr);
    int lx = 0, ly = 0;
    gtk_entry_get_layout_offsets(entry, &lx, &ly);
    // PANGO_PIXELS converts Pango units to pixels. The layout offsets place the layout within the
    // entry.
    x = lx + PANGO_PIXELS(strong.x);
    y = ly + PANGO_PIXELS(strong.y);
    height = PANGO_PIXELS(strong.height);
  }
  int wx = 0, wy = 0;
  // If translation fails, the previously stored caret stays in place.
  if (!gtk_widget_translate_coordinates(e->view, n->window, x, y, &wx, &wy)) return;
  GdkRectangle caret{wx, wy, 1, std::max(height, 1)};
  n->imCursor = caret;
  n->haveImCursor = true;
  gtk_im_context_set_cursor_location(n->im, &caret);
}

// applying is a counter, not a flag. While it is non-zero, the refusing handlers let these changes
// through and selection reports stay quiet. shown is replaced only at the end.
void GtkBackend::UpdateNativeEdit(NativeEdit edit, const NativeEditState& s) {
  auto* e = static_cast<NativeEditor*>(edit);
  if (!e->view) return;
  ++e->applying;
  std::string css = CssFor(gtk_widget_get_name(e->view), s);
  // The stylesheet is reloaded only when the generated text changed.
  if (css != e->cssText) {
    e->cssText = css;
    gtk_css_provider_load_from_data(e->css, css.c_str(), -1, nullptr);
  }
  std::string text = Utf16ToUtf8(s.text);
  // The content is rewritten only when it differs from what the widget already holds.
  if (WidgetText(e->view, e->multiLine) != text) {
    if (e->multiLine) {
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(e->view)), text.c_str(), -1);
    } else {
      gtk_entry_set_text(GTK_ENTRY(e->view), text.c_str());
    }
  }
  // align 2 is right, 1 is centre, and anything else is left; xalign is used by the entry only.
  float xalign = s.align == 2 ? 1.0f : s.align == 1 ? 0.5f : 0.0f;
  if (e->multiLine) {
    GtkTextView* tv = GTK_TEXT_VIEW(e->view);
    gtk_text_view_set_justification(tv, s.align == 2 ? GTK_JUSTIFY_RIGHT : s.align == 1 ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
    gtk_text_view_set_cursor_visible(tv, TRUE);
  } else {
    GtkEntry* entry = GTK_ENTRY(e->view);
    gtk_entry_set_alignment(entry, xalign);
    // A non-zero passwordChar hides the text and draws each character as that one.
    gtk_entry_set_visibility(entry, s.passwordChar == 0);
    if (s.passwordChar) gtk_entry_set_invisible_char(entry, s.passwordChar);
    PangoAttrList* attrs = pango_attr_list_new();
    // Underline (style bit 4) goes through Pango attributes, since the stylesheet does not set it.
    if (s.style & 4) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    gtk_entry_set_attributes(entry, attrs);
    pango_attr_list_unref(attrs);
  }
  gtk_widget_set_sensitive(e->outer, s.enabled);
  gtk_widget_set_visible(e->outer, s.visible);
  GtkWindow* window = GTK_WINDOW(e->window);
  // The field takes focus only when it is both focused and visible. Otherwise, if it holds the
  // window's focus, that focus is cleared.
  if (s.focused && s.visible) {
    if (gtk_window_get_focus(window) != e->view) gtk_widget_grab_focus(e->view);
  } else if (gtk_window_get_focus(window) == e->view) {
    gtk_window_set_focus(window, nullptr);
  }
  // UTF-16 indices become character offsets: in u"a\xD83D\xDE00b", caret 3 becomes 2.
  int anchor = CharOffset(s.text, s.anchor), caret = CharOffset(s.text, s.caret);
  if (e->multiLine) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(e->view));
    GtkTextIter ins, bound;
    gtk_text_buffer_get_iter_at_offset(buffer, &ins, caret);
    gtk_text_buffer_get_iter_at_offset(buffer, &bound, anchor);
    // The insert mark goes to the caret and the selection bound to the anchor, which keeps the
    // selection's direction. The view then scrolls to the caret.
    gtk_text_buffer_select_range(buffer, &ins, &bound);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(e->view), gtk_text_buffer_get_insert(buffer));
  } else {
    // select_region puts the cursor at its second argument, the caret, and the selection bound at
    // the anchor.
    gtk_editable_select_region(GTK_EDITABLE(e->view), anchor, caret);
  }
  // Recorded last, so later mouse selections are measured against this text and compared with this
  // selection.
  e->shown = s;
  --e->applying;
}

}  // namespace Velum::Host
