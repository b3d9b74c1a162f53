// MEditEx: a rich edit in a skinned frame.
//
// The control's strip (MControlFont::SetImage, four frames: 0 normal,
// 1 hover, 2 editing, 3 disabled) is stretched nine-part with corner 4 under
// the text; without a strip the plain rich-edit frame is drawn. UI thread.
#pragma once

#include "ui/controls/m_rich_edit.h"

namespace Velum {

class MEditEx : public MRichEdit {
 public:
  static constexpr int kFrameCorner = 4;

  MEditEx(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1, int enabled = 1);
  ~MEditEx() override;

  // The frame shown now.
  int GetShownFrame() const;

  // ---- MControl ----
  int OnControlMouseMove(unsigned flags, CPoint point) override;

 protected:
  CRect TextRect() const override;
  void DrawFrame(cairo_t* dc) override;

 private:
  bool hover_ = false;
};

}  // namespace Velum
