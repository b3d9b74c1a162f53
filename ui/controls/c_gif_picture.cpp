/*
 * Plays a multi-frame picture from the image cache. SetImage loads it and counts its frames, and
 * SetRunState picks a frame and sets the run flag. While running, OnControlTimer moves on one
 * frame after every kTicksPerFrame ticks, and DrawControl stretches the current frame over the
 * control. OnControlMouseMove can start and stop the animation as the pointer crosses the edge.
 */
#include "ui/controls/c_gif_picture.h"

#include <algorithm>

#include "ui/m_render.h"

namespace Velum {

CGifPicture::CGifPicture(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {}

CGifPicture::~CGifPicture() = default;

void CGifPicture::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  AddMTimer();
}

int CGifPicture::SetImage(const std::u16string& file, int) {
  // The cache entry is shared with anyone else who asks for this file.
  int loaded = MControlFont::SetImage(file, 4);
  if (!loaded) UpdateControl(1);  // a picture that loaded has asked already
  // A picture that did not load leaves 0 frames. A shown frame past the new count falls back to
  // frame 0.
  frame_count_ = loaded && image_ != nullptr && image_->image ? image_->image->GetFrameCount() : 0;
  if (current_ >= frame_count_) current_ = 0;
  return loaded;
}

int CGifPicture::SetRunState(int run, int frame) {
  int count = frame_count_;
  if (count < 2) return 0;
  // For 8 frames, frame 10 becomes 7 and -2 becomes 0. The tick count restarts, so the chosen
  // frame gets a full interval.
  current_ = std::clamp(frame, 0, count - 1);
  ticks_ = 0;
  SetRunTimer(run ? 1 : 0);
  AddMTimer();
  UpdateControl(0);
  return 1;
}

int CGifPicture::OnControlTimer() {
  if (!run_timer_) return 0;
  // With kTicksPerFrame at 5, ticks 1 to 4 only count and the fifth moves on.
  if (++ticks_ < kTicksPerFrame) return 0;
  ticks_ = 0;
  int count = frame_count_;
  if (count < 2) return 0;
  // With 3 frames the order is 0, 1, 2, 0.
  current_ = (current_ + 1) % count;
  UpdateControl(1);
  return 1;
}

void CGifPicture::DrawControl(cairo_t* dc, const CRect&) {
  if (image_ == nullptr || !image_->image) return;
  const Image* picture = image_->image.get();
  MRender::DrawImage(dc, picture, rect_, 0, 0, picture->Width(), picture->Height(), current_);
}

int CGifPicture::OnControlMouseMove(unsigned, CPoint point) {
  bool inside = rect_.PtInRect(point);
  // Moves that do not cross the edge answer at once, so hovering does not restart the animation on
  // every move.
  if (inside == inside_) return inside ? 1 : 0;
  inside_ = inside;
  if (mouse_move_active_ && enabled_ && !pressed_) SetRunState(inside ? 1 : 0, 0);
  return inside ? 1 : 0;
}

}  // namespace Velum
