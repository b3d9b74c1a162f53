// CLogonEdit: a one-line rich edit for a sign-in form: an underline instead
// of a box, a grey tip while empty, and an optional password mode.
//
// The underline is 1 pixel in the line colour, 2 pixels in the focus colour
// while editing. The tip shows while the text is empty and the field is not
// being edited. Enter ends the editing. UI thread.
#pragma once

#include <string>

#include "ui/controls/m_rich_edit.h"

namespace Velum {

class CLogonEdit : public MRichEdit {
 public:
  static constexpr uint32_t kLineColour = 0xFF5A6470;
  static constexpr uint32_t kFocusColour = 0xFF28A0AA;
  static constexpr uint32_t kTipColour = 0xFF808080;

  CLogonEdit(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1, int enabled = 1);
  ~CLogonEdit() override;

  void SetTipInfo(const std::u16string& tip);
  const std::u16string& GetTipInfo() const { return tip_; }
  // Shows one password character per character, in the field and the edit
  // window.
  void EnablePassWord(bool on);
  bool IsPassWord() const { return password_; }

 protected:
  CEditWindow::Style EditorStyle() const override;
  CRect TextRect() const override;
  void DrawFrame(cairo_t* dc) override;
  void DrawText(cairo_t* dc) override;

 private:
  std::u16string tip_;
  bool password_ = false;
};

}  // namespace Velum
