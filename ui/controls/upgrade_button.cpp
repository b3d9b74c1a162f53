/*
 * Adds a badge to CStateButton's state pictures. SetUpgradeStatus stores the status and asks for a
 * full redraw, and DrawStatePicture draws the base picture, then adds a filled disc and a digit
 * when the status is not 0.
 */
#include "ui/controls/upgrade_button.h"

#include <cmath>

#include "ui/m_render.h"
#include "ui/manager.h"

namespace Velum {

UpgradeButton::UpgradeButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                             int enabled)
    : CStateButton(parent, id, rect, title, visible, enabled) {}

UpgradeButton::~UpgradeButton() = default;

void UpgradeButton::SetUpgradeStatus(int status) {
  if (status == status_) return;
  status_ = status;
  // Refresh 1 rebuilds the cached frames with or without the badge. An unchanged status returns
  // early and avoids the rebuild.
  UpdateControl(1);
}

void UpgradeButton::DrawStatePicture(cairo_t* dc, cairo_t* cache, int state, int x) {
  CStateButton::DrawStatePicture(dc, cache, state, x);
  if (status_ == 0) return;
  // x is the frame's left edge in the cache. For example, width 80 at x 160 puts the badge at
  // 224..240 by 0..16.
  CRect badge(x + rect_.Width() - kBadgeSize, 0, x + rect_.Width(), kBadgeSize);
  cairo_save(cache);
  cairo_set_antialias(cache, CAIRO_ANTIALIAS_GOOD);
  MRender::SetSourceArgb(cache, kBadgeColour);
  cairo_arc(cache, badge.left + kBadgeSize / 2.0, badge.top + kBadgeSize / 2.0, kBadgeSize / 2.0, 0, 2 * M_PI);
  cairo_fill(cache);
  cairo_restore(cache);
  Font font(Manager::GetFontName(), kBadgeFontSize, font_style_);
  MRender::DrawString(cache, u"1", font, badge, StringFormat::SingleLine(), text_colour_, rendering_hint_);
}

}  // namespace Velum
