/*
 * Draws a battery gauge from up to three pictures and a percent label. SetImage, SetBatteryIcon
 * and SetBatteryInfo store pictures and state and request a repaint, and DrawControl composes
 * everything from the top-left corner of rect_. Pictures come through the paint manager's image
 * cache, so a setter called while manager_ is null loads nothing.
 */
#include "ui/controls/battery_ctrl.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

namespace {

// A picture through the window's image cache, with its size.
std::shared_ptr<Image> Load(PaintManager* manager, const std::u16string& file, CSize& size) {
  // The size is reset first so a failed load leaves zero, which DrawControl relies on to skip a
  // picture or fall back to the control's size.
  size = {};
  if (manager == nullptr || file.empty()) return nullptr;
  // Asks the cache for a one-frame entry; the size is that entry's frame width and height.
  ImgResInfo* info = manager->AddImgResInfo(file, 1);
  if (info == nullptr || !info->image) return nullptr;
  size = {info->frame_width, info->height};
  return info->image;
}

}  // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled) {
  // Turns the timer on; InitControl then registers the control with the manager.
  run_timer_ = 1;
  font_size_ = 14;
}

BatteryCtrl::~BatteryCtrl() = default;

void BatteryCtrl::InitControl(PaintManager* manager) {
  if (manager != nullptr) manager->AddMTimer(this);
}

int BatteryCtrl::SetImage(const std::u16string& file, int) {
  CSize size;
  std::shared_ptr<Image> shell = Load(manager_, file, size);
  // A failed load keeps the previous shell and its size, returns 0 and does not repaint.
  if (!shell) return 0;
  shell_ = std::move(shell);
  shell_size_ = size;
  UpdateControl(1);
  return 1;
}

int BatteryCtrl::SetBatteryIcon(const std::u16string& level, const std::u16string& charging) {
  // Unlike SetImage, a failed load here clears the old picture to null with a zero size.
  level_ = Load(manager_, level, level_size_);
  charge_ = Load(manager_, charging, charge_size_);
  UpdateControl(1);
  return 1;
}

void BatteryCtrl::SetBatteryInfo(int percent, int charging) {
  // Both values are normalised before the comparison, so for example 150 and then 120 both become
  // 100 and the second call does not repaint.
  percent = std::clamp(percent, 0, 100);
  charging = charging ? 1 : 0;
  if (percent == percent_ && charging == charging_) return;
  percent_ = percent;
  charging_ = charging;
  UpdateControl(1);
}

void BatteryCtrl::DrawControl(cairo_t* dc, const CRect&) {
  int x = rect_.left;
  int y = rect_.top;
  if (shell_) {
    MRender::DrawImage(dc, shell_.get(), CRect(x, y, x + shell_size_.cx, y + shell_size_.cy), 0, 0, shell_size_.cx,
                       shell_size_.cy);
  }
  // The width is proportional to the percent: 60 percent of a 40-pixel level gives 24. The source
  // crop is also 24, so the left part is drawn unscaled. The width is 0 while charging.
  int level_width = charging_ ? 0 : percent_ * level_size_.cx / 100;
  if (level_ && level_width > 0) {
    MRender::DrawImage(dc, level_.get(), CRect(x, y, x + level_width, y + level_size_.cy), 0, 0, level_width,
                       level_size_.cy);
  }
  if (charging_) {
    if (charge_) {
      int cx = x + shell_size_.cx + kChargeGap;
      // The bolt is centred on the control's height, not the shell's, and sits kChargeGap pixels
      // right of the shell.
      int cy = y + (rect_.Height() - charge_size_.cy) / 2;
      MRender::DrawImage(dc, charge_.get(), CRect(cx, cy, cx + charge_size_.cx, cy + charge_size_.cy), 0, 0,
                         charge_size_.cx, charge_size_.cy);
    }
  } else if (percent_ != 0) {
    std::u16string label = ToU16(percent_) + u"%";  // "%d%%"
    // When no shell is loaded, the label box falls back to the control's own width and height.
    CRect box(x, y, x + (shell_size_.cx > 0 ? shell_size_.cx : rect_.Width()),
              y + (shell_size_.cy > 0 ? shell_size_.cy : rect_.Height()));
    MRender::DrawString(dc, label, *GetGDIFont(), box, StringFormat::SingleLine(), text_colour_, rendering_hint_);
  }
}

}  // namespace Velum
