// GtkBackend: the window system on GTK 3, X11 first.
//
// Each top-level window is an undecorated GtkWindow with an RGBA visual that
// paints the portable layer's picture in its draw signal. Windows that never
// take the focus (WS_EX_NOACTIVATE, click-through layered windows such as
// shadows) are override-redirect pop-ups; all others are managed top-level
// windows, tool and owned windows kept out of the taskbar. The loop waits in
// the GLib main context; Wake is g_main_context_wakeup. The tray icon is a
// StatusNotifierItem, falling back to a GtkStatusIcon (deprecated in GTK 3,
// still served by X11 trays) where no watcher runs (gtk_tray.cpp); dialogs
// are GtkFileChooserDialog and GtkMessageDialog. The program's windows carry
// the executable's name as their class, which desktops match to its desktop
// entry. Without a display Start says so and fails. Threads: the UI thread,
// except Wake.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/host/backend.h"

typedef struct _AppIndicator AppIndicator;

namespace Velum::Host {

class GtkBackend : public Backend {
 public:
  GtkBackend() = default;
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  const char* Name() const override { return "gtk"; }
  bool Start(EventSink* sink) override;
  void Stop() override;
  void Wait(int timeoutMs) override;
  void Wake() override;

  NativeWindow CreateNativeWindow(const NativeWindowSpec& spec) override;
  void DestroyNativeWindow(NativeWindow window) override;
  void SetBounds(NativeWindow window, const RECT& rect) override;
  void SetShowState(NativeWindow window, ShowState state, bool activate) override;
  void SetTitle(NativeWindow window, const std::u16string& title) override;
  void SetStyle(NativeWindow window, DWORD style, DWORD exStyle) override;
  void SetOpacity(NativeWindow window, double opacity) override;
  void SetIcon(NativeWindow window, cairo_surface_t* icon) override;
  void PlaceBelow(NativeWindow window, NativeWindow above) override;
  void Focus(NativeWindow window) override;
  void SetInputMethodEnabled(NativeWindow window, bool enabled) override;
  bool HasFocus() override;
  void Update(NativeWindow window, cairo_surface_t* picture, const RECT& dirty) override;

  void SetCapture(NativeWindow window) override;
  bool GrabKeyboard(NativeWindow window) override;
  void SetCursor(NativeWindow window, UINT cursorId) override;
  bool GetCursorPos(POINT* point) override;
  bool SetCursorPos(POINT point) override;
  bool BeginMoveDrag(NativeWindow window, LRESULT hitTest, POINT screen, DWORD eventTime) override;

  std::vector<Monitor> Monitors() override;

  bool SetClipboardText(const std::u16string& text) override;
  bool GetClipboardText(std::u16string* text) override;
  bool SetTrayIcon(HWND hwnd, UINT id, const TrayIconState* state) override;
  bool IsTrayIconShown(HWND hwnd, UINT id) override;

  void StartFileDialog(bool save, const FileDialogOptions& options, NativeWindow owner,
                       std::function<void(std::u16string)> done) override;
  void StartMessageBox(const std::u16string& text, const std::u16string& caption, UINT style, NativeWindow owner,
                       std::function<void(int)> done) override;
  void CancelDialogs() override;

  // The window's input method: whether it takes the keys, and the caret
  // rectangle it was last given (client coordinates; false when none).
  bool IsInputMethodEnabled(NativeWindow window) const;
  bool GetInputMethodCursor(NativeWindow window, GdkRectangle* caret) const;

  // Native text fields (gtk_edit_window.cpp).
  NativeEdit CreateNativeEdit(const NativeEditSpec& spec) override;
  void DestroyNativeEdit(NativeEdit edit) override;
  void SetNativeEditBounds(NativeEdit edit, const RECT& rect) override;
  void UpdateNativeEdit(NativeEdit edit, const NativeEditState& state) override;

