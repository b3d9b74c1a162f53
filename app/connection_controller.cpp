/*
 * Carries device events to the main window's view. The queues hand values from other threads to
 * the window thread. There, OnDeviceChange turns a device notification into a worker command, and
 * OnConnectionUpdate turns a rescan result into view changes after closing stale pop-ups.
 * PlanConnectionUpdate decides which of those changes apply.
 */
#include "app/connection_controller.h"

#include <algorithm>

#include "app/connection_plan.h"
#include "app/main_window_state.h"
#include "device/device_presence.h"
#include "files/device_catalogue.h"
#include "ui/host/window_system.h"

namespace Orvane {

ConnectionController::ConnectionController(DeviceCatalogue& catalogue, ConnectionView& view)
    : catalogue_(catalogue), view_(view) {}

void ConnectionController::Attach(Velum::HWND window, Velum::UINT change_message, Velum::UINT update_message) {
  changes_.Attach(window, change_message);
  updates_.Attach(window, update_message);
}

void ConnectionController::OnDeviceChange() {
  // One queued change is taken per posted message; an empty queue leaves nothing to do.
  std::optional<DeviceInterfaceChange> change = changes_.TakeFirst();
  if (!change) return;
  int command = DevicePresence::OnDeviceChange(change->event, change->device_type, change->name, catalogue_.Modes());
  if (command != DevicePresence::kNoCommand) view_.QueueCommand(static_cast<WorkerCommand>(command));
}

void ConnectionController::OnConnectionUpdate() {
  std::optional<RescanResult> result = updates_.TakeFirst();
  if (!result) return;
  view_.ShowConnected(result->connected);
  // True when at least one catalogue mode is connected.
  bool any_connected = std::find(result->connected.begin(), result->connected.end(), true) != result->connected.end();
  // Pop-ups are closed before the plan is applied, so no stale dialog stays over the pages it may
  // change.
  ClosePopups();

  ConnectionPlan plan =
      PlanConnectionUpdate(result->present, any_connected, result->connection_mode, view_.CurrentModel());
  view_.SetStatusText(plan.status_text);
  if (plan.all_tabs_visible) view_.ShowAllTabs();
  if (plan.visibility_tab >= 0) view_.SelectPage(plan.visibility_tab);
  if (plan.wide_change_mask) view_.WidenChangeMask();
  if (plan.show_device_area) view_.EnableDeviceArea();
  if (plan.show_pages) {
    view_.ShowPages(true);
    if (plan.select_tab >= 0) view_.SelectPage(plan.select_tab);
  } else {
    // Without pages, only the home page is selected.
    view_.SelectPage(Page::kHome);
  }
}

// Rescans close what they may have made stale: the close prompt, the key
// dialog, the wait dialog and menus are closed, a message box is cancelled,
// the key tip and combo drop-downs are hidden.
void ConnectionController::ClosePopups() {
  struct Popup {
    const char16_t* title;
    bool close;
    Velum::WPARAM result;
  };
  static constexpr Popup kPopups[] = {
      {u"CloseWindowTipDlg", true, 0}, {u"CustomKeyDlg", true, 0},       {u"WaitDlg", true, 0},
      {u"Menu Window", true, 0},       {u"MessageBox", true, 2},         {u"KeyboardTip Window", false, 0},
      {u"ComboWnd", false, 0},
  };
  for (const Popup& popup : kPopups) {
    Velum::HWND hwnd = nullptr;
    // Passing the last window found as the start makes the search continue after it, so every
    // top-level window with the title is handled, not just the first.
    while ((hwnd = Velum::FindWindowEx(nullptr, hwnd, nullptr, popup.title)) != nullptr) {
      if (popup.close) {
        // Posting does not wait for the window to close. A "MessageBox" window gets wParam 2, the
        // result that ShowMessageBox's callers read as cancelled.
        Velum::PostMessage(hwnd, Velum::WM_CLOSE, popup.result, 0);
      } else {
        // The key tip and the drop-downs are only hidden, not closed.
        Velum::ShowWindow(hwnd, Velum::SW_HIDE);
      }
    }
  }
}

}  // namespace Orvane
