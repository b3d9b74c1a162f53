// GtkBackend: start, the wait, windows and their events.
#include "ui/host/gtk/gtk_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/host/gtk/gtk_keys.h"
#include "ui/text.h"

namespace Velum::Host {

namespace {

// Exact equality of all four edges, used to tell whether a configure event answers the latest
// request.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Translates GDK's modifier bits into the toolkit's flags; Alt is GDK's MOD1, and any other
// modifier bit is left out.
int Modifiers(guint state) {
  int m = 0;
  if (state & GDK_SHIFT_MASK) m |= kModShift;
  if (state & GDK_CONTROL_MASK) m |= kModControl;
  if (state & GDK_MOD1_MASK) m |= kModAlt;
  return m;
}

// floor rather than truncation keeps fractional root coordinates on the right pixel on the
// negative side too, e.g. -0.5 becomes -1, not 0.
POINT RootPoint(double x, double y) {
  return POINT{static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y))};
}

// Maps the toolkit's cursor ids to CSS cursor names that GDK looks up in the cursor theme; an
// unlisted id gets the plain arrow.
const char* CursorName(UINT id) {
  switch (id) {
    case IDC_IBEAM: return "text";
    case IDC_WAIT: return "wait";
    case IDC_CROSS: return "crosshair";
    case IDC_SIZENWSE: return "nwse-resize";
    case IDC_SIZENESW: return "nesw-resize";
    case IDC_SIZEWE: return "ew-resize";
    case IDC_SIZENS: return "ns-resize";
    case IDC_SIZEALL: return "move";
    case IDC_NO: return "not-allowed";
    case IDC_HAND: return "pointer";
    case IDC_APPSTARTING: return "progress";
    case IDC_HELP: return "help";
    default: return "default";
  }
}

GdkSeat* Seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

// Callback of the timer in Wait: it only has to make the blocking iteration return, and removes
// itself so it fires once.
gboolean NoOp(gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

// Stop returns at once when the backend never started.
GtkBackend::~GtkBackend() { Stop(); }

// ---------------------------------------------------------------------------
// Start, stop, wait
// ---------------------------------------------------------------------------

bool GtkBackend::Start(EventSink* sink) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // At least one of DISPLAY and WAYLAND_DISPLAY must be non-empty; an empty value counts as unset.
  if ((!display || !*display) && (!wayland || !*wayland)) {
    std::fprintf(stderr,
                 "Velum: no display to open: DISPLAY is not set (VELUM_HOST=headless runs without a display)\n");
    return false;
  }
  // X11 first: override-redirect pop-ups, positions and stacking behave as the toolkit expects.
  // Desktops match windows (their class, the Wayland application id) and
  // tray icons to the program's desktop entry by the executable's name.
  if (g_get_prgname() == nullptr) {
    // /proc/self/exe links to the running executable; its base name becomes the program name, and
    // nothing is set when the link cannot be read or a name is already set.
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    if (exe != nullptr) {
      gchar* name = g_path_get_basename(exe);
      g_set_prgname(name);
      g_free(name);
      g_free(exe);
    }
  }
  // GDK takes the allowed backends only before it opens a display, so this comes before
  // gtk_init_check; the static flag keeps a later Start from setting them again.
  static bool backendsChosen = false;
  if (!backendsChosen) {
    gdk_set_allowed_backends("x11,*");
    backendsChosen = true;
  }
  // gtk_init_check returns false rather than exiting when no display opens; the message names
  // DISPLAY when it is set, else WAYLAND_DISPLAY.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Velum: cannot open the display \"%s\"\n", display ? display : wayland);
    return false;
  }
  // The sink is stored only after a successful start; every event handler reports through it.
  m_sink = sink;
  m_started = true;
  return true;
}

void GtkBackend::Stop() {
  if (!m_started) return;
  // Dialogs are cancelled, tray icons removed by setting no icon, and windows destroyed newest
  // first; DestroyNativeWindow erases each from m_windows, so that loop ends once all are gone.
  // The bounded loop then runs up to 1000 non-blocking iterations so the work GTK queued for the
  // destroyed widgets runs before the backend counts as stopped.
  CancelDialogs();
  while (!m_tray.empty()) SetTrayIcon(m_tray.begin()->first.first, m_tray.begin()->first.second, nullptr);
  while (!m_windows.empty()) DestroyNativeWindow(m_windows.back());
  // Let GTK finish what the destruction queued.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  m_started = false;
}

