/*
 * A progress bar that draws itself in one of three ways, depending on whether it has a fore
 * picture from the image cache, its own two-frame strip, or neither. Progress and maximum are
 * atomics because the timer tick reads and steps them. SetRun starts or stops a marquee that
 * OnControlTimer advances by one every divider_ ticks. Every setter requests a repaint.
 * FilledWidth turns the progress into the pixel width that all three drawing paths share.
 */
#include "ui/controls/m_progress.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

MProgress::MProgress(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {
  text_colour_ = 0xFF808080;
  h_align_ = 1;
}

MProgress::~MProgress() = default;

void MProgress::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  AddMTimer();
}

ImgResInfo* MProgress::Load(const std::u16string& file) {
  // Both loaders go through the manager's image cache, so before InitControl has set a manager
  // they return null and the setters report 0.
  return manager_ != nullptr ? manager_->AddImgResInfo(file, 1) : nullptr;
}

ImgResInfo* MProgress::Load(unsigned resource_id) {
  return manager_ != nullptr ? manager_->AddImgResInfo(resource_id, u"PNG", 1, 1) : nullptr;
}

int MProgress::SetBackGroundImage(const std::u16string& file) {
  back_ = Load(file);
  UpdateControl(1);
  return back_ != nullptr ? 1 : 0;
}

int MProgress::SetBackGroundImage(unsigned resource_id) {
  back_ = Load(resource_id);
  UpdateControl(1);
  return back_ != nullptr ? 1 : 0;
}

int MProgress::SetForeGroundImage(const std::u16string& file) {
  fore_ = Load(file);
  UpdateControl(1);
  return fore_ != nullptr ? 1 : 0;
}

int MProgress::SetForeGroundImage(unsigned resource_id) {
  fore_ = Load(resource_id);
  UpdateControl(1);
  return fore_ != nullptr ? 1 : 0;
}

int MProgress::SetProgress(int value) {
  // While disabled, or for a negative value, the current progress is returned unchanged. With max
  // 100, SetProgress(150) stores 100.
  if (!enabled_ || value < 0) return progress_;
  value = std::min(value, max_.load());
  if (value == progress_) return progress_;
  progress_ = value;
  UpdateControl(1);
  return progress_;
}

void MProgress::SetMaxProgress(int max) {
  max_ = max;
  // Lowering the maximum pulls the progress down to it. A negative maximum resets the progress to
  // 0 instead.
  if (progress_ > max) progress_ = std::max(max, 0);
  UpdateControl(1);
}

void MProgress::SetRun(int run, int start) {
  if (!enabled_) return;
  SetRunTimer(run ? 1 : 0);
  // A start outside [0, max], such as -1, keeps the current progress. The tick count is reset so
  // the first step comes a full divider_ ticks later.
  if (start >= 0 && start <= max_.load()) progress_ = start;
  ticks_ = 0;
  AddMTimer();
  UpdateControl(1);
}

void MProgress::EnableShowText(int show) {
  if ((show != 0) == (show_text_ != 0)) return;
  show_text_ = show ? 1 : 0;
  UpdateControl(1);
}

int MProgress::OnControlTimer() {
  if (!run_timer_) return 0;
  // A step happens only on every divider_-th tick. The progress then wraps to 0 on reaching the
  // maximum: with max 100, progress 99 steps to 0, not to 100.
  if (++ticks_ < divider_) return 0;
  ticks_ = 0;
  int next = progress_ + 1;
  progress_ = next >= max_.load() ? 0 : next;
  UpdateControl(1);
  return 1;
}

std::u16string MProgress::GetProgressText() const {
  // With title "Load " and progress 42, this gives "Load 42%" when the maximum is 100 and "Load
  // 42" otherwise.
  return title_ + ToU16(progress_.load()) + (max_ == 100 ? u"%" : u"");
}

int MProgress::FilledWidth() const {
  int max = max_.load();
  if (max <= 0) return 0;
  // Width x progress / max, in 64 bits, with the progress clamped to [0, max]. A 200-pixel bar at
  // 30 of 100 fills 60 pixels. A non-positive maximum fills nothing.
  return static_cast<int>(static_cast<int64_t>(rect_.Width()) * std::clamp(progress_.load(), 0, max) / max);
}

namespace {

// Nine-part drawing over `dst` cut at `width` pixels: a part narrower than its
// margins shows the picture cropped rather than squeezed.
void DrawCropped(cairo_t* dc, const Image* image, CRect dst, int width, int left, int top, int right, int bottom) {
  if (image == nullptr || width <= 0) return;
  // The picture is laid out at least as wide as both margins and then clipped to the filled width.
  // With width 10 and margins 12 + 12, it is drawn 24 wide and only its left 10 pixels show.
  int full = std::max(width, left + right);
  cairo_save(dc);
  cairo_rectangle(dc, dst.left, dst.top, width, dst.Height());
  cairo_clip(dc);
  dst.right = dst.left + full;
  MRender::DrawImageFrameMID(dc, image, dst, 0, 0, image->Width(), image->Height(), left, top, right, bottom);
  cairo_restore(dc);
}

}  // namespace

void MProgress::DrawControl(cairo_t* dc, const CRect&) {
  int filled = FilledWidth();
  if (fore_ != nullptr && fore_->image) {
    if (back_ != nullptr && back_->image) {
      const Image* back = back_->image.get();
      MRender::DrawImageFrameMID(dc, back, rect_, 0, 0, back->Width(), back->Height(), kSideMargin, 0, kSideMargin, 0);
    }
    DrawCropped(dc, fore_->image.get(), rect_, filled, kSideMargin, 0, kSideMargin, 0);
  } else if (image_ != nullptr && image_->image && image_count_ >= 2) {
    int fw = GetFrameWidth();
    const Image* strip = image_->image.get();
    CRect bar(rect_.left, rect_.top, rect_.right, rect_.top + 14);
    MRender::DrawImageFrame(dc, strip, bar, 0, 0, fw, image_height_, 2);
    if (filled > 0) {
      // The active frame is drawn at least 4 pixels wide so its two 2-pixel corners fit, then
      // clipped to the filled width.
      int full = std::max(filled, 4);
      cairo_save(dc);
      cairo_rectangle(dc, bar.left, bar.top, filled, bar.Height());
      cairo_clip(dc);
      MRender::DrawImageFrame(dc, strip, CRect(bar.left, bar.top, bar.left + full, bar.bottom), fw, 0, fw,
                              image_height_, 2);
      cairo_restore(dc);
    }
  } else {
    // With no pictures, the track is the row from bottom-3 to bottom-2. The fill covers from
    // bottom-3 to the bottom over the filled width.
    MRender::DrawColor(dc, CRect(rect_.left, rect_.bottom - 3, rect_.right, rect_.bottom - 2), back_colour_);
    MRender::DrawColor(dc, CRect(rect_.left, rect_.bottom - 3, rect_.left + filled, rect_.bottom), fore_colour_);
  }
  if (show_text_) {
    StringFormat format = StringFormat::SingleLine();
    format.align = h_align_ == 2 ? 2 : (h_align_ == 1 ? 1 : 0);
    MRender::DrawString(dc, GetProgressText(), *GetGDIFont(), rect_, format, text_colour_, rendering_hint_);
  }
}

}  // namespace Velum
