#include "app/connection_plan.h"

namespace Orvane {
namespace {

constexpr int kHomeTab = 0;
constexpr int kCustomKeyTab = 1;

}  // namespace

ConnectionPlan PlanConnectionUpdate(bool present, bool any_mode_connected, int connection_mode, int32_t model) {
  ConnectionPlan plan;
  if (!present) return plan;  // text 61, home tab, pages hidden

  plan.status_text = 60;
  plan.all_tabs_visible = true;
  bool wireless = connection_mode == 1 || connection_mode == 2;
  if (model <= 200) {
    plan.visibility_tab = kCustomKeyTab;
  } else if (model <= 299) {
    plan.visibility_tab = wireless ? kHomeTab : kCustomKeyTab;
    plan.wide_change_mask = true;
    plan.show_device_area = true;
  }

  if (wireless && !any_mode_connected) {
    // The receiver is there but its keyboard is not: as if none were.
    plan.status_text = 61;
    plan.select_tab = kHomeTab;
    return plan;
  }
  plan.show_pages = true;
  plan.select_tab = model >= 300 ? -1 : kCustomKeyTab;
  plan.queue_followups = true;
  return plan;
}

}  // namespace Orvane