void GtkBackend::Wait(int timeoutMs) {
  // A zero timeout only polls: up to 64 non-blocking iterations, stopping early when nothing is
  // pending, so a steady stream of events cannot hold the caller here.
  if (timeoutMs == 0) {
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    return;
  }
  GSource* timeout = nullptr;
  // A negative timeout blocks with no timer until some source is ready; a positive one, e.g. 16,
  // attaches a one-shot timer so the wait ends after at most 16 ms even with nothing else to do.
  if (timeoutMs > 0) {
    timeout = g_timeout_source_new(static_cast<guint>(timeoutMs));
    g_source_set_callback(timeout, NoOp, nullptr, nullptr);
    g_source_attach(timeout, nullptr);
  }
  // A single blocking iteration dispatches whatever became ready first, so Wait may return well
  // before the timeout; Wake ends it early.
  g_main_context_iteration(nullptr, TRUE);
  // The timer is removed whether or not it fired, so it cannot fire into a later wait.
  if (timeout) {
    g_source_destroy(timeout);
    g_source_unref(timeout);
  }
}

void GtkBackend::Wake() { g_main_context_wakeup(nullptr); }

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

NativeWindow GtkBackend::CreateNativeWindow(const NativeWindowSpec& spec) {
  // The Native is the backend's record of the window; m_windows lists it, DestroyNativeWindow
  // frees it, and every signal handler receives it as its data.
  auto* n = new Native;
  n->backend = this;
  n->hwnd = spec.hwnd;
  n->exStyle = spec.exStyle;
  // A window both layered and transparent to input takes no pointer input at all (see
  // ApplyInputShape); it and any no-activate window become an unmanaged pop-up that never accepts
  // focus.
  n->clickThrough = (spec.exStyle & WS_EX_LAYERED) && (spec.exStyle & WS_EX_TRANSPARENT);
  n->popup = (spec.exStyle & WS_EX_NOACTIVATE) || n->clickThrough;
  // requested is the latest bounds asked for and reported the latest the sink was told;
  // OnConfigure checks each event against both.
  n->requested = n->reported = spec.rect;

  GtkWidget* w = gtk_window_new(n->popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  n->window = w;
  gtk_window_set_decorated(GTK_WINDOW(w), FALSE);
  gtk_widget_set_app_paintable(w, TRUE);
  // An RGBA visual, when the screen offers one, lets transparent parts of the picture show what
  // lies behind.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(w))) gtk_widget_set_visual(w, rgba);
  gtk_window_set_title(GTK_WINDOW(w), Utf16ToUtf8(spec.title).c_str());
  bool tool = (spec.exStyle & WS_EX_TOOLWINDOW) != 0;
  // Tool windows and owned windows stay off the taskbar and pager unless WS_EX_APPWINDOW asks for
  // them.
  if ((tool || spec.owner) && !(spec.exStyle & WS_EX_APPWINDOW)) {
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(w), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(w), TRUE);
  }
  if (tool && !n->popup) gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_UTILITY);
  // An owned managed window is made transient for its owner, so the window manager keeps it with
  // and above that owner.
  if (spec.owner && !n->popup) {
    gtk_window_set_transient_for(GTK_WINDOW(w), GTK_WINDOW(static_cast<Native*>(spec.owner)->window));
  }
  gtk_window_set_accept_focus(GTK_WINDOW(w), !n->popup);
  gtk_window_set_keep_above(GTK_WINDOW(w), (spec.exStyle & WS_EX_TOPMOST) != 0);
  gtk_window_set_resizable(GTK_WINDOW(w), TRUE);
  // Sizes are at least one pixel, e.g. a rect 0 wide gives width 1.
  int width = std::max<int>(spec.rect.right - spec.rect.left, 1);
  int height = std::max<int>(spec.rect.bottom - spec.rect.top, 1);
  gtk_window_set_default_size(GTK_WINDOW(w), width, height);
  gtk_window_move(GTK_WINDOW(w), spec.rect.left, spec.rect.top);

  // Without these masks the window would not receive the events the handlers below are connected
  // to.
  gtk_widget_add_events(w, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                               GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                               GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK |
                               GDK_STRUCTURE_MASK);
  g_signal_connect(w, "draw", G_CALLBACK(OnDraw), n);
  g_signal_connect(w, "motion-notify-event", G_CALLBACK(OnMotion), n);
  g_signal_connect(w, "button-press-event", G_CALLBACK(OnButton), n);
  // Presses and releases share OnButton, as key presses and releases share OnKey.
  g_signal_connect(w, "button-release-event", G_CALLBACK(OnButton), n);
  g_signal_connect(w, "scroll-event", G_CALLBACK(OnScroll), n);
  g_signal_connect(w, "key-press-event", G_CALLBACK(OnKey), n);
  g_signal_connect(w, "key-release-event", G_CALLBACK(OnKey), n);
  g_signal_connect(w, "leave-notify-event", G_CALLBACK(OnCrossing), n);
  g_signal_connect(w, "focus-in-event", G_CALLBACK(OnFocus), n);
  g_signal_connect(w, "focus-out-event", G_CALLBACK(OnFocus), n);
  g_signal_connect(w, "configure-event", G_CALLBACK(OnConfigure), n);
  g_signal_connect(w, "window-state-event", G_CALLBACK(OnWindowState), n);
  g_signal_connect(w, "delete-event", G_CALLBACK(OnDelete), n);
  g_signal_connect(w, "grab-broken-event", G_CALLBACK(OnGrabBroken), n);
  // Realising creates the GdkWindow now, which the input method context and ApplyInputShape need
  // before the window is first shown.
  gtk_widget_realize(w);
  // Only windows that can take focus get an input method context.
  if (!n->popup) {
    n->im = gtk_im_multicontext_new();
    gtk_im_context_set_client_window(n->im, gtk_widget_get_window(w));
    g_signal_connect(n->im, "commit", G_CALLBACK(OnImCommit), n);
  }
  ApplyInputShape(n);
  m_windows.push_back(n);
  return n;
}

