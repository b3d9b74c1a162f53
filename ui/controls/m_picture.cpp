/*
 * A control that loads and holds its own picture and draws it over its rectangle in one of six
 * show modes. SetImage loads the picture from the skin folder or the program's resources. Each
 * setter stores its state and requests a repaint, and DrawPicture reads that state on every draw.
 */
#include "ui/controls/m_picture.h"

#include <algorithm>

#include "ui/image_cache.h"
#include "ui/m_render.h"

namespace Velum {

MPicture::MPicture(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {}

MPicture::~MPicture() = default;

std::shared_ptr<Image> MPicture::LoadOwned(const std::u16string& file) {
  if (file.empty()) return nullptr;
  return Image::FromFile(ImageCache::SkinPath(file));
}

std::shared_ptr<Image> MPicture::LoadOwned(unsigned resource_id, const char16_t* type) {
  if (type == nullptr) return nullptr;
  return MRender::LoadImageFromIDResource(resource_id, type, ResourceModule::kProgram);
}

// The previous picture is dropped even when the new load failed, leaving the control empty. Frames
// below 1 become 1, which keeps the later division by frames_ valid. The repaint is requested in
// both cases.
int MPicture::KeepPicture(std::shared_ptr<Image> picture, int frames) {
  picture_ = std::move(picture);
  frames_ = std::max(frames, 1);
  UpdateControl(1);
  return picture_ ? 1 : 0;
}

int MPicture::SetImage(const std::u16string& file, int frames) { return KeepPicture(LoadOwned(file), frames); }

int MPicture::SetImage(unsigned resource_id, const char16_t* type, int frames) {
  return KeepPicture(LoadOwned(resource_id, type), frames);
}

int MPicture::SetShowMode(enumShowMode mode, int corner) {
  // The corner only matters in mode 3. In any other mode, calling again with the current mode
  // returns 0 whatever corner is passed, and the corner is not stored.
  if (mode == mode_ && (mode != kShowModeFrame || corner == corner_)) return 0;
  mode_ = mode;
  if (mode == kShowModeFrame) corner_ = corner;
  UpdateControl(1);
  return 1;
}

void MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  margin_left_ = left;
  margin_top_ = top;
  margin_right_ = right;
  margin_bottom_ = bottom;
  mode_ = kShowModeFrameMID;
  UpdateControl(1);
}

void MPicture::SetCustomRect(CRect source) {
  custom_ = source;
  UpdateControl(1);
}

void MPicture::DrawControl(cairo_t* dc, const CRect&) { DrawPicture(dc, rect_); }

void MPicture::DrawPicture(cairo_t* dc, const CRect& dst) const {
  if (!picture_ || dst.IsRectEmpty()) return;
  const Image* image = picture_.get();
  // Only the first frame is used as the source: a 300x40 picture with 3 frames draws from
  // (0,0,100,40). A frame width that rounds down to 0 draws nothing.
  int fw = image->Width() / frames_;
  int fh = image->Height();
  if (fw <= 0 || fh <= 0) return;
  switch (mode_) {
    case kShowModeNormal: {
      CPoint at = MRender::GetOriginPoint(dst.Width(), dst.Height(), fw, fh, h_align_, v_align_);
      CRect place(dst.left + at.x, dst.top + at.y, dst.left + at.x + fw, dst.top + at.y + fh);
      cairo_save(dc);
      cairo_rectangle(dc, dst.left, dst.top, dst.Width(), dst.Height());
      cairo_clip(dc);
      MRender::DrawImage(dc, image, place, 0, 0, fw, fh);
      cairo_restore(dc);
      break;
    }
    case kShowModeTile:
      cairo_save(dc);
      cairo_rectangle(dc, dst.left, dst.top, dst.Width(), dst.Height());
      cairo_clip(dc);
      // Tiles start at the top-left and step by the frame size. The clip set just above cuts off
      // the last row and column.
      for (int y = dst.top; y < dst.bottom; y += fh) {
        for (int x = dst.left; x < dst.right; x += fw)
          MRender::DrawImage(dc, image, CRect(x, y, x + fw, y + fh), 0, 0, fw, fh);
      }
      cairo_restore(dc);
      break;
    case kShowModeStretch:
      MRender::DrawImage(dc, image, dst, 0, 0, fw, fh);
      break;
    case kShowModeFrame:
      MRender::DrawImageFrame(dc, image, dst, 0, 0, fw, fh, corner_);
      break;
    case kShowModeFrameMID:
      MRender::DrawImageFrameMID(dc, image, dst, 0, 0, fw, fh, margin_left_, margin_top_, margin_right_,
                                 margin_bottom_);
      break;
    case kShowModeCustom: {
      // The source rectangle is cut to the whole picture, not to the first frame, so mode 5 can
      // show any frame.
      CRect src = custom_.Intersected(CRect(0, 0, image->Width(), image->Height()));
      if (!src.IsRectEmpty()) MRender::DrawImage(dc, image, dst, src.left, src.top, src.Width(), src.Height());
      break;
    }
  }
}

}  // namespace Velum
