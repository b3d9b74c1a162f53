// UpgradeButton: the update button of the config page, with a badge.
//
// A four-state button (CStateButton); while the upgrade status is not 0 every
// state picture carries a red 16-pixel disc with "1" at its top right corner,
// telling that an update is waiting. Thread: the window's thread.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/c_state_button.h"

namespace Velum {

class UpgradeButton : public CStateButton {
 public:
  static constexpr int kBadgeSize = 16;                 // pixels
  static constexpr uint32_t kBadgeColour = 0xFFFF0000;  // ARGB
  static constexpr int kBadgeFontSize = 8;              // pixels

  UpgradeButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
                int enabled = 1);
  ~UpgradeButton() override;

  // Repaints when the status changed.
  void SetUpgradeStatus(int status);
  int GetUpgradeStatus() const { return status_; }

 protected:
  void DrawStatePicture(cairo_t* dc, cairo_t* cache, int state, int x) override;

 private:
  int status_ = 0;  // 0: no update waiting
};

}  // namespace Velum