void GtkBackend::DestroyNativeWindow(NativeWindow window) {
  auto* n = static_cast<Native*>(window);
  auto it = std::find(m_windows.begin(), m_windows.end(), n);
  // A window not in m_windows, e.g. one destroyed already, is ignored, so a second destroy does
  // nothing.
  if (it == m_windows.end()) return;
  m_windows.erase(it);
  // Grabs and timers pointing at n end first and its handlers are disconnected, so no callback
  // reaches n after it is deleted.
  if (m_grab == n) ReleasePointerGrab();
  if (m_keyboardGrab == n) ReleaseKeyboardGrab();
  if (n->staleTimer) g_source_remove(n->staleTimer);
  if (n->stateTimer) g_source_remove(n->stateTimer);
  g_signal_handlers_disconnect_by_data(n->window, n);
  if (n->im) {
    g_signal_handlers_disconnect_by_data(n->im, n);
    gtk_im_context_set_client_window(n->im, nullptr);
    g_object_unref(n->im);
  }
  gtk_widget_destroy(n->window);
  // The reference Update took on the picture is released with the window.
  if (n->picture) cairo_surface_destroy(n->picture);
  delete n;
}

void GtkBackend::SetBounds(NativeWindow window, const RECT& rect) {
  auto* n = static_cast<Native*>(window);
  int width = std::max<int>(rect.right - rect.left, 1), height = std::max<int>(rect.bottom - rect.top, 1);
  // Only a change of size resizes, e.g. 100x50 at (0,0) to 100x50 at (10,10) only moves.
  bool sized = width != n->requested.right - n->requested.left || height != n->requested.bottom - n->requested.top;
  n->requested = rect;
  // pending says a configure event answering this request is awaited; any mismatching event held
  // so far answered an older request and is dropped.
  n->pending = true;
  n->haveStale = false;
  gtk_window_move(GTK_WINDOW(n->window), rect.left, rect.top);
  if (sized) gtk_window_resize(GTK_WINDOW(n->window), width, height);
}

void GtkBackend::SetShowState(NativeWindow window, ShowState state, bool activate) {
  auto* n = static_cast<Native*>(window);
  GtkWindow* w = GTK_WINDOW(n->window);
  ShowState old = n->state;
  n->state = state;
  switch (state) {
    case ShowState::Hidden:
      gtk_widget_hide(n->window);
      break;
    case ShowState::Minimized:
      // A hidden window is mapped without taking focus before it is iconified.
      if (!gtk_widget_get_visible(n->window)) {
        gtk_window_set_focus_on_map(w, FALSE);
        gtk_widget_show(n->window);
      }
      gtk_window_iconify(w);
      break;
    case ShowState::Normal:
    case ShowState::Maximized:
      if (old == ShowState::Minimized) gtk_window_deiconify(w);
      if (!gtk_widget_get_visible(n->window)) {
        // Focus on mapping is given only when activation is asked for and the window can take
        // focus.
        gtk_window_set_focus_on_map(w, activate && !n->popup);
        gtk_window_move(w, n->requested.left, n->requested.top);
        gtk_widget_show(n->window);
        // A window manager may place a newly mapped window itself; ours go where they were put.
        gtk_window_move(w, n->requested.left, n->requested.top);
        ApplyInputShape(n);
      }
      // present raises and focuses the window even when it was already shown.
      if (activate && !n->popup) gtk_window_present(w);
      break;
  }
}

void GtkBackend::SetTitle(NativeWindow window, const std::u16string& title) {
  gtk_window_set_title(GTK_WINDOW(static_cast<Native*>(window)->window), Utf16ToUtf8(title).c_str());
}

