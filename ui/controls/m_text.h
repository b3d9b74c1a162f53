// MText: static text, with a marked piece, a shadow, a back colour, an
// optional picture and an optional wrapped layout.
//
// The text is drawn in the control's font and alignments (horizontal 0 left,
// 1 centre, 2 right; vertical 0 top, 4 centre, 8 bottom) on one line, or
// wrapped when multi-line is on (centred vertically only with vertical
// centre on). A picture's first frame sits at the left edge and the text
// starts 5 pixels after it; a scroll bar child with id 1 keeps the reserved
// width at the right edge. When the mark text occurs in the title at or after
// the mark start, the title is drawn in three pieces on one line: the part
// before, the mark in the mark colour 2 pixels further, and the rest 4 pixels
// after those two. With the shadow on, each piece is drawn one pixel lower in
// the shadow colour first. The wheel is taken. Colours are ARGB. UI thread.
#pragma once

#include <cstdint>
#include <string>

#include "ui/m_control_font.h"

namespace Velum {

class MText : public MControlFont {
 public:
  static constexpr int kScrollWidth = 8;

  MText(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1);

  // ---- MObject / MControl ----
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlScroll(int delta, unsigned flags, CPoint point) override;
  void OnPositionChange() override;

  void SetMarkText(const std::u16string& mark);
  void SetMarkText(const std::u16string& mark, uint32_t colour, int start);
  void SetTitleMarkText(const std::u16string& title, const std::u16string& mark, int start);
  void SetMarkText(const std::u16string& title, const std::u16string& mark, uint32_t colour, int start);
  void EnableTextBack(int on, uint32_t colour);
  void EnableMultiLine(int on);
  void EnableShadow(int on);
  void SetShadowColor(uint32_t colour);
  void EnableVCenter(int on);
  int GetVirtualHeight() const { return 0; }
  const std::u16string& GetMarkText() const { return mark_; }
  // Where the mark is drawn from: its index in the title, -1 when the title
  // is drawn whole.
  int FindMark() const;

 private:
  void DrawPiece(cairo_t* dc, const std::u16string& text, double x, const CRect& box, uint32_t colour,
                 const StringFormat& format);

  std::u16string mark_;                 // empty: no mark
  uint32_t mark_colour_ = 0xFFED801B;
  int mark_start_ = 0;
  int shadow_ = 0;
  uint32_t shadow_colour_ = 0xFF505050;
  int text_back_ = 0;
  uint32_t back_colour_ = 0xFF008000;
  int multi_line_ = 0;
  int v_center_ = 0;
};

}  // namespace Velum
