#include "ui/controls/c_combo_box_wnd.h"

#include "ui/controls/c_combo_box_list.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/notify_codes.h"

namespace Velum {

CComboBoxWnd::CComboBoxWnd(MControl* combo) : combo_(combo) {}

CComboBoxWnd::~CComboBoxWnd() = default;

bool CComboBoxWnd::Open(HWND owner, CRect screen, const Look& look) {
  look_ = look;
  manager_.SetLayeredWindow(true);
  if (Create(owner, kTitle, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_LAYERED, screen) == nullptr) return false;
  manager_.EnableWndDrag(false);
  return true;
}

void CComboBoxWnd::InitUI(CRect client) {
  if (look_.scroll_v != 0 || look_.scroll_h != 0) manager_.SetScrollResID(look_.scroll_v, look_.scroll_h);
  bool has_back = !look_.back_file.empty() ? manager_.LoadBKImage(look_.back_file)
                                          : (look_.back_id != 0 && manager_.LoadBKImage(look_.back_id, look_.back_type));
  if (has_back) manager_.SetBackMode(kBackModeFrame, kBackCorner);
  CRect rect(client.left + kInsetX, client.top + kInsetY, client.right - kInsetX, client.bottom - kInsetY);
  list_ = dynamic_cast<CComboBoxList*>(CreateControl(u"CComboBoxList", kListId, rect, u"", 1, 1));
}

int CComboBoxWnd::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  if (id != kListId || code != kNotifyClick) return 0;
  // The pick waits until the window is gone (see WM_CLOSE): the combo's
  // owner may run a modal loop or remove the combo when it hears of it, and
  // neither may pull this window or its list out from under the release
  // that is still being handled.
  if (pick_ < 0) {
    pick_ = static_cast<int>(wParam);
    pick_lparam_ = lParam;
  }
  if (!closing_) {
    closing_ = true;
    CloseWindow();
  }
  return 1;
}

LRESULT CComboBoxWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    closing_ = true;
    in_close_ = true;
    if (HWND hwnd = hwnd_) Velum::DestroyWindow(hwnd);
    if (!destroyed_) {
      // Destruction already under way further up: that call ends the object.
      in_close_ = false;
      return 0;
    }
    // Until now the combo could still detach this window while it went.
    MControl* combo = combo_;
    int pick = pick_;
    intptr_t pick_lparam = pick_lparam_;
    delete this;
    if (combo != nullptr) {
      combo->OnMessage(0, kNotifyDropDownClosed, 0, 0);
      if (pick >= 0) combo->OnMessage(0, kNotifyClick, static_cast<unsigned>(pick), pick_lparam);
    }
    return 0;
  }
  if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && !closing_) {
    closing_ = true;
    CloseWindow();
  }
  return MPopupWnd::OnWindowMessage(msg, wParam, lParam);
}

void CComboBoxWnd::OnDestroyMessage(HWND hwnd) {
  MPopupWnd::OnDestroyMessage(hwnd);
  list_ = nullptr;
  destroyed_ = true;
  // Closing by WM_CLOSE reports and deletes once DestroyWindow returned.
  if (in_close_) return;
  if (combo_ != nullptr) combo_->OnMessage(0, kNotifyDropDownClosed, 0, 0);
  // The window owns itself: it goes with its native window.
  delete this;
}

}  // namespace Velum