void GtkBackend::SetStyle(NativeWindow window, DWORD, DWORD exStyle) {
  auto* n = static_cast<Native*>(window);
  // Only the extended style matters to this backend; the plain style is ignored.
  n->exStyle = exStyle;
  gtk_window_set_keep_above(GTK_WINDOW(n->window), (exStyle & WS_EX_TOPMOST) != 0);
  bool clickThrough = (exStyle & WS_EX_LAYERED) && (exStyle & WS_EX_TRANSPARENT);
  // The input shape changes only when click-through actually toggles.
  if (clickThrough != n->clickThrough) {
    n->clickThrough = clickThrough;
    ApplyInputShape(n);
  }
}

void GtkBackend::ApplyInputShape(Native* n) {
  GdkWindow* gw = gtk_widget_get_window(n->window);
  // Before realisation there is no GdkWindow and nothing to shape.
  if (!gw) return;
  if (n->clickThrough) {
    // An empty input region lets every pointer event through to whatever lies below; a null region
    // restores the default shape covering the whole window.
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(gw, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gw, nullptr, 0, 0);
  }
}

void GtkBackend::SetOpacity(NativeWindow window, double opacity) {
  gtk_widget_set_opacity(static_cast<Native*>(window)->window, opacity);
}

void GtkBackend::SetIcon(NativeWindow window, cairo_surface_t* icon) {
  auto* n = static_cast<Native*>(window);
  if (!icon) {
    gtk_window_set_icon(GTK_WINDOW(n->window), nullptr);
    return;
  }
  // The whole image is copied into a pixbuf; the backend's own reference is dropped once the
  // window has the icon.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(icon, 0, 0, cairo_image_surface_get_width(icon),
                                                  cairo_image_surface_get_height(icon));
  gtk_window_set_icon(GTK_WINDOW(n->window), pixbuf);
  if (pixbuf) g_object_unref(pixbuf);
}

void GtkBackend::PlaceBelow(NativeWindow window, NativeWindow above) {
  auto* n = static_cast<Native*>(window);
  GdkWindow* gw = gtk_widget_get_window(n->window);
  // Hidden or unrealised windows are not restacked; with no window named above, the window goes to
  // the top, otherwise restack with FALSE puts it directly below `above`.
  if (!gw || !gtk_widget_get_visible(n->window)) return;
  GdkWindow* ga = above ? gtk_widget_get_window(static_cast<Native*>(above)->window) : nullptr;
  if (ga) {
    gdk_window_restack(gw, ga, FALSE);
  } else {
    gdk_window_raise(gw);
  }
}

void GtkBackend::Focus(NativeWindow window) {
  auto* n = static_cast<Native*>(window);
  // Pop-ups never take focus; the current event's time lets the window manager treat the
  // activation as part of the user's action.
  if (n->popup || !gtk_widget_get_visible(n->window)) return;
  gtk_window_present_with_time(GTK_WINDOW(n->window), gtk_get_current_event_time());
}

void GtkBackend::SetInputMethodEnabled(NativeWindow window, bool enabled) {
  auto* n = static_cast<Native*>(window);
  // Windows that are gone or have no input method are ignored, and so is a call that changes
  // nothing.
  if (std::find(m_windows.begin(), m_windows.end(), n) == m_windows.end() || !n->im) return;
  if (n->imOff == !enabled) return;
  n->imOff = !enabled;
  if (n->imOff) {
    // What it was composing goes, and so do its pre-edit and candidate windows.
    gtk_im_context_reset(n->im);
    gtk_im_context_focus_out(n->im);
  } else if (gtk_window_is_active(GTK_WINDOW(n->window))) {
    gtk_im_context_focus_in(n->im);
  }
}

bool GtkBackend::IsInputMethodEnabled(NativeWindow window) const {
  auto* n = static_cast<Native*>(window);
  if (std::find(m_windows.begin(), m_windows.end(), n) == m_windows.end()) return false;
  return n->im && !n->imOff;
}

bool GtkBackend::GetInputMethodCursor(NativeWindow window, GdkRectangle* caret) const {
  auto* n = static_cast<Native*>(window);
  // Gives the caret rectangle last placed for the input method; false for a window that is gone or
  // before any was placed.
  if (std::find(m_windows.begin(), m_windows.end(), n) == m_windows.end() || !n->haveImCursor) return false;
  *caret = n->imCursor;
  return true;
}

bool GtkBackend::HasFocus() {
  // True when any of the backend's windows is the active one.
  for (Native* n : m_windows) {
    if (gtk_window_is_active(GTK_WINDOW(n->window))) return true;
  }
  return false;
}

