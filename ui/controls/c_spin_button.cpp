/*
 * Keeps an integer value in [min, max] behind a digit-only rich edit. Typing updates the value
 * through OnTextChanged, and a click in the arrow column steps it. ShowValue writes the value back
 * into the field after every change and when editing ends. Both user paths report
 * kNotifySpinChanged to the parent, while SetCurValue does not.
 */
#include "ui/controls/c_spin_button.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace Velum {

CSpinButton::CSpinButton(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MRichEdit(parent, id, rect, u"1", visible, enabled) {
  para_align_ = 1;
  limit_ = 3;
}

CSpinButton::~CSpinButton() = default;

CEditWindow::Style CSpinButton::EditorStyle() const {
  CEditWindow::Style style;
  style.number_only = true;
  style.read_only = read_only_;
  style.align = para_align_;
  return style;
}

CRect CSpinButton::TextRect() const {
  // The text line is the font size plus 4 pixels high, centred vertically, and ends before the
  // arrow column.
  int line = font_size_ + 4;
  int top = (rect_.Height() - line) / 2;
  return CRect(4, top, rect_.Width() - kArrowWidth - 2, top + line);
}

void CSpinButton::ShowValue() {
  std::u16string text = ToU16(value_);
  if (GetText() != text) SetText(text);
}

void CSpinButton::SetCurValue(int value) {
  value_ = std::clamp(value, min_, max_);
  ShowValue();
}

void CSpinButton::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  SetCurValue(value_);
}

void CSpinButton::SetLimitLength(int digits) { SetLimitText(digits > 0 ? digits : 1); }

void CSpinButton::OnTextChanged() {
  std::u16string text = GetText();
  // An empty field keeps the old value; OnEditEnded shows it again later.
  if (text.empty()) return;
  long long value = ParseDecimal(text);
  // Out-of-range numbers are ignored: with range 1..100, typing 150 leaves the value unchanged
  // until editing ends and the field is restored.
  if (value < min_ || value > max_ || value == value_) return;
  value_ = static_cast<int>(value);
  SendMessageW(kNotifySpinChanged);
}

void CSpinButton::OnEditEnded() { ShowValue(); }

int CSpinButton::OnControlLButtonDown(unsigned flags, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  if (point.x < rect_.right - kArrowWidth) return MRichEdit::OnControlLButtonDown(flags, point);
  // A click above the middle of the arrow column steps up and one below steps down; 64-bit math
  // keeps the step from overflowing at the int limits.
  int64_t value = static_cast<int64_t>(value_) + (point.y < rect_.top + rect_.Height() / 2 ? 1 : -1);
  // Stepping wraps: with range 1..100, an up click at 100 gives 1 and a down click at 1 gives 100.
  if (value > max_) value = min_;
  if (value < min_) value = max_;
  value_ = static_cast<int>(value);
  ShowValue();
  SendMessageW(kNotifySpinChanged);
  return 1;
}

void CSpinButton::DrawFrame(cairo_t* dc) {
  MRichEdit::DrawFrame(dc);
  uint32_t ink = enabled_ ? 0xFFB4BEC8 : 0xFF5A6470;
  double x = rect_.right - kArrowWidth;
  MRender::DrawLine(dc, x + 0.5, rect_.top + 2, x + 0.5, rect_.bottom - 2, ink);
  double cx = x + kArrowWidth / 2.0;
  double mid = rect_.top + rect_.Height() / 2.0;
  MRender::SetSourceArgb(dc, ink);
  cairo_move_to(dc, cx - 4, mid - 2);
  cairo_line_to(dc, cx + 4, mid - 2);
  cairo_line_to(dc, cx, mid - 7);
  cairo_close_path(dc);
  cairo_move_to(dc, cx - 4, mid + 2);
  cairo_line_to(dc, cx + 4, mid + 2);
  cairo_line_to(dc, cx, mid + 7);
  cairo_close_path(dc);
  cairo_fill(dc);
}

}  // namespace Velum
