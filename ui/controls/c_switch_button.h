// CSwitchButton: an on/off switch drawn from two picture strips.
//
// Frames: 0 normal, 1 hover or pressed, 3 disabled; each is the matching
// frame of the "on" strip (checked) or the "off" strip at natural size, at
// the left edge, centred vertically. A release inside after a press toggles
// the check and sends 2 (0, new check). Keys are never taken. Both strips are
// loaded from the skin folder and owned by the switch. UI thread.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/m_button.h"

namespace Velum {

class CSwitchButton : public MButton {
 public:
  CSwitchButton(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);

  // Both strips with the same frame count; 0 (and nothing kept) when either
  // cannot be loaded.
  int SetImage(const std::u16string& on_file, const std::u16string& off_file, int frames);
  using MControlFont::SetImage;
  int SetCheck(int check);
  int GetCheck() const { return check_; }

  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlKeyDown(unsigned, unsigned, unsigned) override { return 0; }

 protected:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;
  bool SetsHandCursor() const override { return false; }

 private:
  struct Strip {
    std::shared_ptr<Image> image;
    int frame_width = 0;
    int height = 0;
  };

  int check_ = 0;
  bool press_inside_ = false;
  int frames_ = 4;
  Strip on_;
  Strip off_;
};

}  // namespace Velum