void GtkBackend::Update(NativeWindow window, cairo_surface_t* picture, const RECT& dirty) {
  auto* n = static_cast<Native*>(window);
  // The backend holds its own reference to the picture and swaps it only for a different surface;
  // only the dirty area is queued, e.g. (10,20)-(30,25) queues 20x5 at (10,20).
  if (n->picture != picture) {
    if (n->picture) cairo_surface_destroy(n->picture);
    n->picture = cairo_surface_reference(picture);
  }
  gtk_widget_queue_draw_area(n->window, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
}

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

void GtkBackend::SetCapture(NativeWindow window) {
  auto* n = static_cast<Native*>(window);
  // Capture moves: the old grab is released first, and a null window just releases. The grab needs
  // a visible GdkWindow; when the seat refuses it m_grab stays null. Owner events TRUE keeps
  // pointer events over the backend's other windows going to those windows.
  if (m_grab == n) return;
  if (m_grab) ReleasePointerGrab();
  if (!n) return;
  GdkWindow* gw = gtk_widget_get_window(n->window);
  if (gw && gdk_window_is_visible(gw) &&
      gdk_seat_grab(Seat(), gw, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr) ==
          GDK_GRAB_SUCCESS) {
    m_grab = n;
  }
}

void GtkBackend::ReleasePointerGrab() {
  // m_grab is cleared first; with no keyboard grab left the whole seat is ungrabbed, otherwise
  // only the pointer device.
  m_grab = nullptr;
  if (!m_keyboardGrab) {
    gdk_seat_ungrab(Seat());
    return;
  }
  // The seat's ungrab would end the keyboard grab as well.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (GdkDevice* pointer = gdk_seat_get_pointer(Seat())) gdk_device_ungrab(pointer, GDK_CURRENT_TIME);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// ---------------------------------------------------------------------------
// Keyboard grab
// ---------------------------------------------------------------------------

bool GtkBackend::GrabKeyboard(NativeWindow window) {
  auto* n = static_cast<Native*>(window);
  // Grabbing the window that holds the grab succeeds at once; a null window releases and succeeds.
  if (n == m_keyboardGrab) return true;
  if (!n) {
    ReleaseKeyboardGrab();
    return true;
  }
  if (std::find(m_windows.begin(), m_windows.end(), n) == m_windows.end()) return false;
  GdkWindow* gw = gtk_widget_get_window(n->window);
  // A window unknown to the backend or not viewable, that is unmapped itself or under an unmapped
  // ancestor, cannot take the grab.
  if (!gw || !gdk_window_is_viewable(gw)) return false;
  // The grab moves: a report that the old one broke is ours, not the desktop's.
  Native* old = m_keyboardGrab;
  // On failure the previous holder is restored, since its grab was never replaced.
  m_keyboardGrab = n;
  GdkGrabStatus status =
      gdk_seat_grab(Seat(), gw, GDK_SEAT_CAPABILITY_KEYBOARD, FALSE, nullptr, nullptr, nullptr, nullptr);
  if (status != GDK_GRAB_SUCCESS) {
    m_keyboardGrab = old;
    return false;
  }
  // Flushing sends the grab to the display server now rather than at the next wait.
  gdk_display_flush(gdk_display_get_default());
  return true;
}

void GtkBackend::ReleaseKeyboardGrab() {
  if (!m_keyboardGrab) return;
  m_keyboardGrab = nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (GdkDevice* keyboard = gdk_seat_get_keyboard(Seat())) gdk_device_ungrab(keyboard, GDK_CURRENT_TIME);
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Other programs get their keys back now, not at the next wait.
  gdk_display_flush(gdk_display_get_default());
}

gboolean GtkBackend::OnGrabBroken(GtkWidget*, GdkEventGrabBroken* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  GtkBackend* b = n->backend;
  // Only a keyboard grab this window holds counts; returning FALSE leaves the event to GTK's own
  // handling too.
  if (!e->keyboard || b->m_keyboardGrab != n) return FALSE;
  // Moved to another window of ours on purpose: not broken.
  if (e->grab_window && e->grab_window == gtk_widget_get_window(n->window)) return FALSE;
  // Taken by another program or the desktop: the state is cleared and the sink told.
  b->m_keyboardGrab = nullptr;
  b->m_sink->OnKeyboardGrabBroken(n->hwnd);
  return FALSE;
}

void GtkBackend::SetCursor(NativeWindow window, UINT cursorId) {
  auto* n = static_cast<Native*>(window);
  // Cursor id 0 hides the pointer with GDK's blank cursor; an id whose theme name is missing falls
  // back to the default arrow. The id is stored only once a GdkWindow exists, so a call before
  // realisation is not treated as done.
  if (n->cursorId == cursorId) return;
  GdkWindow* gw = gtk_widget_get_window(n->window);
  if (!gw) return;
  n->cursorId = cursorId;
  GdkDisplay* display = gdk_window_get_display(gw);
  GdkCursor* cursor = cursorId ? gdk_cursor_new_from_name(display, CursorName(cursorId))
                               : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
  if (!cursor && cursorId) cursor = gdk_cursor_new_from_name(display, "default");
  gdk_window_set_cursor(gw, cursor);
  if (cursor) g_object_unref(cursor);
}

bool GtkBackend::GetCursorPos(POINT* point) {
  GdkDevice* pointer = gdk_seat_get_pointer(Seat());
  // Screen coordinates of the pointer; false when the seat has no pointer.
  if (!pointer) return false;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  *point = POINT{x, y};
  return true;
}

bool GtkBackend::SetCursorPos(POINT point) {
  GdkDevice* pointer = gdk_seat_get_pointer(Seat());
  if (!pointer) return false;
  gdk_device_warp(pointer, gdk_screen_get_default(), point.x, point.y);
  return true;
}

bool GtkBackend::BeginMoveDrag(NativeWindow window, LRESULT hit, POINT screen, DWORD eventTime) {
  auto* n = static_cast<Native*>(window);
  // Button 1 is passed as the drag button. HTCAPTION moves the window, the eight edge hits resize
  // from that edge, and any other hit returns false for the caller to handle.
  if (n->popup) return false;  // override-redirect windows are not the desktop's to move
  GtkWindow* w = GTK_WINDOW(n->window);
  if (hit == HTCAPTION) {
    gtk_window_begin_move_drag(w, 1, screen.x, screen.y, eventTime);
    return true;
  }
  GdkWindowEdge edge;
  switch (hit) {
    case HTLEFT: edge = GDK_WINDOW_EDGE_WEST; break;
    case HTRIGHT: edge = GDK_WINDOW_EDGE_EAST; break;
    case HTTOP: edge = GDK_WINDOW_EDGE_NORTH; break;
    case HTBOTTOM: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case HTTOPLEFT: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case HTTOPRIGHT: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case HTBOTTOMLEFT: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case HTBOTTOMRIGHT: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return false;
  }
  gtk_window_begin_resize_drag(w, edge, 1, screen.x, screen.y, eventTime);
  return true;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

gboolean GtkBackend::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* n = static_cast<Native*>(data);
  cairo_save(cr);
  // SOURCE replaces the pixels, alpha included, instead of blending over them; without a picture
  // the window is cleared to fully transparent. save and restore keep that operator from reaching
  // the child's drawing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (n->picture) {
    cairo_set_source_surface(cr, n->picture, 0, 0);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
  cairo_paint(cr);
  cairo_restore(cr);
  // Native text fields lie in a GtkFixed over the picture.
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget))) {
    gtk_container_propagate_draw(GTK_CONTAINER(widget), child, cr);
  }
  // TRUE ends the draw signal here, so no further handler paints over the picture.
  return TRUE;
}

