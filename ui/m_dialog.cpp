/*
 * Implements the skinned dialog, which turns native window messages into calls to its overridable
 * handlers. After a handler runs, every message except background erasing and the private close
 * message also goes to the paint manager. When the manager answers 0, MWindow's default handling
 * runs instead. Setup runs OnInitDialog, which attaches the manager and then calls InitUI, and
 * OnSize re-applies translucency and calls UISize. Closing always goes through kMsgUserClose,
 * which is re-posted as WM_CLOSE with the result in wParam. The shadow, overlay and control calls
 * are thin forwards to the manager.
 */
#include "ui/m_dialog.h"

#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_shadow.h"

namespace Velum {

MDialog::MDialog() = default;

MDialog::~MDialog() { DestroyDetached(); }

const char16_t* MDialog::GetClassNameW() { return u"MDialog"; }

// Notifications from hosted controls arrive through the MObject interface and are handed unchanged
// to the overridable OnMessage, so subclasses only override OnMessage.
int MDialog::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  return OnMessage(id, code, wParam, lParam);
}

// Redraw requests from controls are resolved by the paint manager, which owns the drawing surface.
int MDialog::OnControlUpdate(CRect rect, int refresh, MControl* control) {
  return manager_.OnControlUpdate(rect, refresh, control);
}

// ---------------------------------------------------------------------------
// Message routing
// ---------------------------------------------------------------------------

LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Decoded for every message but only meaningful for mouse messages; for those, wParam carries
  // the key and button flags.
  CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  UINT flags = static_cast<UINT>(wParam);
  // The handlers' return values are discarded in these cases, so a handler cannot stop the
  // message: for example, WM_LBUTTONDOWN runs OnLButtonDown, then the paint manager, then possibly
  // MWindow.
  switch (msg) {
    case WM_CREATE:
      OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_CLOSE:
      OnClose();
      break;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_NCACTIVATE:
      OnNcActivate(static_cast<BOOL>(wParam));
      break;
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(flags, point);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(flags, point);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(flags, point);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(flags, point);
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(flags, point);
      break;
    case WM_RBUTTONUP:
      OnRButtonUp(flags, point);
      break;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(flags, point);
      break;
    case WM_MOUSEHOVER:
      OnMouseHover(flags, point);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_ERASEBKGND:
      // Answering nonzero tells the system the background is already erased, and the manager never
      // sees this message.
      return 1;
    case kMsgUserClose:
      // Handled here alone, because the private close message must not reach the manager or the
      // default handler.
      return OnUserCloseWindow(wParam, lParam);
    default:
      break;
  }
  // A nonzero answer from the manager ends routing; zero falls through to MWindow's default
  // handling.
  LRESULT answer = manager_.OnWindowMessage(msg, wParam, lParam);
  if (answer != 0) return answer;
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

int MDialog::PreTranslateMessage(MSG* msg) { return manager_.PreTranslateMessage(msg); }

// The manager is attached to the window before InitUI runs, and InitUI gets the same client
// rectangle that is cached in client_. Returns 1.
int MDialog::OnInitDialog() {
  manager_.Init(hwnd_, this);
  client_ = GetClientRect();
  InitUI(client_);
  return 1;
}