 private:
  struct Native {
    GtkBackend* backend = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    cairo_surface_t* picture = nullptr;  // a reference to the portable picture
    DWORD exStyle = 0;
    bool popup = false;          // override-redirect
    bool clickThrough = false;
    ShowState state = ShowState::Hidden;
    UINT cursorId = 0xFFFFFFFF;  // none set yet
    // Our last request and what the desktop reported; configure events for
    // older requests are stale (see OnConfigure).
    RECT requested;
    RECT reported;
    bool pending = false;
    bool haveStale = false;
    RECT stale;
    guint staleTimer = 0;
    guint stateTimer = 0;        // re-reads the iconified state (see OnWindowState)
    // The desktop's input method (compose, dead keys, other scripts) for
    // windows that take the focus; what it commits while a key is filtered
    // is gathered, to tell a plain key from composed text.
    GtkIMContext* im = nullptr;
    bool imOff = false;          // the window that gets the keys wants them plain
    bool filtering = false;
    std::u32string committed;
    bool haveImCursor = false;   // the caret last given to the method
    GdkRectangle imCursor{};
  };

  struct Dialog;

 public:
  struct Tray;
  // The tray's hooks (gtk_tray.cpp); public for the indicator type's C
  // class, which installs the first two as its fallback.
  static GtkStatusIcon* OnIndicatorFallback(AppIndicator* indicator);
  static void OnIndicatorUnfallback(AppIndicator* indicator, GtkStatusIcon* icon);

  // A GtkEntry (or a GtkTextView in a scrolled window) in a GtkFixed over
  // its window's picture; shows what the edit window holds and takes no
  // edits of its own.
  struct NativeEditor {
    ~NativeEditor();
    GtkBackend* backend = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;        // the host's GtkWindow
    GtkWidget* outer = nullptr;         // placed in the host's GtkFixed; null once destroyed
    GtkWidget* view = nullptr;          // the entry or the text view
    GtkCssProvider* css = nullptr;      // on the screen, for this editor's widget name
    std::string cssText;
    bool multiLine = false;
    int applying = 0;                   // our own changes in progress: not reported back
    NativeEditState shown;
  };

 private:

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data);
  static void OnImCommit(GtkIMContext*, const gchar* text, gpointer data);
  static void SendChar(Native* n, char32_t ch);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data);
  static gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data);
  static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data);
  static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* e, gpointer data);
  static gboolean OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer data);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
  static gboolean OnStaleTimer(gpointer data);
  static gboolean OnStateTimer(gpointer data);
  static gboolean OnTrayButton(GtkStatusIcon*, GdkEventButton* e, gpointer data);
  static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* e, gpointer data);
  // A key event while the keyboard is grabbed: the key as it is, past the
  // input method, with its scan code.
  static void SendGrabbedKey(Native* n, GdkEventKey* e);
  // Ends the pointer grab and leaves a keyboard grab in place.
  void ReleasePointerGrab();
  void ReleaseKeyboardGrab();
  static void OnTrayMenuItem(GtkMenuItem* item, gpointer data);
  static void OnIndicatorConnection(AppIndicator*, gboolean connected, gpointer data);

  void ApplyInputShape(Native* n);
  // Tells the window's input method where the caret of its focused text
  // field is, so its candidate window opens there (gtk_edit_window.cpp).
  void PlaceInputMethodCursor(Native* n);
  void FinishDialog(Dialog* d, int response);
  void UpdateTray(Tray* tray, const TrayIconState& state);
  void MakeIndicator(Tray* tray);
  void OfferIndicator(Tray* tray);  // and checks on it later (CheckTray)
  void DropIndicator(Tray* tray);
  void ShowPicture(Tray* tray);     // the tray's picture and tip on its indicator
  void FillMenu(Tray* tray);        // the indicator's menu from the tray's items
  void RemoveTray(Tray* tray);      // already out of m_tray
  static gboolean CheckTray(gpointer data);

  EventSink* m_sink = nullptr;
  bool m_started = false;
  std::vector<Native*> m_windows;  // owned
  Native* m_grab = nullptr;          // holds the pointer grab (capture)
  Native* m_keyboardGrab = nullptr;  // holds the keyboard grab (keyboard hook)
  std::map<std::pair<HWND, UINT>, Tray*> m_tray;  // owned
  unsigned m_trayCount = 0;                        // indicators made; names those after the first
  std::vector<Dialog*> m_dialogs;                  // owned, open
  std::vector<std::unique_ptr<NativeEditor>> m_editors;
};

}  // namespace Velum::Host
