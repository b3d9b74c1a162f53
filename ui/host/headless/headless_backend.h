// HeadlessBackend: windows without a display, for tests and machines without
// one.
//
// Windows are records; what they present stays in the portable layer's
// picture of each window (read back through headless_input.h). Input comes
// only from the test API. The virtual screen is one 1920 × 1080 monitor whose
// work area is the whole screen. The desktop answers for file dialogs and
// message boxes are set by the test. Threads: the UI thread, except Wake
// (any thread) and the test-answer setters (guarded by m_lock).
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ui/host/backend.h"

namespace Velum::Host {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // The running headless backend, or null.
  static HeadlessBackend* Current();

  const char* Name() const override { return "headless"; }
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
  bool HasFocus() override { return true; }
  void Update(NativeWindow window, cairo_surface_t* picture, const RECT& dirty) override;

  void SetCapture(NativeWindow window) override;
  bool GrabKeyboard(NativeWindow window) override;
  void SetCursor(NativeWindow window, UINT cursorId) override;
  bool GetCursorPos(POINT* point) override;
  bool SetCursorPos(POINT point) override;
  bool BeginMoveDrag(NativeWindow, LRESULT, POINT, DWORD) override { return false; }

  std::vector<Monitor> Monitors() override;

  bool SetClipboardText(const std::u16string& text) override;
  bool GetClipboardText(std::u16string* text) override;
  bool SetTrayIcon(HWND hwnd, UINT id, const TrayIconState* state) override;
  bool IsTrayIconShown(HWND hwnd, UINT id) override;

  void StartFileDialog(bool save, const FileDialogOptions& options, NativeWindow owner,
                       std::function<void(std::u16string)> done) override;
  void StartMessageBox(const std::u16string& text, const std::u16string& caption, UINT style, NativeWindow owner,
                       std::function<void(int)> done) override;
  void CancelDialogs() override {}

  // --- for the test API -----------------------------------------------------
  EventSink* Sink() const { return m_sink; }
  POINT Pointer();
  void SetPointer(POINT p);
  bool IsShown(HWND hwnd);
  UINT CurrentCursor();
  void SetFileDialogAnswer(const std::u16string& path);
  FileDialogOptions LastFileDialog(bool* save);
  void SetMessageBoxAnswer(int answer);
  std::u16string LastMessageBoxText();
  void SetScreen(const RECT& area, const RECT& work);
  void SetTrayArea(bool present);
  HWND KeyboardGrabHolder();
  void SetKeyboardGrabRefused(bool refused);
  // Drops the grab as a desktop would; the window it was held for, or null.
  HWND BreakKeyboardGrab();

 private:
  struct NativeRecord {
    HWND hwnd = nullptr;
    RECT rect;
    ShowState state = ShowState::Hidden;
    DWORD exStyle = 0;
    double opacity = 1.0;
    std::u16string title;
  };

  EventSink* m_sink = nullptr;
  std::mutex m_lock;                // guards everything below
  std::condition_variable m_wake;
  bool m_woken = false;
  std::vector<NativeRecord*> m_windows;  // owned
  POINT m_pointer;
  UINT m_cursor = 0;
  std::u16string m_clipboard;
  std::u16string m_fileAnswer;
  FileDialogOptions m_lastFileDialog;
  bool m_lastSave = false;
  int m_messageBoxAnswer = IDOK;
  std::u16string m_lastMessageBox;
  Monitor m_screen;
  bool m_trayArea = true;
  NativeRecord* m_keyboardGrab = nullptr;  // the window the keyboard is grabbed for
  bool m_refuseGrab = false;
};

}  // namespace Velum::Host