// The manager handles the destroy before the PostNcDestroy hook runs, so the hook runs after the
// manager has done its cleanup.
void MDialog::OnDestroyMessage(HWND hwnd) {
  manager_.OnDestroyMessage(hwnd);
  PostNcDestroy();
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

CPoint MDialog::GetAirBladderPoint(MControl* control, unsigned where) {
  // A null control gives (0,0), which SetAirBladderMsg rejects as no anchor. For example, rect
  // (10,20,110,40) with where 1 gives client point (60,40), then converted to screen. Any other
  // where value keeps the left edge.
  if (control == nullptr) return {};
  CRect r = control->GetRect();
  POINT p{r.left, r.bottom};
  if (where == 1) p.x = r.left + r.Width() / 2;
  if (where == 2) p.x = r.right;
  ClientToScreen(&p);
  return CPoint(p.x, p.y);
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void MDialog::OnMaximize() {
  if (hwnd_ == nullptr) return;
  // Toggles: a zoomed window is restored and any other window is maximized.
  ShowWindow(Velum::IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE);
}

// Default hooks do nothing, and OnMessage reports 0 for every notification.
void MDialog::InitUI(CRect) {}
void MDialog::UISize(CRect) {}
int MDialog::OnMessage(unsigned, unsigned, unsigned, intptr_t) { return 0; }

LRESULT MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
  // Posting rather than sending delays the close until the current message returns, and WM_CLOSE
  // keeps the result code in wParam.
  PostMessageW(WM_CLOSE, wParam, lParam);
  return 0;
}

LRESULT MDialog::OnCreate(CREATESTRUCT*) {
  // No caption and no sizing frame: the skin draws the whole window.
  DWORD style = GetStyle();
  // Keeps every style bit the mask leaves set, forces the fixed bits on, and writes the style back
  // only when it actually changes.
  DWORD next = (style & 0xFF3BFFFF) | 0x06000008;
  if (next != style) Velum::SetWindowLongPtr(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(next));
  return 0;
}

LRESULT MDialog::OnSize(UINT, int, int) {
  // Translucency is skipped while minimized. UISize is skipped while either client dimension is 1
  // pixel or less, for example a 0×0 client, but the manager always repaints.
  if (!IsIconic()) SetupBackTranslucent();
  client_ = GetClientRect();
  if (client_.Width() > 1 && client_.Height() > 1) UISize(client_);
  manager_.Invalidate();
  return 0;
}

LRESULT MDialog::OnMouseMove(UINT, CPoint) { return 0; }
LRESULT MDialog::OnMouseLeave() { return 0; }
LRESULT MDialog::OnMouseHover(UINT, CPoint) { return 0; }
LRESULT MDialog::OnMouseWheel(UINT, int, CPoint) { return 0; }
LRESULT MDialog::OnLButtonDown(UINT, CPoint) { return 0; }
LRESULT MDialog::OnLButtonUp(UINT, CPoint) { return 0; }
LRESULT MDialog::OnLButtonDblClk(UINT, CPoint) { return 0; }
LRESULT MDialog::OnRButtonDown(UINT, CPoint) { return 0; }
LRESULT MDialog::OnRButtonUp(UINT, CPoint) { return 0; }
LRESULT MDialog::OnRButtonDblClk(UINT, CPoint) { return 0; }
LRESULT MDialog::OnKeyDown(UINT, UINT, UINT) { return 0; }
LRESULT MDialog::OnNcHitTest(CPoint) { return 0; }
LRESULT MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
LRESULT MDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }
LRESULT MDialog::OnNcActivate(BOOL) { return 0; }
// These defaults and OnClose return 1, but OnWindowMessage ignores the handlers' results, so the
// values have no effect there.
LRESULT MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }
LRESULT MDialog::OnWindowPosChanged(WINDOWPOS*) { return 1; }
LRESULT MDialog::OnPaint() { return 0; }
LRESULT MDialog::OnTimer(UINT) { return 0; }
LRESULT MDialog::OnNcPaint() { return 0; }
LRESULT MDialog::OnClose() { return 1; }
LRESULT MDialog::OnDestroy() { return 0; }
void MDialog::PostNcDestroy() {}

// ---------------------------------------------------------------------------
// Appearance, shadow, overlay
// ---------------------------------------------------------------------------

void MDialog::SetupBackTranslucent() {
  if (hwnd_ == nullptr) return;
  // Constant alpha wins over the colour key: with alpha 200 and a key set, only LWA_ALPHA is
  // applied. With both at their defaults the style is left alone, and WS_EX_LAYERED is never
  // removed here once it has been added.
  if (alpha_ != 255) {
    ModifyExStyle(0, WS_EX_LAYERED);
    Velum::SetLayeredWindowAttributes(hwnd_, 0, alpha_, LWA_ALPHA);
  } else if (transparent_key_ != 0xFFFFFF) {
    ModifyExStyle(0, WS_EX_LAYERED);
    Velum::SetLayeredWindowAttributes(hwnd_, transparent_key_, 255, LWA_COLORKEY);
  }
}