gboolean GtkBackend::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  RawInput in;
  in.kind = RawKind::MouseMove;
  in.window = n->hwnd;
  in.screen = RootPoint(e->x_root, e->y_root);
  in.modifiers = Modifiers(e->state);
  in.eventTime = e->time;
  n->backend->m_sink->OnRawInput(in);
  // Every handled event is consumed; the toolkit dispatches from the raw input itself.
  return TRUE;
}

gboolean GtkBackend::OnButton(GtkWidget*, GdkEventButton* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  // Double clicks are worked out from the plain presses, as Windows does.
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  RawInput in;
  in.kind = e->type == GDK_BUTTON_PRESS ? RawKind::ButtonDown : RawKind::ButtonUp;
  // GDK numbers the left, middle and right buttons 1 to 3 and the side buttons 8 and 9; presses of
  // any other button are consumed without a report.
  switch (e->button) {
    case 1: in.button = MouseButton::Left; break;
    case 2: in.button = MouseButton::Middle; break;
    case 3: in.button = MouseButton::Right; break;
    case 8: in.button = MouseButton::X1; break;
    case 9: in.button = MouseButton::X2; break;
    default: return TRUE;
  }
  in.window = n->hwnd;
  in.screen = RootPoint(e->x_root, e->y_root);
  in.modifiers = Modifiers(e->state);
  in.eventTime = e->time;
  n->backend->m_sink->OnRawInput(in);
  return TRUE;
}

