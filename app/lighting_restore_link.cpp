/*
 * Feeds sleep announcements and rescan results into LightingRestore and pushes the commands it
 * returns onto the worker queue. Both paths first call RescanWaiting, which looks for the three
 * rescan commands in a snapshot of the queue. This holds a restore back while another rescan is
 * still coming. AfterRescan also hands over the effect flags read from the window state at that
 * moment.
 */
#include "app/lighting_restore_link.h"

#include <algorithm>

#include "app/main_window_state.h"
#include "app/worker_queue.h"
#include "platform/sleep_monitor.h"

namespace Orvane {

LightingRestoreLink::~LightingRestoreLink() { Stop(); }

void LightingRestoreLink::Start() {
  // listening_ takes whatever monitor_->Start returns, so a start that fails leaves Stop with
  // nothing to do.
  if (monitor_ == nullptr || listening_) return;
  listening_ = monitor_->Start([this](bool sleeping) { Queue(restore_.OnSleep(sleeping, RescanWaiting())); });
}

void LightingRestoreLink::Stop() {
  if (!listening_) return;
  monitor_->Stop();
  listening_ = false;
}

void LightingRestoreLink::AfterRescan(WorkerCommand rescan_command, bool connected) {
  Queue(restore_.AfterRescan(rescan_command, connected, RescanWaiting(), state_.lighting_flags));
}

bool LightingRestoreLink::RescanWaiting() const {
  std::vector<int> waiting = commands_.Snapshot();
  return std::any_of(waiting.begin(), waiting.end(), [](int value) {
    const auto command = static_cast<WorkerCommand>(value);
    return command == WorkerCommand::kFirstScan || command == WorkerCommand::kRescanArrival ||
           command == WorkerCommand::kRescanRemoval;
  });
}

void LightingRestoreLink::Queue(const std::vector<WorkerCommand>& commands) {
  for (WorkerCommand command : commands) commands_.Push(command);
}

}  // namespace Orvane
