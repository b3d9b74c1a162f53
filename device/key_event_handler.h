// KeyEventHandler: the main window's handler of intercepted key events and the
// owner of the assignment map that the intercept table is built from.
//
// A press or release of an intercepted key is looked up by key code among the
// assignments last applied, and dispatched by function type:
//
// | type  | press                                  | release                  |
// |-------|----------------------------------------|--------------------------|
// | 1     | swallowed                              | swallowed                |
// | 2     | key code < 232: the usage goes down;   | the usage goes up;       |
// |       | 232..249: its consumer usage is sent   | consumer usage 0         |
// | 3     | the macro id is queued for the worker  | nothing                  |
// | 5     | the mouse button goes down             | the button goes up       |
// | 6, 12 | swallowed                              | swallowed                |
// | 7     | the shortcut's steps, 10 ms apart, then every key released | nothing |
// | 8..11 | the payload action is handed to the main window | nothing         |
//
// Types 2, 5 and 7 find the virtual device again first and drop the action
// when it is gone. Threads: RebuildInterceptTable and Shutdown on the window
// thread; OnKeyEvent on the driver polling thread. The map changes only while
// polling is stopped, and under its own lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "keys/pause_clock.h"
#include "store/store_records.h"

namespace Orvane {

class FilterMonitor;
class VHidev;

// What the handler needs of the main window.
class KeyEventHost {
 public:
  virtual ~KeyEventHost() = default;
  // The profile and Fn layer whose assignments are applied (window thread).
  virtual int CurrentProfile() = 0;
  virtual int CurrentFnLayer() = 0;
  // Polling thread; neither may wait for the window thread.
  // Appends a macro id to the worker's play queue.
  virtual void QueueMacro(int macro_id) = 0;
  // Hands a payload action (a t_key_otherdata id) to the main window.
  virtual void RunPayloadAction(int payload_id) = 0;
};

class KeyEventHandler {
 public:
  KeyEventHandler(VHidev& device, FilterMonitor& filter, KeyEventHost& host,
                  PauseClock& clock = SystemPauseClock());

  // Releases everything, stops polling, loads the table from the current
  // profile's assignments (the first 256) and starts polling when there is one.
  void RebuildInterceptTable();
  // The exit path: releases everything, stops polling, clears the table.
  void Shutdown();

  // The monitor's handler: non-zero when the key has an assignment.
  int OnKeyEvent(int page, int usage, bool press, intptr_t key);

  // The number of keys in the assignment map.
  size_t MappedKeys() const;

 private:
  void PlayShortcut(int value);

  VHidev& device_;
  FilterMonitor& filter_;
  KeyEventHost& host_;
  PauseClock& clock_;

  mutable std::mutex map_mutex_;
  std::unordered_map<int, KeyAssignmentRecord> map_;  // key code -> assignment; guarded by map_mutex_
};

// Types keyboard usages through the virtual device, as payload actions inject
// key events (the device is found again for every key).
std::function<void(int usage, bool down)> VirtualDeviceKeyInjector(VHidev& device);

}  // namespace Orvane
