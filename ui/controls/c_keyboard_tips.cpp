/*
 * Owns a layered tip pop-up. CreateTip makes it and loads its background, SetAirBladderMsg stores
 * the three texts and the screen anchor and places the window through AutoFit, and ShowTip shows
 * or hides it. Paint draws the background and the texts in fixed rows.
 */
#include "ui/controls/c_keyboard_tips.h"

#include "ui/m_render.h"
#include "ui/manager.h"

namespace Velum {

CKeyboardTips::CKeyboardTips() = default;

CKeyboardTips::~CKeyboardTips() { DestroyDetached(); }

bool CKeyboardTips::CreateTip(HWND owner) {
  // The window is made at its fixed size; AutoFit places it later.
  HWND hwnd = Create(owner, u"KeyboardTip Window", WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                     CRect(0, 0, kWidth, kHeight));
  if (hwnd == nullptr) return false;
  LoadBKImage(u"img_tip_bk.png");
  return true;
}

void CKeyboardTips::ShowTip(bool show) {
  if (hwnd_ == nullptr) return;
  if (show) {
    ShowWindow(SW_SHOWNOACTIVATE);
    Render();
  } else {
    ShowWindow(SW_HIDE);
  }
}

int CKeyboardTips::SetAirBladderMsg(const std::u16string& heading, const std::u16string& line1,
                                    const std::u16string& line2, CPoint anchor) {
  if (hwnd_ == nullptr) return 0;
  // An unchanged call neither moves nor repaints the window.
  if (heading == heading_ && line1 == line1_ && line2 == line2_ && anchor == anchor_) return 1;
  heading_ = heading;
  line1_ = line1;
  line2_ = line2;
  anchor_ = anchor;
  // An empty heading is stored, but the window is neither moved nor repainted.
  if (!heading_.empty()) AutoFit();
  return 1;
}

void CKeyboardTips::AutoFit() {
  if (hwnd_ == nullptr) return;
  // An anchor at (500, 300) puts the window at (405, 200), so its bottom centre sits on the
  // anchor.
  SetWindowPos(nullptr, anchor_.x - kWidth / 2, anchor_.y - kHeight, kWidth, kHeight, SWP_NOACTIVATE | SWP_NOZORDER);
  Render();
}

Font CKeyboardTips::GetGDIFont11() const {
  // Uses the tip's own family when it has one, else the library's font name.
  return family_.IsValid() ? Font(family_, 14) : Font(Manager::GetFontName(), 14);
}

Font CKeyboardTips::GetGDIFont2() const {
  return family_.IsValid() ? Font(family_, 18) : Font(Manager::GetFontName(), 18);
}

void CKeyboardTips::OnTimer(UINT id) {
  if (id != kHideTimer) return;
  // The timer fires once: it is killed before the window hides.
  KillTimer(kHideTimer);
  ShowWindow(SW_HIDE);
}

void CKeyboardTips::Paint(cairo_t* cr, const CRect& client) {
  CRect frame(0, 0, client.Width() - 1, client.Height() - 1);
  DrawBackground(cr, frame);
  StringFormat format = StringFormat::SingleLine();
  int width = client.Width() - 20;
  Font small = GetGDIFont11();
  // The rows sit at fixed heights: the heading from 8 to 28, the first line from 35 to 58 and the
  // larger second line from 63 to 90, each 10 pixels in from both sides.
  MRender::DrawString(cr, heading_, small, CRect(10, 8, 10 + width, 28), format, kHeadingColour);
  MRender::DrawString(cr, line1_, small, CRect(10, 35, 10 + width, 58), format, kLineColour);
  MRender::DrawString(cr, line2_, GetGDIFont2(), CRect(10, 63, 10 + width, 90), format, kLineColour);
}

}  // namespace Velum
