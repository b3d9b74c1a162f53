// ConnectionPlan: what the main window shows after a rescan.
//
// The rules, for a rescan that found the keyboard (present) or not:
//
// | present | wireless (mode 1, 2) and no catalogue mode matched | shows                                       |
// |---------|-----------------------------------------------------|---------------------------------------------|
// | no      | -                                                   | text 61, home tab, pages hidden             |
// | yes     | yes                                                 | text 61, home tab, pages hidden; no follow-up |
// | yes     | no                                                  | text 60, pages shown, custom key tab (below 300), |
// |         |                                                     | then firmware check 13 and refresh 5 queued |
//
// Whenever the keyboard is present every tab item from 1 to 4 is made visible
// first; models 201..299 then also take the change mask 0x47 and show the
// device area.
#pragma once

#include <cstdint>

namespace Orvane {

struct ConnectionPlan {
  int status_text = 61;          // language text of the connection status
  bool all_tabs_visible = false; // tab positions 1..4 made visible
  int visibility_tab = -1;       // tab position selected while the tabs are made visible; -1 none
  bool wide_change_mask = false; // the change mask becomes kConnectedChangeMask
  bool show_device_area = false;
  bool show_pages = false;       // tab bar, page area, title 51 with the keyboard icon
  int select_tab = 0;            // tab position selected at the end; -1 keeps the selection
  bool queue_followups = false;  // firmware check (13), then page refresh (5)
};

inline constexpr uint32_t kConnectedChangeMask = 0x47;

// any_mode_connected: the rescan matched an opened interface to a catalogue mode.
ConnectionPlan PlanConnectionUpdate(bool present, bool any_mode_connected, int connection_mode, int32_t model);

}  // namespace Orvane
