// MWindow: one native top-level window whose messages reach virtual handlers.
//
// The object is attached to its window on WM_NCCREATE (through the window's
// user data, or the "Control" property for windows built on another class)
// and detached on WM_NCDESTROY, after which OnDestroyMessage runs and the
// object may delete itself. Operations forward to the window system and
// answer 0 (or null) while there is no window. UI thread only.
#pragma once

#include <string>

#include "ui/c_rect.h"
#include "ui/host/messages.h"

namespace Velum {

class MWindow {
 public:
  MWindow();
  virtual ~MWindow();
  MWindow(const MWindow&) = delete;
  MWindow& operator=(const MWindow&) = delete;

  // ---- virtual operations, in slot order ----
  virtual const char16_t* GetWindowClassName();  // "VelumClient"
  // A system class to build on (null: the window registers its own class).
  virtual const char16_t* GetSuperClassName();
  virtual BOOL ShowWindow(int cmd_show);
  // Default: the previous window procedure.
  virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual int PreTranslateMessage(MSG* msg);
  virtual int OnInitDialog();
  virtual void OnDestroyMessage(HWND hwnd);

  // ---- window ----
  HWND GetSafeHwnd() const { return hwnd_; }
  HWND GetParentHwnd() const { return owner_; }
  bool RegisterWindowClass();
  bool RegisterSuperClass();
  HWND Create(HWND owner);
  HWND Create(HWND owner, CRect rect);
  HWND Create(HWND owner, const char16_t* title, DWORD style, DWORD ex_style, CRect rect);
  HWND Create(HWND owner, const char16_t* title, DWORD style, DWORD ex_style, CRect rect, HMENU menu);
  // An icon from a program resource ("PNG" or "ICO") for the window.
  BOOL SetIcon(unsigned resource_id);
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add);
  BOOL ModifyExStyle(DWORD remove, DWORD add);
  CRect GetClientRect() const;
  CRect GetWindowRect() const;
  BOOL SetWindowTextW(const std::u16string& text);
  std::u16string GetWindowTextW() const;
  int GetWindowTextLengthW() const;
  BOOL EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL InvalidateRect(CRect rect, int erase);
  HWND SetCapture();
  BOOL ReleaseCapture();
  HWND SetFocus();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  BOOL ClientToScreen(POINT* point) const;
  BOOL ScreenToClient(POINT* point) const;
  BOOL SetWindowPos(HWND insert_after, int x, int y, int cx, int cy, UINT flags);
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = 1);
  // Shows the window, disables its owner and pumps messages until the window
  // is gone; answers the wParam of the last WM_CLOSE that came through the
  // loop for this window (0 when none did), or 0xFFFFFFFF without a window.
  // A WM_QUIT ends the loop and is posted again for the loop outside.
  UINT ShowModal(int cmd_show = 1);
  BOOL DestroyWindow();
  // Centres over `other`, else the owner; a window without a visible owner is
  // centred on its monitor's work area; the result stays inside that area.
  void CenterWindow(MWindow* other = nullptr);
  void BringToTop();
  LRESULT SendMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  // Detaches the object from its window and destroys the window; its last
  // messages go to the default procedure. Derived destructors call it before
  // their members go.
  void DestroyDetached();

  HWND owner_ = nullptr;        // owner window (pop-ups) or none
  HWND hwnd_ = nullptr;         // null while there is no window
  WNDPROC prev_proc_;           // default procedure until the window is subclassed
  LONG_PTR reserved_ = 0;

 private:
  HICON icon_ = nullptr;        // set by SetIcon, destroyed with the object
};

}  // namespace Velum