bool MDialog::CreateShadow(int show, bool again) {
  // Class registration comes first. With show 0 the call succeeds without creating a shadow, and
  // creation also needs an existing window handle.
  if (!MShadow::Initialize(again)) return false;
  if (!show) return true;
  return hwnd_ != nullptr && manager_.GetShadow()->Create(hwnd_);
}

// The shadow setters all forward to the manager's shadow object and return its result.
bool MDialog::SetSize(int size) { return manager_.GetShadow()->SetSize(size); }
bool MDialog::SetSharpness(unsigned sharpness) { return manager_.GetShadow()->SetSharpness(sharpness); }
bool MDialog::SetDarkness(unsigned darkness) { return manager_.GetShadow()->SetDarkness(darkness); }
bool MDialog::SetPosition(int x, int y) { return manager_.GetShadow()->SetPosition(x, y); }
bool MDialog::SetShadowColor(COLORREF colour) { return manager_.GetShadow()->SetColor(colour); }

bool MDialog::SetShadowImage(const std::u16string& file, CRect corner) {
  return manager_.GetShadow()->SetImage(file, corner);
}

bool MDialog::SetShadowImage(unsigned resource_id, CRect corner) {
  return manager_.GetShadow()->SetImage(resource_id, corner);
}

void MDialog::SetShadowShow(bool show) { manager_.GetShadow()->Show(show); }

void MDialog::SetMessage(const std::u16string& text, CRect rect, int level) {
  // Default placement for a client 400 wide with bottom 300: left=(400-200)/2=100, giving rect
  // (100,240,300,298), then shifted down by message_offset_.
  if (rect.IsRectEmpty() || rect.IsRectNull()) {
    CRect client = GetClientRect();
    int left = client.left + (client.Width() - 200) / 2;
    rect = CRect(left, client.bottom - 60, left + 200, client.bottom - 2);
    rect.OffsetRect(0, message_offset_);
  }
  manager_.SetMessage(text, rect, level);
}

int MDialog::SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type) {
  // Any anchor with a zero coordinate is refused, which matches the (0,0) that GetAirBladderPoint
  // returns for a null control. Mode 3 is always passed, and the result is what ShowAirBladder
  // returns.
  if (anchor.x == 0 || anchor.y == 0) return 0;
  if (!manager_.SetAirBladderMsg(text, anchor, type, 3)) return 0;
  return manager_.ShowAirBladder(1, 0);
}

void MDialog::SetProgress(int percent, const std::u16string& text, CRect rect) {
  manager_.SetProgress(percent, text, rect);
}

// ---------------------------------------------------------------------------
// Controls and closing
// ---------------------------------------------------------------------------

MControl* MDialog::CreateArea(const std::u16string& class_name, unsigned id, CRect rect,
                              const std::u16string& title, int a, int b) {
  // Passes this dialog as the owner, so the new control reports back through OnBaseMessage and
  // OnControlUpdate.
  return manager_.CreateArea(this, class_name, id, rect, title, a, b);
}

MControl* MDialog::CreateControl(const std::u16string& class_name, unsigned id, CRect rect,
                                 const std::u16string& title, int a, int b) {
  return manager_.CreateControl(this, class_name, id, rect, title, a, b);
}

// Each closer posts the private message with its result, and DoClose posts the same IDCANCEL as
// DoCancel.
void MDialog::DoOK() { PostMessageW(kMsgUserClose, IDOK, 0); }
void MDialog::DoCancel() { PostMessageW(kMsgUserClose, IDCANCEL, 0); }
void MDialog::DoClose() { PostMessageW(kMsgUserClose, IDCANCEL, 0); }
void MDialog::DoYes() { PostMessageW(kMsgUserClose, IDYES, 0); }
void MDialog::DoNo() { PostMessageW(kMsgUserClose, IDNO, 0); }

}  // namespace Velum
