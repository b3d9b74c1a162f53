/*
 * Shows a topmost, non-activating balloon tip with text beside an anchor point. CreateBalloon
 * makes a 1x1 layered window and loads its frame and arrow pictures. SetAirBladderMsg stores the
 * text, anchor, type and mode; AutoFit measures the text, sizes and moves the window around the
 * anchor by mode and re-renders it. A hide timer hides the window once it fires, except for the
 * stay type, and Paint draws the background and the text block centred vertically.
 */
#include "ui/controls/m_air_bladder.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/backdrop.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/manager.h"

namespace Velum {

bool MAirBladder::IsOpen() { return Velum::IsWindow(GetSafeHwnd()) != 0; }

MAirBladder::MAirBladder() = default;

MAirBladder::~MAirBladder() { DestroyDetached(); }

HWND MAirBladder::CreateBalloon(HWND owner) {
  HWND hwnd = Create(owner, u"AirBladder Window", WS_POPUP,
                     WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, CRect(0, 0, 1, 1));
  if (hwnd == nullptr) return nullptr;
  LoadBKImage(u"img_tip_bk.png");
  SetBackMode(kBackModeFrame, 6);
  LoadArrowLImage(u"img_tip_arrow_left.png");
  LoadArrowRImage(u"img_tip_arrow_right.png");
  LoadArrowTImage(u"img_tip_arrow_top.png");
  return hwnd;
}

bool MAirBladder::LoadArrowLImage(const std::u16string& file) { return (arrow_left_ = LoadSkinImage(file)) != nullptr; }
bool MAirBladder::LoadArrowRImage(const std::u16string& file) { return (arrow_right_ = LoadSkinImage(file)) != nullptr; }
bool MAirBladder::LoadArrowTImage(const std::u16string& file) { return (arrow_top_ = LoadSkinImage(file)) != nullptr; }
bool MAirBladder::LoadArrowLImage(unsigned id, const std::u16string& type) {
  return (arrow_left_ = LoadResourceImage(id, type)) != nullptr;
}
bool MAirBladder::LoadArrowRImage(unsigned id, const std::u16string& type) {
  return (arrow_right_ = LoadResourceImage(id, type)) != nullptr;
}
bool MAirBladder::LoadArrowTImage(unsigned id, const std::u16string& type) {
  return (arrow_top_ = LoadResourceImage(id, type)) != nullptr;
}

Font MAirBladder::TextFont() const {
  // A valid family_ wins; otherwise the manager's font name is used, both at kFontSize.
  if (family_.IsValid()) return Font(family_, kFontSize);
  return Font(Manager::GetFontName(), kFontSize);
}

// ---------------------------------------------------------------------------
// Message and placement
// ---------------------------------------------------------------------------

int MAirBladder::SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type, int mode) {
  if (hwnd_ == nullptr) return 0;
  // An identical request returns 1 without refitting or restarting the hide countdown.
  if (text == text_ && anchor == anchor_ && type == type_ && mode == mode_) return 1;
  text_ = text;
  anchor_ = anchor;
  type_ = type;
  mode_ = mode;
  AutoFit();
  if (type_ == kAirBladderTypeStay) {
    StopHideTimer();
  } else {
    // Stopping before starting restarts the countdown on every new message.
    StopHideTimer();
    StartHideTimer();
  }
  return 1;
}

CRect MAirBladder::FitRect(int mode, CPoint a, int w, int h) {
  switch (mode) {
    case kAirBladderRight: {
      // Places the box to the right of the anchor, centred on it vertically: anchor (100, 200)
      // with w 80 and h 20 gives (100, 180, 220, 220).
      int top = a.y - h / 2 - 10;
      return CRect(a.x, top, a.x + w + 40, top + h + 20);
    }
    case kAirBladderLeft:
      return CRect(a.x - w - 40, a.y - 27, a.x, a.y + h - 7);
    case kAirBladderBelow:
      return CRect(a.x - 25, a.y, a.x + w + 15, a.y + h + 30);
    case kAirBladderAbove: {
      // Centres the box horizontally over the anchor with its bottom at the anchor.
      int left = a.x - (w + 30) / 2;
      return CRect(left, a.y - h - 20, left + w + 30, a.y);
    }
    case kAirBladderRightLow:
      // Its height is h - 35, which is zero or negative for short texts; AutoFit corrects that
      // below.
      return CRect(a.x, a.y - 10, a.x + w + 40, a.y + h - 45);
    default:
      // Unknown modes give an empty rectangle, so the window is sized 0x0.
      return CRect();
  }
}

