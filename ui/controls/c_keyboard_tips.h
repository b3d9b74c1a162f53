// CKeyboardTips: the floating tip of the keyboard view.
//
// A 190 x 100 layered pop-up whose bottom centre sits on the anchor (the top
// of the key under the mouse): a grey heading (the key's label) and two white
// lines, the second larger, each centred on one line in the library's
// typeface. The keyboard view creates it ("KeyboardTip Window"), gives it its
// texts and shows or hides it. Timer 10 hides it when it fires.
// Thread: the window's thread.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/m_layered_popup.h"

namespace Velum {

class CKeyboardTips : public MLayeredPopup {
 public:
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 100;
  static constexpr UINT kHideTimer = 10;
  static constexpr uint32_t kHeadingColour = 0xFFC8C8C8;
  static constexpr uint32_t kLineColour = 0xFFFFFFFF;

  CKeyboardTips();
  ~CKeyboardTips() override;

  // The tip window owned by `owner` ("KeyboardTip Window", hidden, with the
  // skin's tip picture); false when it cannot be created.
  bool CreateTip(HWND owner);
  // Shows the tip where its texts placed it (without taking the activation),
  // or hides it.
  void ShowTip(bool show);
  bool IsTipShown() const { return IsWindowVisible() != 0; }

  // Nothing when the three texts and the anchor are unchanged; otherwise
  // stores them and, with a heading, places the window on the anchor and
  // paints it. 1 when the window holds the texts, 0 without a window.
  int SetAirBladderMsg(const std::u16string& heading, const std::u16string& line1, const std::u16string& line2,
                       CPoint anchor);
  // Places the window for the anchor and paints it.
  void AutoFit();
  // The heading and first line (14 pixels) and the second line (18 pixels).
  Font GetGDIFont11() const;
  Font GetGDIFont2() const;

  const std::u16string& GetHeading() const { return heading_; }
  const std::u16string& GetLine1() const { return line1_; }
  const std::u16string& GetLine2() const { return line2_; }
  CPoint GetAnchor() const { return anchor_; }

 protected:
  void Paint(cairo_t* cr, const CRect& client) override;
  void OnTimer(UINT id) override;

 private:
  std::u16string heading_;
  std::u16string line1_;
  std::u16string line2_;
  CPoint anchor_;  // screen coordinates
};

}  // namespace Velum
