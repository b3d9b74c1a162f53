// CTextArea: a background area with a title.
//
// It keeps CArea's fields but always fills without a fade (its transparency
// values are stored and not drawn): the frame colour round the colour when
// the frame is on, else the colour alone; then the title on one line, centred
// both ways, in the text colour. UI thread.
#pragma once

#include <cstdint>

#include "ui/m_control_font.h"

namespace Velum {

class CTextArea : public MControlFont {
 public:
  CTextArea(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
            int enabled = 1);

  void DrawControl(cairo_t* dc, const CRect& clip) override;

  void SetTransparent(int start_percent, int end_percent, COLORREF colour);
  void SetFrame(int on, uint32_t colour, int unused = 0);
  void SetBlendDirection(int vertical) { vertical_ = vertical ? 1 : 0; }
  COLORREF GetColor() const { return colour_; }
  int GetStartTransparent() const { return start_; }
  int GetEndTransparent() const { return end_; }

 private:
  int vertical_ = 1;
  int start_ = 80;
  int end_ = 80;
  COLORREF colour_ = 0xFFFFFF;
  int frame_ = 0;
  uint32_t frame_colour_ = 0xFF050505;
};

}  // namespace Velum
