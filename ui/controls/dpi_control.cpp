/*
 * Implements a panel row showing a DPI value between a check button on the left and a colour
 * button on the right, both created on the first InitControl that has a manager and laid out by
 * CheckRect and ColorRect. Child messages reach the parent under the panel's own id, tagged 1 for
 * the check and 2 for the colour. The panel's own check_ draws a rounded highlight and can be
 * cleared by its group.
 */
#include "ui/controls/dpi_control.h"

#include <memory>

#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Velum {

DPIControl::DPIControl(MObject* parent, unsigned id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {
  h_align_ = 1;
}

DPIControl::~DPIControl() = default;

CRect DPIControl::CheckRect() const {
  // Children sit 4 pixels in from the edge, centred vertically: top + (height - kChildSize) / 2.
  int top = rect_.top + (rect_.Height() - kChildSize) / 2;
  return CRect(rect_.left + 4, top, rect_.left + 4 + kChildSize, top + kChildSize);
}

CRect DPIControl::ColorRect() const {
  int top = rect_.top + (rect_.Height() - kChildSize) / 2;
  return CRect(rect_.right - 4 - kChildSize, top, rect_.right - 4, top + kChildSize);
}

CCheckButton* DPIControl::GetCheckButton() const {
  // Children are found by id each time; null before they are created or when the found control has
  // another type.
  return dynamic_cast<CCheckButton*>(children_.FindIf([](MControl* c) { return c->GetControlID() == kCheckId; }));
}

CColorButton* DPIControl::GetColorButton() const {
  return dynamic_cast<CColorButton*>(children_.FindIf([](MControl* c) { return c->GetControlID() == kColorId; }));
}

void DPIControl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // The children are created only once and only with a manager, so later InitControl calls add
  // nothing.
  if (manager == nullptr || GetCheckButton() != nullptr) return;
  auto check = std::make_unique<CCheckButton>(this, kCheckId, CheckRect(), u"", 1, 1);
  CCheckButton* box = check.get();
  // The raw pointer stays usable after ownership moves to the panel.
  AddControl(std::move(check));
  box->SetImage(u"btn_checkbox.png", 8);
  box->SetCheck(1);
  auto colour = std::make_unique<CColorButton>(this, kColorId, ColorRect(), 1, 1);
  CColorButton* swatch = colour.get();
  AddControl(std::move(colour));
  // The cache keeps the first frame count asked of a file, and the box above
  // has asked 8: asking 4 here would only pretend to another split.
  swatch->SetImage(u"btn_checkbox.png", 8);
  swatch->SetColor(colour_);
  swatch->SetCheck(1);
}

void DPIControl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  // Children follow the panel's new layout whenever its rect changes.
  if (CCheckButton* box = GetCheckButton()) box->SetControlRect(CheckRect());
  if (CColorButton* swatch = GetColorButton()) swatch->SetControlRect(ColorRect());
}

void DPIControl::SetDPIValue(int dpi) {
  if (dpi == dpi_) return;
  dpi_ = dpi;
  UpdateControl(1);
}

void DPIControl::SetColor(COLORREF colour) {
  // The colour is stored so a swatch created later in InitControl still gets it.
  colour_ = colour;
  if (CColorButton* swatch = GetColorButton()) swatch->SetColor(colour);
}

void DPIControl::SetCheck(int check) {
  check = check ? 1 : 0;
  if (check == check_) return;
  check_ = check;
  UpdateControl(1);
}

int DPIControl::ResetGroupCheck() { return ResetGroup(this, GetClassNameW(), group_, false); }

void DPIControl::ClearGroupCheck() {
  if (!check_) return;
  check_ = 0;
  UpdateControl(0);
}

int DPIControl::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  if (id == kCheckId || id == kColorId) {
    // The child's id is replaced by the panel's id and lParam by 1 for the check or 2 for the
    // colour; without a parent the result is 0.
    return parent_ != nullptr ? parent_->OnBaseMessage(id_, code, wParam, id == kCheckId ? 1 : 2) : 0;
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

void DPIControl::DrawControl(cairo_t* dc, const CRect&) {
  if (check_) {
    // Half-pixel offsets keep the 1-pixel outline sharp; the fill is the select colour at alpha
    // 0x80.
    MRender::DrawRoundRectange(dc, rect_.left + 0.5, rect_.top + 0.5, rect_.Width() - 1, rect_.Height() - 1, 6,
                               Manager::GetSelectColor(), 1.0, true,
                               (Manager::GetSelectColor() & 0x00FFFFFF) | 0x80000000);
  }
  // The text box spans the gap between the two children, 4 pixels from each.
  CRect text(CheckRect().right + 4, rect_.top, ColorRect().left - 4, rect_.bottom);
  StringFormat format = StringFormat::SingleLine();
  // h_align_ values other than 1 or 2 map to alignment 0.
  format.align = h_align_ == 2 ? 2 : (h_align_ == 1 ? 1 : 0);
  MRender::DrawString(dc, ToU16(dpi_), *GetGDIFont(), text, format, enabled_ ? text_colour_ : 0xFF808080,
                      rendering_hint_);
}

}  // namespace Velum
