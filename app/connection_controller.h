// ConnectionController: what the main window does when devices come and go.
//
// Device notifications (the notifier's thread) and rescan results (the
// worker) are handed to the window thread through its queues. There a device
// change becomes a rescan command, and a rescan result becomes what the window
// shows: the connected models, the status text, the tabs, the pages and the
// follow-up commands (see ConnectionPlan). Rescans first close the pop-ups
// they may have made stale. Window thread, except the two Hand* members.
#pragma once

#include <cstdint>
#include <vector>

#include "app/posted_queue.h"
#include "app/worker_command.h"
#include "device/keyboard_link.h"
#include "platform/device_notifications.h"

namespace Orvane {

class DeviceCatalogue;

// What a connection update changes of the window.
class ConnectionView {
 public:
  virtual ~ConnectionView() = default;
  // The connected flag of each catalogue mode, in catalogue order.
  virtual void ShowConnected(const std::vector<bool>& connected) = 0;
  virtual void SetStatusText(int text_id) = 0;
  virtual void ShowAllTabs() = 0;
  virtual void SelectPage(int position) = 0;
  // The change mask of a connected model (kConnectedChangeMask).
  virtual void WidenChangeMask() = 0;
  virtual void EnableDeviceArea() = 0;
  // The tab bar and the page area with the custom key title, or the home page alone.
  virtual void ShowPages(bool show) = 0;
  virtual int32_t CurrentModel() = 0;
  virtual void QueueCommand(WorkerCommand command) = 0;
};

class ConnectionController {
 public:
  ConnectionController(DeviceCatalogue& catalogue, ConnectionView& view);

  // Where the queues post: the window and its message numbers.
  void Attach(Velum::HWND window, Velum::UINT change_message, Velum::UINT update_message);
  // Any thread: a device notification, or the result of a rescan.
  void HandChange(const DeviceInterfaceChange& change) { changes_.Push(change); }
  void HandRescan(const RescanResult& result) { updates_.Push(result); }

  // Window thread: one of each, as their messages arrive.
  void OnDeviceChange();
  void OnConnectionUpdate();

  // Closes or hides the pop-ups a rescan must not leave open.
  static void ClosePopups();

 private:
  DeviceCatalogue& catalogue_;  // removal clears a mode's present flag
  ConnectionView& view_;
  PostedQueue<DeviceInterfaceChange> changes_;  // from the notifier's thread
  PostedQueue<RescanResult> updates_;           // from the worker
};

}  // namespace Orvane
