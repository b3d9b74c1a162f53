/*
 * Drives the native delay editor. CreateEditor makes a hidden digit-only edit window over the
 * host. Open places it over a row, in client or screen coordinates, and focuses it with the caret
 * at the end. Close hides it and hands focus back to the host. Open and Close do nothing until
 * CreateEditor has made the window.
 */
#include "ui/controls/c_record_list_edit.h"

#include "ui/host/edit_window.h"
#include "ui/host/window_system.h"

namespace Velum {

CRecordListEdit::~CRecordListEdit() { DestroyDetached(); }

bool CRecordListEdit::CreateEditor(HWND host, bool popup, const std::u16string& face, int pixels,
                                   COLORREF text_colour) {
  // Fails without a host or when the edit class cannot be registered, and stores nothing in that
  // case.
  if (host == nullptr || !RegisterEditClass()) return false;
  host_ = host;
  popup_ = popup;
  text_colour_ = text_colour;
  DWORD style = (popup ? WS_POPUP : WS_CHILD) | ES_LEFT | ES_AUTOHSCROLL | ES_NUMBER;
  DWORD ex_style = popup ? (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE) : 0;
  // The window starts hidden at 1 by 1 pixels; Open gives it its real place and size.
  if (Create(host, u"", style, ex_style, CRect(0, 0, 1, 1)) == nullptr) return false;
  EditFont font;
  font.face = face;
  font.pixels = pixels;
  SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
  SendMessageW(EM_LIMITTEXT, kMaxDigits, 0);
  SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kLeftMargin, 0));
  return true;
}

void CRecordListEdit::Open(CRect rect, const std::u16string& text) {
  if (hwnd_ == nullptr) return;
  if (popup_) {
    // A pop-up is a top-level window, so the rectangle is moved by the host's client origin in
    // screen coordinates and keeps its size.
    POINT origin{rect.left, rect.top};
    Velum::ClientToScreen(host_, &origin);
    rect.OffsetRect(origin.x - rect.left, origin.y - rect.top);
  }
  SetWindowPos(HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
  SetWindowTextW(text);
  ShowWindow(SW_SHOWNOACTIVATE);
  SetFocus();
  int end = static_cast<int>(text.size());
  // Putting both ends of the selection at the text's length leaves the caret after the last digit
  // with nothing selected.
  SendMessageW(EM_SETSEL, static_cast<WPARAM>(end), end);
}

void CRecordListEdit::Close() {
  if (hwnd_ == nullptr) return;
  bool had_focus = Velum::GetFocus() == hwnd_;
  ShowWindow(SW_HIDE);
  // Focus goes back to the host only if the editor had it, so closing does not take focus from
  // another window.
  if (had_focus && Velum::IsWindow(host_)) Velum::SetFocus(host_);
}

std::u16string CRecordListEdit::GetText() const { return GetWindowTextW(); }

LRESULT CRecordListEdit::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        if (on_enter_) on_enter_();
        return 0;
      }
      break;
    case WM_CHAR:
      // Dropping carriage return and line feed keeps Enter from reaching the edit as text.
      if (wParam == u'\r' || wParam == u'\n') return 0;
      break;
    case OCM_CTLCOLOREDIT:
      if (auto* colours = reinterpret_cast<EditColors*>(wParam)) {
        colours->transparent = true;
        colours->text = text_colour_;
      }
      return 1;
    default:
      break;
  }
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

}  // namespace Velum
