/*
 * A push button made of two pictures: MPicture draws the photo, then one frame of a side-by-side
 * frame strip, picked by state_, is stretched over the whole control. The mouse handlers move
 * state_ between 0, 1 and 2 and send the press and click codes. SetState repaints only when the
 * state really changes.
 */
#include "ui/controls/c_photo_frame.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

CPhotoFrame::CPhotoFrame(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MPicture(parent, id, rect, visible, enabled) {}

CPhotoFrame::~CPhotoFrame() = default;

// Frame counts below 1 become 1, so the width division in DrawControl never divides by zero. A
// null image clears the frame and returns 0, and both cases repaint.
int CPhotoFrame::KeepFrame(std::shared_ptr<Image> frame, int frames) {
  frame_ = std::move(frame);
  frame_count_ = std::max(frames, 1);
  UpdateControl(1);
  return frame_ ? 1 : 0;
}

int CPhotoFrame::SetPhotoFrame(const std::u16string& file, int frames) { return KeepFrame(LoadOwned(file), frames); }

int CPhotoFrame::SetPhotoFrame(unsigned resource_id, const char16_t* type, int frames) {
  return KeepFrame(LoadOwned(resource_id, type), frames);
}

void CPhotoFrame::DrawControl(cairo_t* dc, const CRect&) {
  DrawPicture(dc, rect_);
  if (!frame_) return;
  // Frame width is image width over frame count: a 300-pixel strip with 3 frames gives 100-pixel
  // frames, and state 2 reads from x 200. A strip narrower than its frame count gives 0, and
  // nothing is drawn over the photo.
  int fw = frame_->Width() / frame_count_;
  if (fw <= 0) return;
  // A state past the last frame uses the last frame, so pressed on a 2-frame strip shows frame 1.
  int index = std::min(state_, frame_count_ - 1);
  MRender::DrawImage(dc, frame_.get(), rect_, index * fw, 0, fw, frame_->Height());
}

void CPhotoFrame::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

// state_ is reset directly rather than through SetState, so no repaint is requested here.
void CPhotoFrame::SetControlEnabled(int enabled) {
  MPicture::SetControlEnabled(enabled);
  state_ = 0;
}

int CPhotoFrame::OnControlMouseMove(unsigned, CPoint point) {
  // While pressed, movement leaves the state alone, so leaving and coming back keeps the pressed
  // frame until release.
  if (!enabled_ || state_ == 2) return 0;
  bool inside = rect_.PtInRect(point);
  SetState(inside ? 1 : 0);
  return inside ? 1 : 0;
}

int CPhotoFrame::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  SetState(2);
  SendMessageW(kNotifyPress);
  return 1;
}

// A release outside returns to normal and sends nothing. A release inside sends the click only
// when the press was seen here, so a press elsewhere followed by a release inside just shows
// hover.
int CPhotoFrame::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  if (!rect_.PtInRect(point)) {
    SetState(0);
    return 0;
  }
  bool was_pressed = state_ == 2;
  SetState(1);
  if (was_pressed) SendMessageW(kNotifyClick);
  return 1;
}

}  // namespace Velum
