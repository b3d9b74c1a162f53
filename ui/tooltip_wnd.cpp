/*
 * Shows a topmost, non-activating pop-up holding a text tip for one tool rectangle of a host
 * window. The host passes its messages to RelayEvent. Pointer moves inside the tool start the
 * initial timer, whose tick shows the tip below the cursor through ShowAt, and ShowAt starts the
 * auto-pop timer. Any other message, leaving the tool, an empty text or deactivation calls Hide.
 * Render lays the text out and draws it into a bitmap that Present copies to the window.
 */
#include "ui/tooltip_wnd.h"

#include <cmath>

#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/manager.h"

namespace Velum {

namespace {
constexpr int kPadding = 4;
constexpr int kFontPixels = 12;
}  // namespace

TooltipWnd::~TooltipWnd() = default;

bool TooltipWnd::Create(HWND host) {
  host_ = host;
  // A 1 x 1 placeholder rectangle; ShowAt gives the window its real size from the rendered
  // picture.
  return MWindow::Create(host, u"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                         CRect(0, 0, 1, 1)) != nullptr;
}

void TooltipWnd::SetText(const std::u16string& text) {
  if (text == text_) return;
  text_ = text;
  if (text_.empty()) {
    Hide();
  } else if (shown_) {
    // A visible tip is redrawn and resized at once; a hidden one is rendered when it is next
    // shown.
    Render();
  }
}

void TooltipWnd::Activate(bool active) {
  active_ = active;
  if (!active) {
    Hide();
    return;
  }
  // The move that brought the pointer onto the tool came before the tip
  // existed: start waiting for the rest from here.
  if (!shown_ && hwnd_ != nullptr && !text_.empty()) {
    POINT cursor;
    Velum::GetCursorPos(&cursor);
    // last_ is set here, so a relayed move to this same point does not start the wait again.
    last_ = cursor;
    Velum::ScreenToClient(host_, &cursor);
    if (tool_.PtInRect(CPoint(cursor.x, cursor.y))) SetTimer(kInitialTimer, kInitialDelayMs);
  }
}

void TooltipWnd::Hide() {
  if (hwnd_ == nullptr) return;
  KillTimer(kInitialTimer);
  KillTimer(kAutoPopTimer);
  // Both timers are killed whether or not the tip is up, so a pending show is cancelled too.
  if (shown_) ShowWindow(SW_HIDE);
  shown_ = false;
}

void TooltipWnd::RelayEvent(const MSG& msg) {
  if (hwnd_ == nullptr || !active_ || text_.empty()) return;
  if (msg.message != WM_MOUSEMOVE) {
    Hide();
    return;
  }
  POINT screen = msg.pt;
  POINT client = screen;
  Velum::ScreenToClient(host_, &client);
  if (!tool_.PtInRect(CPoint(client.x, client.y))) {
    Hide();
    return;
  }
  // A move to the same screen point leaves the running initial timer alone.
  if (screen.x == last_.x && screen.y == last_.y) return;
  last_ = screen;
  // The tip waits for the pointer to rest; once up it stays while the
  // pointer moves over the same tool.
  if (!shown_) SetTimer(kInitialTimer, kInitialDelayMs);
}

void TooltipWnd::ShowAt(POINT screen) {
  if (hwnd_ == nullptr || text_.empty()) return;
  Render();
  SetWindowPos(HWND_TOPMOST, screen.x, screen.y, picture_.Width(), picture_.Height(), SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
  shown_ = true;
  // The whole picture is presented once the window has its final size and position.
  RECT dirty{0, 0, picture_.Width(), picture_.Height()};
  Velum::Present(hwnd_, picture_.Surface(), &dirty);
  // The tip hides after kAutoPopMs unless Hide runs earlier.
  SetTimer(kAutoPopTimer, kAutoPopMs);
}

void TooltipWnd::Render() {
  Font font(Manager::GetFontName(), kFontPixels);
  StringFormat format{0, 0, false, true, false};
  // Text is limited to kMaxWidth less the padding on both sides: 256 - 8 = 248 pixels.
  SizeF size = MRender::GetTextBounds(font, format, text_, kMaxWidth - 2 * kPadding);
  // Adds padding on both sides plus 2 more pixels in width. For example, text of 100.3 x 14.2
  // gives 101 + 8 + 2 = 111 by 15 + 8 = 23.
  int width = static_cast<int>(std::ceil(size.width)) + 2 * kPadding + 2;
  int height = static_cast<int>(std::ceil(size.height)) + 2 * kPadding;
  picture_.Resize(width, height);
  cairo_t* cr = picture_.Context();
  CRect all(0, 0, width, height);
  MRender::FillSolidRect(cr, all, 0xFFFFFF);
  MRender::DrawRectangle(cr, all, 0xFF767676);
  // The text box starts one pixel further right than the padding, using part of the extra width
  // added above.
  MRender::DrawString(cr, text_, font, CRect(kPadding + 1, kPadding, width - kPadding, height - kPadding), format,
                      0xFF000000);
  picture_.Flush();
  if (shown_ && hwnd_ != nullptr) {
    // When the tip is already visible, it is resized in place without moving or restacking, then
    // presented.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT dirty{0, 0, width, height};
    Velum::Present(hwnd_, picture_.Surface(), &dirty);
  }
}

LRESULT TooltipWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kInitialTimer) {
        // The initial timer is killed before showing, so it fires only once per wait.
        KillTimer(kInitialTimer);
        POINT cursor;
        Velum::GetCursorPos(&cursor);
        // The tip's corner goes 20 pixels below the cursor's screen position.
        ShowAt(POINT{cursor.x, cursor.y + 20});
      } else if (wParam == kAutoPopTimer) {
        Hide();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      Velum::BeginPaint(hwnd_, &ps);
      Velum::EndPaint(hwnd_, &ps);
      // Validates the paint, then presents the whole stored picture; nothing is drawn here.
      if (picture_.IsValid()) Velum::Present(hwnd_, picture_.Surface(), nullptr);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // Clicking the tip does not activate it.
      return MA_NOACTIVATE;
    default:
      return MWindow::OnWindowMessage(msg, wParam, lParam);
  }
}

}  // namespace Velum
