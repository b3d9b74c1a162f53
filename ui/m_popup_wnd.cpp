/*
 * Implements the pop-up window that hosts controls. Every message except background erasing goes
 * to its paint manager first, then to MWindow when the manager answers 0. Setup attaches the
 * manager and then runs InitUI. Notifications go upward through SendMessageToParent, which picks
 * the parent's entry point by its dynamic type.
 */
#include "ui/m_popup_wnd.h"

#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"

namespace Velum {

MPopupWnd::MPopupWnd() = default;

MPopupWnd::~MPopupWnd() { DestroyDetached(); }

LRESULT MPopupWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The pop-up does no per-message handler decoding of its own; it only swallows background
  // erasing.
  if (msg == WM_ERASEBKGND) return 1;
  LRESULT answer = manager_.OnWindowMessage(msg, wParam, lParam);
  if (answer != 0) return answer;
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

int MPopupWnd::PreTranslateMessage(MSG* msg) { return manager_.PreTranslateMessage(msg); }

int MPopupWnd::OnInitDialog() {
  manager_.Init(hwnd_, this);
  // The client rectangle goes straight to InitUI and is not cached.
  InitUI(GetClientRect());
  return 1;
}

// Unlike MDialog, there is no PostNcDestroy hook after the manager's cleanup.
void MPopupWnd::OnDestroyMessage(HWND hwnd) { manager_.OnDestroyMessage(hwnd); }

int MPopupWnd::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  return OnMessage(id, code, wParam, lParam);
}

int MPopupWnd::OnControlUpdate(CRect rect, int refresh, MControl* control) {
  return manager_.OnControlUpdate(rect, refresh, control);
}

int MPopupWnd::OnMessage(unsigned, unsigned, unsigned, intptr_t) { return 0; }

void MPopupWnd::InitUI(CRect) {}

int MPopupWnd::SendMessageToParent(unsigned code, unsigned wParam, intptr_t lParam) {
  // Checks the parent as a control, then a dialog, then a pop-up, calling OnMessage directly with
  // id 0. Any other parent gets OnBaseMessage, and a null parent gives 0.
  if (auto* control = dynamic_cast<MControl*>(parent_)) return control->OnMessage(0, code, wParam, lParam);
  if (auto* dialog = dynamic_cast<MDialog*>(parent_)) return dialog->OnMessage(0, code, wParam, lParam);
  if (auto* popup = dynamic_cast<MPopupWnd*>(parent_)) return popup->OnMessage(0, code, wParam, lParam);
  return parent_ != nullptr ? parent_->OnBaseMessage(0, code, wParam, lParam) : 0;
}

// Posted, so the window closes only after the current message returns.
void MPopupWnd::CloseWindow() { PostMessageW(WM_CLOSE, 0, 0); }

MControl* MPopupWnd::CreateArea(const std::u16string& class_name, unsigned id, CRect rect,
                                const std::u16string& title, int a, int b) {
  return manager_.CreateArea(this, class_name, id, rect, title, a, b);
}

MControl* MPopupWnd::CreateControl(const std::u16string& class_name, unsigned id, CRect rect,
                                   const std::u16string& title, int a, int b) {
  return manager_.CreateControl(this, class_name, id, rect, title, a, b);
}

}  // namespace Velum
