/*
 * Keeps a clamped integer value, draws it in a rounded box with an up/down arrow column at the
 * right, and changes it from keys and arrow presses. Every user edit goes through Apply, which
 * stores the value, repaints only on a change and sends kNotifySpinChanged. Step and the digit
 * keys wrap at the range ends, while SetCurValue and SetRange clamp silently and never report.
 */
#include "ui/controls/m_spin_button.h"

#include <algorithm>
#include <string>

#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace Velum {

MSpinButton::MSpinButton(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MPanel(parent, id, rect, {}, visible, enabled) {
  text_colour_ = 0xFE050505;
  h_align_ = 1;
}

MSpinButton::~MSpinButton() = default;

void MSpinButton::SetCurValue(int value) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  UpdateControl(1);
}

void MSpinButton::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  int clamped = std::clamp(value_, min_, max_);
  if (clamped != value_) {
    value_ = clamped;
    UpdateControl(1);
  }
}

void MSpinButton::Apply(int value, bool always_report) {
  bool changed = value != value_;
  value_ = value;
  if (changed) UpdateControl(1);
  if (changed || always_report) SendMessageW(kNotifySpinChanged);
}

void MSpinButton::Step(int delta) {
  // Widened to 64 bits so that a value of INT_MAX plus 1 can be compared before it wraps instead
  // of overflowing. Example: range 1..100, value 100 plus 1 gives 101, which wraps to 1.
  int64_t value = static_cast<int64_t>(value_) + delta;
  if (value > max_) value = min_;
  if (value < min_) value = max_;
  Apply(static_cast<int>(value), true);
}

int MSpinButton::SetControlFocus(int focus) {
  MPanel::SetControlFocus(focus);
  if ((focus != 0) != (focused_ != 0)) {
    focused_ = focus ? 1 : 0;
    UpdateControl(1);
  }
  return focused_;
}

int MSpinButton::OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  if (!focused_) return MPanel::OnControlKeyDown(key, repeat, flags);
  int digit = -1;
  if (key >= '0' && key <= '9') digit = static_cast<int>(key - '0');
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) digit = static_cast<int>(key - VK_NUMPAD0);
  if (digit >= 0) {
    std::string text = std::to_string(value_) + static_cast<char>('0' + digit);
    // With limit 3, value 12 and key 5 give "125" and so 125. With value 125 and key 7 the text
    // "1257" is longer than 3, so the value is just 7. The result then wraps the same way as in
    // Step.
    int64_t value = static_cast<int>(text.size()) > limit_ ? digit : std::stoll(text);
    if (value > max_) value = min_;
    if (value < min_) value = max_;
    Apply(static_cast<int>(value), true);
    return 1;
  }
  switch (key) {
    case VK_BACK:
      // Integer division drops the last digit, so 47 becomes 4. The result is not wrapped, and it
      // is reported only when it changed.
      Apply(value_ / 10, false);
      return 1;
    case VK_UP:
    case VK_ADD:
      Step(1);
      return 1;
    case VK_DOWN:
    case VK_SUBTRACT:
      Step(-1);
      return 1;
    case VK_LEFT:
    case VK_RIGHT:
      return 1;
    default:
      return MPanel::OnControlKeyDown(key, repeat, flags);
  }
}

int MSpinButton::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // Only the arrow column steps. With top 0 and height 20, a y below 10 adds 1 and any other y
  // subtracts 1. A press elsewhere in the box is still consumed.
  if (point.x >= rect_.right - kArrowWidth) Step(point.y < rect_.top + rect_.Height() / 2 ? 1 : -1);
  return 1;
}

void MSpinButton::DrawControl(cairo_t* dc, const CRect&) {
  uint32_t face = enabled_ ? 0xFFE6E6E6 : 0xFF9A9A9A;
  uint32_t edge = focused_ ? 0xFF28A0AA : 0xFF505050;
  // The half-pixel offset puts the 1-pixel edge on pixel centres, so it is not smeared over two
  // pixels.
  MRender::DrawRoundRectange(dc, rect_.left + 0.5, rect_.top + 0.5, rect_.Width() - 1, rect_.Height() - 1, 4, edge, 1.0,
                             true, face);
  // The arrow column: an up and a down triangle.
  double cx = rect_.right - kArrowWidth / 2.0;
  double mid = rect_.top + rect_.Height() / 2.0;
  MRender::DrawLine(dc, rect_.right - kArrowWidth + 0.5, rect_.top + 2, rect_.right - kArrowWidth + 0.5,
                    rect_.bottom - 2, edge);
  MRender::SetSourceArgb(dc, enabled_ ? 0xFF505050 : 0xFF707070);
  cairo_move_to(dc, cx - 4, mid - 2);
  cairo_line_to(dc, cx + 4, mid - 2);
  cairo_line_to(dc, cx, mid - 7);
  cairo_close_path(dc);
  cairo_move_to(dc, cx - 4, mid + 2);
  cairo_line_to(dc, cx + 4, mid + 2);
  cairo_line_to(dc, cx, mid + 7);
  cairo_close_path(dc);
  cairo_fill(dc);
  CRect text(rect_.left + 2, rect_.top, rect_.right - kArrowWidth, rect_.bottom);
  StringFormat format = StringFormat::SingleLine();
  // h_align_ 1 and 2 pass through unchanged; any other value becomes 0.
  format.align = h_align_ == 2 ? 2 : (h_align_ == 1 ? 1 : 0);
  MRender::DrawString(dc, ToU16(value_), *GetGDIFont(), text, format, enabled_ ? text_colour_ : 0xFF505050,
                      rendering_hint_);
}

}  // namespace Velum
