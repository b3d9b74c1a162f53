// MButton: the push button, and the base of the button family.
//
// A button keeps a state that is also the frame it shows:
//
//   state  0 normal   1 hover   2 pressed   3 disabled
//
//   event                          enabled only   state            code
//   move inside / outside          not pressed    1 / 0            -
//   left press inside              yes            2                1
//   left release inside            yes            1                2 (when it was 2)
//   left release outside           yes            0                -
//   disable / enable               -              3 / 0            -
//
// A state change repaints with refresh 0 (the frames are cached side by side,
// see state_frames.h) before the code is sent. Each frame is the button's
// picture frame stretched nine-part with the frame size as corner, then the
// title on one line, centred in the frame (or in the text rectangle), in the
// text colour (0xFF808080 on the disabled frame), one pixel right and down on
// the pressed frame. Subclasses change the frames, the drawing and the rules
// they need. UI thread.
#pragma once

#include <memory>
#include <string>

#include "ui/image.h"
#include "ui/m_control_font.h"

namespace Velum {

class MButton : public MControlFont {
 public:
  static constexpr uint32_t kDisabledTextColour = 0xFF808080;

  MButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1, int enabled = 1);
  ~MButton() override;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

  // A picture owned by the button (from the skin folder), `frames` equal
  // frames side by side; 0 when it cannot be loaded.
  int SetIconImage(const std::u16string& file, int frames);
  // Corner size of the nine-part frame picture.
  void SetFrameSize(int size);
  int GetFrameSize() const { return frame_size_; }
  // Where the title is centred, relative to the button's top left (empty:
  // the whole button).
  void SetTextRect(CRect rect);
  CRect GetTextRect() const { return text_rect_; }
  int GetState() const { return state_; }
  // The frame the button shows now.
  virtual int GetShownFrame() const { return state_; }

 protected:
  virtual int FrameCount() const { return 4; }
  // Draws one frame into the cache; box is (0, 0, width, height).
  virtual void DrawFrame(cairo_t* cr, int frame, const CRect& box);
  // The hand over the button and the arrow outside it.
  virtual bool SetsHandCursor() const { return true; }
  // Called after the state changed (after the repaint request).
  virtual void OnStateChanged(int old_state, int new_state);

  // Sets the state; a change repaints with refresh 0.
  void SetState(int state);
  // The title on one line in `colour`, centred in `box` (or the text
  // rectangle), moved by (dx, dy).
  void DrawTitle(cairo_t* cr, const CRect& box, const std::u16string& text, uint32_t colour, int dx = 0,
                 int dy = 0);
  // Frame `frame` of the icon (the last one when it has fewer), centred in box.
  void DrawIcon(cairo_t* cr, const CRect& box, int frame) const;
  void SetCursorFor(bool inside);
  CRect TitleBox(const CRect& box) const;
  // The screen point of a client point.
  CPoint ToScreen(CPoint client) const;

  int state_ = 0;                 // the frame index (0..3)
  int frame_size_ = 10;           // nine-part corner, pixels
  CRect text_rect_;               // relative to the button; empty: all of it
  std::shared_ptr<Image> icon_;   // owned picture, may be null
  int icon_frames_ = 1;
  int icon_width_ = 0;            // one frame, pixels
  int icon_height_ = 0;
};

}  // namespace Velum
