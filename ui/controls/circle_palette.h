// CirclePalette: a colour wheel with a draggable marker.
//
// The wheel picture is stretched over the control; the marker is a 10 x 10
// square (first at 100, 30 from the control's top-left corner) drawn as two
// 8 x 8 rings, white at its corner and grey one pixel right and down. A left
// press moves the marker to the point (and starts a drag when it was on the
// marker); while dragging, moves of 5 pixels or less on both axes are
// ignored. Points farther than 65 pixels from the control's centre are
// refused. When the marker moved, the selected colour becomes the wheel's
// colour under the pointer and code 27 (0, colour) is reported, the colour a
// COLORREF. UI thread.
#pragma once

#include <string>

#include "ui/host/messages.h"
#include "ui/m_control_font.h"

namespace Velum {

class CirclePalette : public MControlFont {
 public:
  static constexpr int kMaxRadius = 65;  // pixels from the centre a point may lie
  static constexpr int kMarkerSize = 10;
  static constexpr int kDragSlack = 5;  // pixels a drag must exceed on an axis

  CirclePalette(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CirclePalette() override;

  // The wheel picture (one frame) from the image cache.
  int SetImage(const std::u16string& file, int frames = 1) override;
  COLORREF GetSelectColor() const { return colour_; }
  CRect GetMarkerRect() const { return marker_; }
  bool IsDragging() const { return dragging_; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlRect(CRect rect) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  // Moves the marker to the point when it lies within reach; 1 when it moved.
  int MoveMarker(CPoint point);
  // The wheel's colour under a client point (what the window shows there,
  // without the marker).
  COLORREF ColourAt(CPoint point) const;

  COLORREF colour_ = 0x0000FF;  // COLORREF of the selection
  CRect marker_;                // client coordinates
  CPoint last_drag_;            // where the drag last moved the marker
  bool dragging_ = false;
};

}  // namespace Velum
