// CStateButton: the four-state push button behind UpgradeButton and
// DownloadButton.
//
//   state  picture  when
//   0      normal   the mouse is outside (and no press is in progress)
//   1      hover    the mouse is inside, or a press was released inside
//   2      pressed  a press inside is in progress (code 1 was sent)
//   3      disabled the control is disabled
//
// A release inside after a press inside sends code 2 (a click). The cache
// holds the four state pictures side by side, each the window background
// under the button with the strip frame of that state and the centred title
// over it; state changes copy another picture out without rebuilding.
// Thread: the window's thread.
#pragma once

#include <cstdint>
#include <string>

#include "ui/m_control_font.h"

namespace Velum {

class CStateButton : public MControlFont {
 public:
  static constexpr uint32_t kDisabledTextColour = 0xFF808080;  // ARGB
  static constexpr int kStateCount = 4;

  CStateButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled);
  ~CStateButton() override;

  int GetState() const { return state_; }
  // Nine-part corners of the strip frames.
  void SetFrameSize(int size);
  int GetFrameSize() const { return corner_; }
  // Where the title sits, relative to the control; empty: the whole control.
  void SetTextRect(CRect rect);

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 protected:
  // Builds picture `state` at (x, 0) of the cache.
  virtual void DrawStatePicture(cairo_t* dc, cairo_t* cache, int state, int x);
  // Draws everything the button shows into the cache; the four state
  // pictures by default.
  virtual void BuildCache(cairo_t* dc, cairo_t* cache);
  // The x of the picture of the current state in the cache.
  virtual int PictureOffset() const { return state_ * rect_.Width(); }
  virtual int CacheWidth() const { return rect_.Width() * kStateCount; }
  // Draws `text` centred in the text box of the picture at (x, y).
  void DrawCentredText(cairo_t* cache, const std::u16string& text, int x, int y, uint32_t colour);
  CRect TextBox(int x, int y) const;

  int state_ = 0;                // see the table above
  int corner_ = 8;               // nine-part corners, pixels
  bool always_frame_ = false;    // nine-part even when a frame has the control's size
  CRect text_rect_;              // relative to the control; empty: the whole control

 private:
  void SetState(int state);

  bool press_inside_ = false;    // the current press began inside
};

}  // namespace Velum
