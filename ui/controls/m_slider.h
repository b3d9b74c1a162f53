// MSlider: a horizontal slider with a thumb over a two-row track picture.
//
// The thumb (thumb-size pixels, at the control's top) sits at
//   left + (width - thumb width) x (progress - minimum) / (maximum - minimum)
// and a dragged thumb sets
//   minimum + (x - left) x (maximum - minimum + 1) / (width - thumb width)
// clamped to the range. Reports: code 8 (progress, 0) whenever a drag or a
// press changes the value, code 2 (progress, 0) on release and after a wheel
// step that changed it. While the minimum is not below the maximum the
// slider draws neither the filled track nor the thumb and takes no presses.
//
// Drawing: the track picture's lower row (empty track) stretched from x 12,
// y 15, width - 20 wide; its upper row (filled track) from x 10, y 15 as wide
// as the thumb's offset plus 10, cropped; the thumb's frame 0, 1 while hovered
// or dragged (3 while disabled, when the strip has it); with show-text on,
// the title and the value (progress x scale) centred in the bottom 20 pixels.
// UI thread.
#pragma once

#include <string>

#include "ui/image_cache.h"
#include "ui/m_control_font.h"

namespace Velum {

class MSlider : public MControlFont {
 public:
  static constexpr int kDefaultThumbSize = 36;  // pixels

  MSlider(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MSlider() override;

  // The track picture (two rows of equal height) comes through
  // MControlFont::SetImage(file, frames).
  // The thumb strip (four frames) from the image cache; the thumb takes its
  // frame size. 1 on success.
  int SetThumbImage(const std::u16string& file);
  // Values above the maximum become the maximum (below the minimum the
  // minimum); negative and unchanged values are ignored. Returns the progress.
  int SetProgress(int value);
  int GetProgress() const { return progress_; }
  void SetMaxProgress(int max);
  int GetMaxProgress() const { return max_; }
  void SetMinProgress(int min);
  int GetMinProgress() const { return min_; }
  void SetShowText(int show);
  void SetScale(int scale);
  CRect GetThumbRect() const { return thumb_; }
  CSize GetThumbSize() const { return thumb_size_; }
  bool IsDragging() const { return dragging_; }
  bool IsHover() const { return hover_; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlScroll(int delta, unsigned flags, CPoint point) override;

 private:
  bool RangeValid() const { return min_ < max_; }
  void Layout();
  // Sets the value for a pointer at x; code 8 when it changed.
  void DragTo(int x);
  void SetHover(bool hover);

  int progress_ = 0;
  int min_ = 0;
  int max_ = 10;
  ImgResInfo* thumb_image_ = nullptr;  // four frames, owned by the image cache
  CSize thumb_size_{kDefaultThumbSize, kDefaultThumbSize};
  CRect thumb_;  // client coordinates
  int show_text_ = 1;
  int scale_ = 1;          // the shown value is progress x scale
  bool hover_ = false;     // the pointer is over the thumb
  bool dragging_ = false;  // the thumb follows the pointer
};

}  // namespace Velum