void MAirBladder::AutoFit() {
  Font font = TextFont();
  int line_feeds = static_cast<int>(std::count(text_.begin(), text_.end(), u'\n'));
  int lines = 1 + line_feeds;
  // Only single-line texts and the above mode use the centred format in Paint.
  centred_ = lines == 1 || mode_ == kAirBladderAbove;
  StringFormat format{0, 0, true, true, false};
  SizeF size = MRender::GetTextBounds(font, format, text_);
  line_height_ = static_cast<int>(std::ceil(font.GetHeight()));
  int width = static_cast<int>(size.width);
  int height = lines * line_height_;
  // The right-low mode draws two lines fewer than measured, at least one: 4 lines give lines_ 2.
  lines_ = mode_ == kAirBladderRightLow ? std::max(1, lines - 2) : lines;
  CRect rect = FitRect(mode_, anchor_, width, height);
  // Mode 5 leaves room for fewer lines than it measured; a text too short for
  // that would give the window no height at all, so it keeps its drawn lines.
  if (mode_ == kAirBladderRightLow && rect.bottom <= rect.top) rect.bottom = rect.top + lines_ * line_height_ + 20;
  if (hwnd_ == nullptr) return;
  // Negative sizes are clamped to 0 before the window is moved.
  SetWindowPos(HWND_TOPMOST, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0),
               SWP_NOACTIVATE);
  Render();
}

// ---------------------------------------------------------------------------
// Showing and hiding
// ---------------------------------------------------------------------------

void MAirBladder::StartHideTimer() {
  // Stay-type balloons never start the timer.
  if (hwnd_ == nullptr || type_ == kAirBladderTypeStay) return;
  SetTimer(kHideTimer, kHideAfterMs);
  timer_running_ = true;
}

void MAirBladder::StopHideTimer() {
  // Only a timer that was set is killed; the flag is cleared either way.
  if (timer_running_ && hwnd_ != nullptr) KillTimer(kHideTimer);
  timer_running_ = false;
}

void MAirBladder::Show(bool show) {
  if (hwnd_ == nullptr) return;
  if (show) {
    // A running countdown is kept, so showing again does not extend it.
    if (!timer_running_) StartHideTimer();
    ShowWindow(SW_SHOWNOACTIVATE);
    Render();
  } else {
    StopHideTimer();
    ShowWindow(SW_HIDE);
  }
}

bool MAirBladder::IsShown() const { return IsWindowVisible() != 0; }

// Posted, so the window is still open when this returns.
void MAirBladder::CloseWindow() { PostMessageW(WM_CLOSE); }

void MAirBladder::OnTimer(UINT id) {
  if (id != kHideTimer) return;
  // The timer fires once per start: it is killed before the window hides.
  StopHideTimer();
  ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void MAirBladder::Paint(cairo_t* cr, const CRect& client) {
  DrawBackground(cr, client);
  if (text_.empty()) return;
  Font font = TextFont();
  // Uses lines_, so in the right-low mode the box is shorter than the measured text.
  int text_height = lines_ * line_height_;
  int top = (client.Height() - text_height) / 2;
  CRect box(kTextInset, top, client.Width() - kTextInset, top + text_height);
  StringFormat format = centred_ ? StringFormat{1, 1, true, true, false} : StringFormat{0, 0, true, true, false};
  MRender::DrawString(cr, text_, font, box, format, kTextColour);
}

}  // namespace Velum
