/*
 * Implements a horizontal slider whose progress_ lies in [min_, max_]. Layout places the thumb
 * from the progress, and DragTo maps a pointer x back to a progress and reports kNotifyScroll. A
 * release or a wheel turn reports kNotifyClick with the progress. Drawing splits the track picture
 * into an empty lower half and a filled upper half. The thumb picture holds four frames side by
 * side, and the optional text shows the title followed by progress times scale.
 */
#include "ui/controls/m_slider.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

MSlider::MSlider(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {
  text_colour_ = 0xFF050505;
  // Centred text; DrawControl maps 1 to a centred format.
  h_align_ = 1;
  Layout();
}

MSlider::~MSlider() = default;

int MSlider::SetThumbImage(const std::u16string& file) {
  if (manager_ == nullptr) return 0;
  ImgResInfo* info = manager_->AddImgResInfo(file, 4);
  if (info == nullptr || !info->image) return 0;
  thumb_image_ = info;
  // The thumb picture holds four frames side by side, so one frame is a quarter of its width.
  thumb_size_ = CSize(info->image->Width() / 4, info->image->Height());
  Layout();
  UpdateControl(1);
  return 1;
}

int MSlider::SetProgress(int value) {
  // Negative values are refused and return the current progress unchanged. Other values are
  // clamped to [min_, max_], so SetProgress never reaches a progress below 0.
  if (value < 0) return progress_;
  value = std::max(std::min(value, max_), min_);
  if (value == progress_) return progress_;
  progress_ = value;
  Layout();
  UpdateControl(1);
  return progress_;
}

void MSlider::SetMaxProgress(int max) {
  max_ = max;
  // Lowering the maximum pulls the progress down; the minimum is not checked here.
  if (progress_ > max_) progress_ = max_;
  Layout();
  UpdateControl(1);
}

void MSlider::SetMinProgress(int min) {
  min_ = min;
  if (progress_ < min_) progress_ = min_;
  Layout();
  UpdateControl(1);
}

void MSlider::SetShowText(int show) {
  // Compares truth values only, so 2 and 1 count as the same setting.
  if ((show != 0) == (show_text_ != 0)) return;
  show_text_ = show ? 1 : 0;
  UpdateControl(1);
}

void MSlider::SetScale(int scale) {
  if (scale == scale_) return;
  scale_ = scale;
  UpdateControl(1);
}

void MSlider::Layout() {
  int room = std::max(rect_.Width() - thumb_size_.cx, 0);
  int offset = 0;
  if (RangeValid()) {
    // Width 200 and thumb 20 leave room 180, and progress 50 of 0..100 gives offset 90. Without a
    // valid range the thumb stays at the left edge.
    offset = static_cast<int>(static_cast<int64_t>(room) * (progress_ - min_) / (max_ - min_));
    offset = std::clamp(offset, 0, room);
  }
  thumb_ = CRect(rect_.left + offset, rect_.top, rect_.left + offset + thumb_size_.cx, rect_.top + thumb_size_.cy);
}

void MSlider::DragTo(int x) {
  int room = rect_.Width() - thumb_size_.cx;
  int64_t value = min_;
  // The range plus one lets the far end reach max_. With room 180 and range 0..100, x = left + 90
  // gives 50 and left + 179 gives 100.
  if (room > 0) value = min_ + static_cast<int64_t>(x - rect_.left) * (max_ - min_ + 1) / room;
  int clamped = static_cast<int>(std::clamp<int64_t>(value, min_, max_));
  // Only a change moves the thumb and reports.
  if (clamped == progress_) return;
  progress_ = clamped;
  Layout();
  UpdateControl(1);
  SendMessageW(kNotifyScroll, static_cast<unsigned>(progress_), 0);
}

void MSlider::SetHover(bool hover) {
  if (hover == hover_) return;
  hover_ = hover;
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// MControl
// ---------------------------------------------------------------------------

void MSlider::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  Layout();
}

void MSlider::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  if (!enabled) {
    dragging_ = false;
    hover_ = false;
  }
}

int MSlider::OnControlMouseMove(unsigned, CPoint point) {
  if (dragging_) {
    DragTo(point.x);
    return 1;
  }
  SetHover(RangeValid() && thumb_.PtInRect(point));
  return rect_.PtInRect(point) ? 1 : 0;
}

int MSlider::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // Without a valid range the press is taken but does nothing.
  if (!RangeValid()) return 1;
  // A press off the thumb first jumps the progress to the pointer, which reports. The drag starts
  // only if the thumb, after Layout, now lies under the pointer.
  if (!thumb_.PtInRect(point)) DragTo(point.x);
  dragging_ = thumb_.PtInRect(point);
  if (dragging_) UpdateControl(1);
  return 1;
}

int MSlider::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool was = dragging_;
  dragging_ = false;
  bool over = RangeValid() && thumb_.PtInRect(point);
  if (was && over == hover_) UpdateControl(1);  // the dragged look ends
  SetHover(over);
  // Every release received while enabled reports the progress, with or without a drag.
  SendMessageW(kNotifyClick, static_cast<unsigned>(progress_), 0);
  return 1;
}

int MSlider::OnControlScroll(int, unsigned flags, CPoint) {
  // Direction 1 is a turn towards the user.
  int value = std::clamp(flags == 1 ? progress_ - 1 : progress_ + 1, min_, max_);
  if (value != progress_ && RangeValid()) {
    SetProgress(value);
    SendMessageW(kNotifyClick, static_cast<unsigned>(progress_), 0);
  }
  return 1;
}

void MSlider::DrawControl(cairo_t* dc, const CRect&) {
  if (image_ != nullptr && image_->image && image_height_ >= 2) {
    const Image* track = image_->image.get();
    int row = image_height_ / 2;
    // The lower half of the track picture is the empty track, inset 12 pixels on the left and 8 on
    // the right, 15 pixels below the top.
    CRect empty(rect_.left + 12, rect_.top + 15, rect_.left + 12 + rect_.Width() - 20, rect_.top + 15 + row);
    MRender::DrawImage(dc, track, empty, 0, row, image_width_, row);
    if (RangeValid()) {
      // The filled upper half runs from 10 pixels in to 10 pixels past the thumb's left edge,
      // capped at the picture's width.
      int filled = std::min(thumb_.left - rect_.left + 10, image_width_);
      if (filled > 0) {
        CRect part(rect_.left + 10, rect_.top + 15, rect_.left + 10 + filled, rect_.top + 15 + row);
        MRender::DrawImage(dc, track, part, 0, 0, filled, row);
      }
    }
  }
  if (RangeValid() && thumb_image_ != nullptr && thumb_image_->image) {
    const Image* thumb = thumb_image_->image.get();
    int fw = thumb->Width() / 4;
    int frame = hover_ || dragging_ ? 1 : 0;
    // Frame 1 marks hover or drag; a disabled slider always draws frame 3.
    if (!enabled_) frame = 3;
    MRender::DrawImage(dc, thumb, thumb_, frame * fw, 0, fw, thumb->Height());
  }
  if (show_text_) {
    // The number is the progress times scale_, computed as long long; it is appended to the title
    // and drawn in a 20-pixel band at the bottom.
    std::u16string text = title_ + ToU16(static_cast<long long>(progress_) * scale_);
    CRect band(rect_.left, rect_.bottom - 20, rect_.right, rect_.bottom);
    StringFormat format = StringFormat::SingleLine();
    format.align = h_align_ == 2 ? 2 : (h_align_ == 1 ? 1 : 0);
    MRender::DrawString(dc, text, *GetGDIFont(), band, format, text_colour_, rendering_hint_);
  }
}

}  // namespace Velum
