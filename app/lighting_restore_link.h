// LightingRestoreLink: the lighting restore's decisions (LightingRestore)
// wired to what they hear and where their commands go: the sleep monitor's
// announcements, the worker's rescans, the main window's command queue and
// the current effect of the window's state.
//
// Threads: Start and Stop on the window thread; the monitor's thread and the
// worker call in, and both only push to the queue.
#pragma once

#include <vector>

#include "app/lighting_restore.h"

namespace Orvane {

class MainWindowState;
class SleepMonitor;
class WorkerQueue;

class LightingRestoreLink {
 public:
  // monitor may be null: then only re-plugging restores.
  LightingRestoreLink(SleepMonitor* monitor, WorkerQueue& commands, const MainWindowState& state)
      : monitor_(monitor), commands_(commands), state_(state) {}
  ~LightingRestoreLink();
  LightingRestoreLink(const LightingRestoreLink&) = delete;
  LightingRestoreLink& operator=(const LightingRestoreLink&) = delete;

  // Listens to the sleep announcements until Stop.
  void Start();
  void Stop();
  // The worker's rescan observer: after the rescan for `rescan_command`.
  void AfterRescan(WorkerCommand rescan_command, bool connected);

 private:
  bool RescanWaiting() const;
  void Queue(const std::vector<WorkerCommand>& commands);

  SleepMonitor* monitor_;
  WorkerQueue& commands_;
  const MainWindowState& state_;
  LightingRestore restore_;
  bool listening_ = false;
};

}  // namespace Orvane
