// CGifPicture: an animated picture (a GIF's frames along time) from the
// window's image cache.
//
// SetRunState(1, frame) starts the animation at a frame; while running,
// every fifth multimedia tick shows the next frame, wrapping after the last.
// The current frame is stretched over the whole control. With
// mouse-move-active on, entering the control starts the animation at frame 0
// and leaving stops it at frame 0. A still picture (one frame) never runs.
// Ticks arrive on the multimedia timer's thread; the frame state is atomic.
#pragma once

#include <atomic>
#include <string>

#include "ui/m_control_font.h"

namespace Velum {

class CGifPicture : public MControlFont {
 public:
  static constexpr int kTicksPerFrame = 5;

  CGifPicture(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CGifPicture() override;

  // Registers the file in the image cache (always with count 4; `frames` is
  // not used), repaints and counts the picture's frames. 1 on success.
  int SetImage(const std::u16string& file, int frames) override;
  // 0 for a picture of fewer than two frames; else sets the frame (clamped
  // to the picture's) and the run flag, repaints and answers 1.
  int SetRunState(int run, int frame);
  void SetMouseMoveActive(bool active) { mouse_move_active_ = active; }
  int GetFrameCount() const { return frame_count_.load(); }
  int GetCurrentFrame() const { return current_.load(); }

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlTimer() override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;

 private:
  std::atomic<int> frame_count_{0};  // frames along time, 0 without a picture
  std::atomic<int> current_{0};      // shown frame
  std::atomic<int> ticks_{0};        // ticks since the last frame change
  bool mouse_move_active_ = false;   // hover runs the animation
  bool inside_ = false;              // the pointer is over the control
};

}  // namespace Velum