gboolean GtkBackend::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  RawInput in;
  in.window = n->hwnd;
  in.screen = RootPoint(e->x_root, e->y_root);
  in.modifiers = Modifiers(e->state);
  in.eventTime = e->time;
  // Each step is one WHEEL_DELTA: up is positive and down negative, and horizontally right is
  // positive, left negative. Directions not listed are consumed without a report.
  switch (e->direction) {
    case GDK_SCROLL_UP: in.kind = RawKind::Wheel, in.wheelDelta = WHEEL_DELTA; break;
    case GDK_SCROLL_DOWN: in.kind = RawKind::Wheel, in.wheelDelta = -WHEEL_DELTA; break;
    case GDK_SCROLL_LEFT: in.kind = RawKind::HWheel, in.wheelDelta = -WHEEL_DELTA; break;
    case GDK_SCROLL_RIGHT: in.kind = RawKind::HWheel, in.wheelDelta = WHEEL_DELTA; break;
    default: return TRUE;
  }
  n->backend->m_sink->OnRawInput(in);
  return TRUE;
}

void GtkBackend::SendChar(Native* n, char32_t ch) {
  RawInput in;
  in.kind = RawKind::Char;
  in.window = n->hwnd;
  in.ch = ch;
  n->backend->m_sink->OnRawInput(in);
}

void GtkBackend::OnImCommit(GtkIMContext*, const gchar* text, gpointer data) {
  auto* n = static_cast<Native*>(data);
  glong count = 0;
  // The commit comes as UTF-8 and is sent one code point at a time.
  gunichar* chars = g_utf8_to_ucs4_fast(text, -1, &count);
  for (glong i = 0; i < count; ++i) {
    // While OnKey is filtering a key, characters are collected so OnKey can decide how that key
    // goes out; a commit arriving outside filtering is sent at once.
    if (n->filtering) {
      n->committed.push_back(chars[i]);
    } else {
      SendChar(n, chars[i]);  // a method that answers later
    }
  }
  g_free(chars);
}

void GtkBackend::SendGrabbedKey(Native* n, GdkEventKey* e) {
  RawInput in;
  in.kind = e->type == GDK_KEY_PRESS ? RawKind::KeyDown : RawKind::KeyUp;
  in.window = n->hwnd;
  bool keypadEnter = false;
  // Under a grab the input method is bypassed; keypad Enter counts as extended, and a key with no
  // virtual key is dropped.
  in.vk = VirtualKeyFromGdk(e->keyval, e->hardware_keycode, &keypadEnter);
  if (!in.vk) return;
  in.scanCode = ScanCodeFromX(e->hardware_keycode, &in.extended);
  in.extended = in.extended || keypadEnter;
  in.ch = gdk_keyval_to_unicode(e->keyval);
  in.eventTime = e->time;
  n->backend->m_sink->OnRawInput(in);
}

gboolean GtkBackend::OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  // While any window of the backend holds the keyboard grab, every key goes out raw through the
  // window that received it.
  if (n->backend->m_keyboardGrab) {
    SendGrabbedKey(n, e);
    return TRUE;
  }
  if (n->im && !n->imOff) {
    if (e->type == GDK_KEY_PRESS) n->backend->PlaceInputMethodCursor(n);
    n->filtering = true;
    n->committed.clear();
    // The input method may commit during this call; taken means it consumed the key.
    bool taken = gtk_im_context_filter_keypress(n->im, e);
    n->filtering = false;
    if (taken && e->type == GDK_KEY_PRESS) {
      // A key that commits just its own character stays a key (shortcuts
      // and key-downs still see it); composed text comes as characters.
      char32_t own = gdk_keyval_to_unicode(e->keyval);
      // E.g. a plain 'a' commits just 'a' and goes on as a KeyDown with ch 'a'; a dead key then
      // 'e' commits 'é', which differs from 'e', so only the character is sent. A key taken
      // mid-composition commits nothing and is consumed without a report.
      if (n->committed.size() != 1 || n->committed[0] != own) {
        for (char32_t ch : n->committed) SendChar(n, ch);
        return TRUE;
      }
    }
  }
  RawInput in;
  in.kind = e->type == GDK_KEY_PRESS ? RawKind::KeyDown : RawKind::KeyUp;
  in.window = n->hwnd;
  // Here the extended flag comes from VirtualKeyFromGdk alone; a key with no virtual key is
  // consumed without a report.
  in.vk = VirtualKeyFromGdk(e->keyval, e->hardware_keycode, &in.extended);
  if (!in.vk) return TRUE;
  in.ch = gdk_keyval_to_unicode(e->keyval);
  in.eventTime = e->time;
  n->backend->m_sink->OnRawInput(in);
  return TRUE;
}

gboolean GtkBackend::OnCrossing(GtkWidget*, GdkEventCrossing* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  // Only a plain leave counts: not crossings caused by grabs (mode not normal) nor moving into a
  // child window of this one (inferior). FALSE leaves the event to other handlers.
  if (e->type != GDK_LEAVE_NOTIFY || e->mode != GDK_CROSSING_NORMAL || e->detail == GDK_NOTIFY_INFERIOR) {
    return FALSE;
  }
  RawInput in;
  in.kind = RawKind::PointerLeave;
  in.window = n->hwnd;
  in.screen = RootPoint(e->x_root, e->y_root);
  in.eventTime = e->time;
  n->backend->m_sink->OnRawInput(in);
  return FALSE;
}

