// BatteryCtrl: the battery gauge of the caption.
//
// Three pictures from the skin: the shell, the level (cropped from its left to
// the percent) and the charging bolt beside the shell. While charging no level
// is drawn; otherwise a percent other than 0 is written over the shell. The
// control takes the manager's periodic tick, which changes nothing.
// Thread: the window's thread.
#pragma once

#include <memory>
#include <string>

#include "ui/image.h"
#include "ui/m_control_font.h"

namespace Velum {

class BatteryCtrl : public MControlFont {
 public:
  static constexpr int kChargeGap = 5;  // pixels between the shell and the bolt

  BatteryCtrl(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~BatteryCtrl() override;

  // The shell picture; 1 on success, 0 otherwise.
  int SetImage(const std::u16string& file, int count) override;
  using MControlFont::SetImage;
  // The level picture and the charging icon; 1.
  int SetBatteryIcon(const std::u16string& level, const std::u16string& charging);
  // Repaints when either value changed.
  void SetBatteryInfo(int percent, int charging);
  int GetPercent() const { return percent_; }
  int IsCharging() const { return charging_; }

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlTimer() override { return 0; }

 private:
  std::shared_ptr<Image> shell_;   // from the image cache
  CSize shell_size_;
  std::shared_ptr<Image> level_;
  CSize level_size_;
  std::shared_ptr<Image> charge_;
  CSize charge_size_;
  int percent_ = 100;   // 0..100
  int charging_ = 0;    // 1 while charging
};

}  // namespace Velum
