/*
 * Extends the four-state button with a progress mode. While progress_ is above zero, CacheWidth is
 * one control width, PictureOffset is 0 and BuildCache draws the backdrop, a track frame, a
 * partial fill frame and the percent text; otherwise each of these defers to CStateButton.
 * SetDownloadProcess repaints only when the percent changes.
 */
#include "ui/controls/download_button.h"

#include <algorithm>

#include "ui/controls/backdrop.h"
#include "ui/m_render.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

DownloadButton::DownloadButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                               int enabled)
    : CStateButton(parent, id, rect, title, visible, enabled) {
  always_frame_ = true;
}

DownloadButton::~DownloadButton() = default;

int DownloadButton::SetIconImage(const std::u16string& file, int frames) {
  // Without a paint manager there is no image cache to ask, so it fails.
  if (manager_ == nullptr) return 0;
  ImgResInfo* info = manager_->AddImgResInfo(file, frames > 0 ? frames : 1);
  if (info == nullptr || !info->image) return 0;
  icon_ = info;
  // The frame count comes from the cache entry, which may differ from the count asked for.
  icon_frames_ = info->frame_count;
  UpdateControl(1);
  return 1;
}

void DownloadButton::SetDownloadProcess(int percent) {
  if (percent == progress_) return;
  progress_ = percent;
  UpdateControl(1);
}

int DownloadButton::PictureOffset() const { return progress_ > 0 ? 0 : CStateButton::PictureOffset(); }

int DownloadButton::CacheWidth() const { return progress_ > 0 ? rect_.Width() : CStateButton::CacheWidth(); }

void DownloadButton::DrawProgressFrame(cairo_t* cache, int index, const CRect& dst) const {
  if (icon_ == nullptr || !icon_->image) {
    // Without an icon strip the control's own strip frames are used.
    DrawImageFrame(cache, index, dst, corner_);
    return;
  }
  int frame_w = icon_->frame_width;
  // An index past the strip's frames draws nothing.
  if (frame_w <= 0 || index >= icon_frames_) return;
  MRender::DrawImageFrame(cache, icon_->image.get(), dst, index * frame_w, 0, frame_w, icon_->height, corner_);
}

void DownloadButton::BuildCache(cairo_t* dc, cairo_t* cache) {
  if (progress_ <= 0) {
    CStateButton::BuildCache(dc, cache);
    return;
  }
  int width = rect_.Width();
  int height = rect_.Height();
  CopyBackdrop(dc, rect_, cache);
  DrawProgressFrame(cache, 0, CRect(0, 0, width, height));
  // The fill width is clamped at 100%; e.g. 200 pixels at 37% fill 74 pixels, and 150% fills all
  // 200.
  int filled = width * std::min(progress_, 100) / 100;
  if (filled > 0) DrawProgressFrame(cache, 1, CRect(0, 0, filled, height));
  DrawCentredText(cache, ToU16(progress_) + u"%", 0, 0, text_colour_);
}

}  // namespace Velum
