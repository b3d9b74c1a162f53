/*
 * Builds the light page's shared pieces in the page's container: captions, dark frames, lighter
 * trays, and the tray rectangle around a row of buttons. Each maker returns null when the
 * container yields nothing of the expected class, and styles only what it got.
 */
#include "app/pages/light_controls.h"

#include "ui/controls/c_area.h"
#include "ui/controls/m_text.h"

namespace Orvane::LightControl {

Velum::MText* CreateCaption(Velum::MTabLayout& container, unsigned id, int font_size) {
  auto* caption = Create<Velum::MText>(container, u"MText", id);
  if (caption == nullptr) return nullptr;
  caption->SetFontWidth(font_size);
  // Sizes of 14 and up get the caption colour, smaller ones the label colour, so the default 14
  // gives a white heading.
  caption->SetTextColor(font_size >= 14 ? kCaptionColour : kLabelColour);
  caption->SetAlignment(0, 4);
  caption->SetRresponse(0);
  return caption;
}

// The home page's device area has the same look.
Velum::CArea* CreateFrame(Velum::MTabLayout& container, unsigned id) {
  auto* frame = dynamic_cast<Velum::CArea*>(container.CreateArea(u"CArea", id, Velum::CRect(), u""));
  if (frame != nullptr) frame->SetTransparent(60, 60, 0x2A2018);
  return frame;
}

Velum::CArea* CreateTray(Velum::MTabLayout& container, unsigned id) {
  auto* tray = dynamic_cast<Velum::CArea*>(container.CreateArea(u"CArea", id, Velum::CRect(), u""));
  if (tray != nullptr) {
    tray->SetTransparent(0, 0, 0x3A3631);
    tray->SetFrame(1, 0xFF4A4641);
  }
  return tray;
}

Velum::CRect TrayAround(int left, int top, int count, int size, int step) {
  constexpr int kPad = 5;
  // Example: five buttons of 32 pixels, 42 apart, from left 100 and top 50 give a tray from 95, 45
  // to 100 + 168 + 32 + 5 = 305, 87.
  return Velum::CRect(left - kPad, top - kPad, left + (count - 1) * step + size + kPad, top + size + kPad);
}

}  // namespace Orvane::LightControl
