// CPhotoFrame: a picture with a frame picture over it that acts as a push
// button.
//
// The photo is drawn as MPicture draws it; the frame picture's frame for the
// button state (0 normal, 1 hover, 2 pressed) is stretched over the control
// on top. Press inside sends code 1, release inside after that press code 2;
// the cursor is left alone. Both pictures belong to the control. UI thread.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/m_picture.h"

namespace Velum {

class CPhotoFrame : public MPicture {
 public:
  CPhotoFrame(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CPhotoFrame() override;

  // The frame picture from the skin folder or the program's resources; 1 on
  // success (a failure leaves no frame picture).
  int SetPhotoFrame(const std::u16string& file, int frames);
  int SetPhotoFrame(unsigned resource_id, const char16_t* type, int frames);
  int GetState() const { return state_; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  int KeepFrame(std::shared_ptr<Image> frame, int frames);
  void SetState(int state);

  std::shared_ptr<Image> frame_;  // owned; null when none
  int frame_count_ = 3;           // frames side by side in the frame picture
  int state_ = 0;                 // 0 normal, 1 hover, 2 pressed
};

}  // namespace Velum
