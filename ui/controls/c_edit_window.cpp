/*
 * Wraps a native edit window for an EditWindowOwner. CreateEditor builds it as a child of the
 * host, or as a screen-positioned pop-up when the host is layered. The one-line members forward to
 * it through Send, which returns 0 while no window exists. OnWindowMessage passes focus loss,
 * Return, change notices, colours and context menus to the owner's callbacks, and in pop-up mode
 * runs its own caret-blink timer. The destructor calls DestroyDetached.
 */
#include "ui/controls/c_edit_window.h"

#include "ui/host/window_system.h"

namespace Velum {

CEditWindow::CEditWindow(EditWindowOwner* owner) : owner_(owner) {}

CEditWindow::~CEditWindow() { DestroyDetached(); }

LRESULT CEditWindow::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  // Returns 0 without a window, so getters then give 0, false or an empty value.
  return hwnd_ != nullptr ? Velum::SendMessage(hwnd_, msg, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------
// Creation and placement
// ---------------------------------------------------------------------------

bool CEditWindow::CreateEditor(HWND host, CRect rect, const Style& style, bool layered_host) {
  // A second call keeps the existing window and ignores the new rect and style.
  if (hwnd_ != nullptr) return true;
  if (host == nullptr || !RegisterEditClass()) return false;
  host_ = host;
  popup_ = layered_host;
  DWORD bits = style.multi_line ? (ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN) : ES_AUTOHSCROLL;
  // Password masking applies only to single-line editors.
  if (style.password && !style.multi_line) bits |= ES_PASSWORD;
  if (style.number_only) bits |= ES_NUMBER;
  if (style.read_only) bits |= ES_READONLY;
  // Align values other than 1 and 2 leave the default left alignment.
  if (style.align == 1) bits |= ES_CENTER;
  if (style.align == 2) bits |= ES_RIGHT;
  if (popup_) {
    POINT origin{rect.left, rect.top};
    Velum::ClientToScreen(host, &origin);
    // A pop-up is placed in screen coordinates, so the host-client rect is translated first.
    CRect screen(origin.x, origin.y, origin.x + rect.Width(), origin.y + rect.Height());
    return Create(host, u"", WS_POPUP | bits, WS_EX_TOOLWINDOW, screen) != nullptr;
  }
  return Create(host, u"", WS_CHILD | WS_CLIPSIBLINGS | bits, 0, rect) != nullptr;
}

void CEditWindow::MoveEditor(CRect rect) {
  if (hwnd_ == nullptr) return;
  POINT origin{rect.left, rect.top};
  // A child is positioned in the host's client coordinates; only the pop-up needs translating.
  if (popup_) Velum::ClientToScreen(host_, &origin);
  Velum::SetWindowPos(hwnd_, nullptr, origin.x, origin.y, rect.Width(), rect.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditWindow::ShowEditor() {
  if (hwnd_ == nullptr) return;
  // Shows the editor without taking activation from the host.
  Velum::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  // A layered host shows no caret of the window's own: it blinks here.
  if (popup_) Velum::SetTimer(hwnd_, kCaretTimer, Velum::GetCaretBlinkTime(), nullptr);
}

void CEditWindow::HideEditor() {
  if (hwnd_ == nullptr) return;
  // The blink timer is stopped before hiding, so no blinks arrive while hidden.
  if (popup_) Velum::KillTimer(hwnd_, kCaretTimer);
  Velum::ShowWindow(hwnd_, SW_HIDE);
}

bool CEditWindow::IsEditorVisible() const { return hwnd_ != nullptr && Velum::IsWindowVisible(hwnd_); }

void CEditWindow::Focus() {
  if (hwnd_ != nullptr) Velum::SetFocus(hwnd_);
}

bool CEditWindow::HasFocus() const { return hwnd_ != nullptr && Velum::GetFocus() == hwnd_; }

void CEditWindow::Enable(bool enable) {
  if (hwnd_ != nullptr) Velum::EnableWindow(hwnd_, enable ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

LRESULT CEditWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KILLFOCUS: {
      // The default handling first: the owner may let go of this object.
      LRESULT result = MWindow::OnWindowMessage(msg, wParam, lParam);
      if (owner_ != nullptr) owner_->OnEditKillFocus(this);
      return result;
    }
    case WM_KEYDOWN:
      // Return goes to the owner only in a single-line editor; if the owner declines it, the
      // default handling runs.
      if (wParam == VK_RETURN && !(GetStyle() & ES_MULTILINE) && owner_ != nullptr && owner_->OnEditReturn(this)) {
        return 0;
      }
      break;
    case WM_CHAR:
      // While char_message_ is false, typed characters are swallowed and never reach the editor.
      if (!char_message_) return 0;
      break;
    case WM_TIMER:
      if (wParam == kCaretTimer) {
        // Flips caret_on_ and repaints once per system blink interval.
        caret_on_ = !caret_on_;
        Velum::InvalidateRect(hwnd_, nullptr, 0);
        return 0;
      }
      break;
    case WM_PRINT:
    case WM_PRINTCLIENT:
      // In pop-up mode, print requests are answered with 0 without default handling.
      if (popup_) return 0;
      break;
    case OCM_COMMAND: {
      WORD code = HIWORD(wParam);
      // Every command code returns 0; EN_CHANGE goes to the owner and EN_UPDATE only repaints.
      if (code == EN_CHANGE && owner_ != nullptr) {
        owner_->OnEditChanged(this);
      } else if (code == EN_UPDATE && hwnd_ != nullptr) {
        Velum::InvalidateRect(hwnd_, nullptr, 0);
      }
      return 0;
    }
    case OCM_CTLCOLOREDIT:
      // wParam points to an EditColors record for the owner to fill; the result is 1 only when the
      // owner reports filling it.
      if (owner_ != nullptr && wParam != 0) return owner_->GetEditColors(this, reinterpret_cast<EditColors*>(wParam)) ? 1 : 0;
      return 0;
    case WM_CONTEXTMENU:
      if (owner_ != nullptr && owner_->OnEditContextMenu(this, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
        return 0;
      }
      break;
    default:
      break;
  }
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void CEditWindow::OnDestroyMessage(HWND) {
  // caret_on_ is cleared before the callback because the object may be gone once it returns.
  caret_on_ = false;
  // The owner may let go of this object here: nothing follows.
  if (owner_ != nullptr) owner_->OnEditDestroyed(this);
}

// ---------------------------------------------------------------------------
// Text, selection, operations, settings
// ---------------------------------------------------------------------------

void CEditWindow::SetText(const std::u16string& text) {
  if (hwnd_ != nullptr) Velum::SetWindowText(hwnd_, text.c_str());
}

std::u16string CEditWindow::GetText() const { return hwnd_ != nullptr ? Velum::GetWindowText(hwnd_) : std::u16string(); }

std::u16string CEditWindow::GetTextRange(int start, int end) const {
  std::u16string text = GetText();
  int size = static_cast<int>(text.size());
  // A negative or too-large bound becomes the text's end, and reversed bounds are swapped: on
  // "hello", (4, 1) gives "ell" and (-1, 2) gives "llo".
  if (start < 0 || start > size) start = size;
  if (end < 0 || end > size) end = size;
  if (end < start) std::swap(start, end);
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void CEditWindow::SetSel(int start, int end) {
  Send(EM_SETSEL, static_cast<WPARAM>(static_cast<intptr_t>(start)), static_cast<LPARAM>(end));
}

void CEditWindow::GetSel(int* start, int* end) const {
  // Zeroed first so that, with no window, the caller receives 0 and 0.
  DWORD s = 0, e = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  if (start != nullptr) *start = static_cast<int>(s);
  if (end != nullptr) *end = static_cast<int>(e);
}

bool CEditWindow::HasSelection() const {
  int s = 0, e = 0;
  GetSel(&s, &e);
  // An empty selection (caret only) counts as none.
  return s != e;
}

void CEditWindow::ReplaceSel(const std::u16string& text, bool can_undo) {
  Send(EM_REPLACESEL, can_undo ? 1 : 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CEditWindow::Cut() { Send(WM_CUT); }
void CEditWindow::Copy() { Send(WM_COPY); }
void CEditWindow::Paste() { Send(WM_PASTE); }
void CEditWindow::Clear() { Send(WM_CLEAR); }
bool CEditWindow::Undo() { return Send(EM_UNDO) != 0; }
bool CEditWindow::Redo() { return Send(EM_REDO) != 0; }
bool CEditWindow::CanUndo() const { return Send(EM_CANUNDO) != 0; }
bool CEditWindow::CanRedo() const { return Send(EM_CANREDO) != 0; }

// A limit of zero or below is sent as 0.
void CEditWindow::SetLimitText(int limit) { Send(EM_LIMITTEXT, limit > 0 ? static_cast<WPARAM>(limit) : 0); }
int CEditWindow::GetLimitText() const { return static_cast<int>(Send(EM_GETLIMITTEXT)); }
void CEditWindow::SetPasswordChar(char16_t ch) { Send(EM_SETPASSWORDCHAR, ch); }
char16_t CEditWindow::GetPasswordChar() const { return static_cast<char16_t>(Send(EM_GETPASSWORDCHAR)); }
void CEditWindow::SetReadOnly(bool read_only) { Send(EM_SETREADONLY, read_only ? 1 : 0); }
// Reads the window style bit instead of asking the editor.
bool CEditWindow::IsReadOnly() const { return hwnd_ != nullptr && (GetStyle() & ES_READONLY) != 0; }

void CEditWindow::SetStyleBit(DWORD bit, bool on) {
  if (hwnd_ == nullptr) return;
  DWORD style = GetStyle();
  DWORD next = on ? (style | bit) : (style & ~bit);
  // The style is written only when the bit actually changes.
  if (next != style) Velum::SetWindowLongPtr(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(next));
}

void CEditWindow::SetNumberOnly(bool number_only) { SetStyleBit(ES_NUMBER, number_only); }
void CEditWindow::SetModify(bool modified) { Send(EM_SETMODIFY, modified ? 1 : 0); }
bool CEditWindow::GetModify() const { return Send(EM_GETMODIFY) != 0; }

void CEditWindow::SetMargins(int left, int right) {
  // Each margin is cut to 16 bits to fit the packed LPARAM.
  Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
       MAKELPARAM(static_cast<WORD>(left), static_cast<WORD>(right)));
}

// Passes the font's address and asks for a redraw with the change.
void CEditWindow::SetEditFont(const EditFont& font) { Send(WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1); }

int CEditWindow::LineFromChar(int position) const {
  return static_cast<int>(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(static_cast<intptr_t>(position))));
}
int CEditWindow::GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
int CEditWindow::LineIndex(int line) const {
  return static_cast<int>(Send(EM_LINEINDEX, static_cast<WPARAM>(static_cast<intptr_t>(line))));
}
int CEditWindow::LineLength(int position) const {
  return static_cast<int>(Send(EM_LINELENGTH, static_cast<WPARAM>(static_cast<intptr_t>(position))));
}

}  // namespace Velum