gboolean GtkBackend::OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  // The input method follows window focus, but hears of incoming focus only while enabled;
  // focus-out always reaches it.
  if (n->im) {
    if (e->in) {
      if (!n->imOff) gtk_im_context_focus_in(n->im);
    } else {
      gtk_im_context_focus_out(n->im);
    }
  }
  RawInput in;
  in.kind = e->in ? RawKind::FocusIn : RawKind::FocusOut;
  in.window = n->hwnd;
  n->backend->m_sink->OnRawInput(in);
  return FALSE;
}

// Configure events answer our own moves late; one that does not match the
// latest request is held back for a moment, and reported only when no
// matching one follows (then the desktop really put the window elsewhere).
gboolean GtkBackend::OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer data) {
  // With a request pending, a matching event ends the wait and a mismatch is held in stale behind
  // one 300 ms timer. E.g. after asking for (0,0)-(200,100), an event for (0,0)-(100,50) is held;
  // if (0,0)-(200,100) follows within 300 ms the held one is dropped, else the timer reports it.
  // With nothing pending, a change from what was last reported comes from the desktop and goes to
  // the sink unless it equals the request.
  auto* n = static_cast<Native*>(data);
  RECT now{e->x, e->y, e->x + e->width, e->y + e->height};
  if (n->pending) {
    if (SameRect(now, n->requested)) {
      n->pending = false;
      n->haveStale = false;
      n->reported = now;
      if (n->staleTimer) g_source_remove(n->staleTimer), n->staleTimer = 0;
      return FALSE;
    }
    n->stale = now;
    n->haveStale = true;
    if (!n->staleTimer) n->staleTimer = g_timeout_add(300, OnStaleTimer, n);
    return FALSE;
  }
  if (!SameRect(now, n->reported)) {
    n->reported = now;
    if (!SameRect(now, n->requested)) {
      n->requested = now;
      n->backend->m_sink->OnNativeBounds(n->hwnd, now);
    }
  }
  return FALSE;
}

gboolean GtkBackend::OnStaleTimer(gpointer data) {
  auto* n = static_cast<Native*>(data);
  // The wait ends either way; a held rectangle that differs from the request becomes both
  // requested and reported and goes to the sink.
  n->staleTimer = 0;
  n->pending = false;
  if (n->haveStale && !SameRect(n->stale, n->requested)) {
    n->requested = n->reported = n->stale;
    n->backend->m_sink->OnNativeBounds(n->hwnd, n->stale);
  }
  n->haveStale = false;
  return G_SOURCE_REMOVE;
}

// Without a window manager GDK calls every unmapped window iconified, also
// for a moment when a hide and a show cross; the state is read again a little
// later and reported only when it held.
gboolean GtkBackend::OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data) {
  auto* n = static_cast<Native*>(data);
  // Only a change of the iconified bit starts the 100 ms check; further changes during it share
  // the one timer.
  if ((e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && !n->stateTimer) {
    n->stateTimer = g_timeout_add(100, OnStateTimer, n);
  }
  return FALSE;
}

gboolean GtkBackend::OnStateTimer(gpointer data) {
  auto* n = static_cast<Native*>(data);
  n->stateTimer = 0;
  GdkWindow* gw = gtk_widget_get_window(n->window);
  // Hidden and withdrawn windows report nothing, which covers the passing iconified state of an
  // unmapped window.
  if (!gw || n->state == ShowState::Hidden) return G_SOURCE_REMOVE;
  GdkWindowState state = gdk_window_get_state(gw);
  if (state & GDK_WINDOW_STATE_WITHDRAWN) return G_SOURCE_REMOVE;
  bool iconified = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  // Only a change against the recorded state is reported, e.g. iconified by the desktop gives
  // Minimized, and restored by it gives Normal.
  if (iconified && n->state != ShowState::Minimized) {
    n->state = ShowState::Minimized;
    n->backend->m_sink->OnNativeShowState(n->hwnd, ShowState::Minimized);
  } else if (!iconified && n->state == ShowState::Minimized) {
    n->state = ShowState::Normal;
    n->backend->m_sink->OnNativeShowState(n->hwnd, ShowState::Normal);
  }
  return G_SOURCE_REMOVE;
}

gboolean GtkBackend::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* n = static_cast<Native*>(data);
  n->backend->m_sink->OnCloseRequest(n->hwnd);
  return TRUE;  // the window decides; it stays until DestroyWindow
}

}  // namespace Velum::Host
