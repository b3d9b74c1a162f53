/*
 * Runs one worker step: takes a queued command, runs rescans and the software check at once, lets
 * every other command through only when the last rescan found a keyboard present and connected,
 * and runs keyboard commands with the window disabled around them. An idle step streams a frame
 * instead, and at most one macro follows.
 */
#include "app/worker.h"

#include <algorithm>
#include <chrono>

#include "app/connection_plan.h"
#include "app/worker_queue.h"
#include "device/keyboard_link.h"
#include "device/sleeper.h"
#include "ui/host/mm_timer.h"

namespace Orvane {
namespace {

// Commands 5..15 that talk to the keyboard with the window disabled.
using enum WorkerCommand;

bool IsKeyboardCommand(WorkerCommand command) {
  switch (command) {
    case kRefreshPages:
    case kKeymapDownload:
    case kApplyLighting:
    case kCustomColours:
    case kFactoryReset:
    case kFirmwareCheck:
    case kSoftwareDownload:
    case kFirmwareDownload:
      return true;
    default:
      return false;
  }
}

// The commands for which the sink is asked to close a wait dialog, whether they ran or were
// dropped.
bool ClosesWaitDialog(WorkerCommand command) {
  return command == kKeymapDownload || command == kApplyLighting || command == kCustomColours ||
         command == kFactoryReset;
}

// Holds the system timer resolution at 1 ms for one step.
class FineTimerResolution {
 public:
  FineTimerResolution() { Velum::timeBeginPeriod(1); }
  ~FineTimerResolution() { Velum::timeEndPeriod(1); }
};

}  // namespace

Worker::Worker(KeyboardLink& link, WorkerQueue& commands, WorkerQueue& macros, WorkerSink& sink,
               WorkerCommands& work, Sleeper& sleeper)
    : link_(link), commands_(commands), macros_(macros), sink_(sink), work_(work), sleeper_(sleeper) {}

// Commands are checked before presence, so a rescan queued while no keyboard is present still gets
// a step.
bool Worker::HasWork() {
  if (!commands_.Empty()) return true;
  if (!present_) return false;
  return !macros_.Empty() || sink_.StreamWanted();
}

void Worker::Step() {
  // Lives for the whole step, so every early return below still restores the timer resolution.
  FineTimerResolution resolution;
  if (std::optional<int> taken = commands_.TakeFirst()) {
    const auto command = static_cast<WorkerCommand>(*taken);
    switch (command) {
      case kFirstScan:
        Rescan(command);
        work_.StartVisualiser();
        break;
      case kRescanArrival:
      case kRescanRemoval:
        Rescan(command);
        break;
      case kSoftwareCheck:
        work_.CheckSoftware();
        break;
      default:
        break;
    }
    // Rescans reach this check too: with a keyboard connected they go on to RunKeyboardCommand,
    // which ignores them.
    if (!present_ || !connected_) {
      // Dropped. A wait dialog shown for it would otherwise block the window
      // until the next command of its kind.
      if (ClosesWaitDialog(command)) sink_.CloseWaitDialog();
      // A dropped command also skips the macro below, so queued macros wait for a later step.
      return;
    }
    RunKeyboardCommand(command);
  } else {
    if (!present_) return;
    if (sink_.StreamWanted()) work_.StreamFrame();
  }
  // Reached only after a command ran on a connected keyboard or after an idle step with a keyboard
  // present.
  if (std::optional<int> macro = macros_.TakeFirst()) work_.PlayMacro(*macro);
}

void Worker::RunKeyboardCommand(WorkerCommand command) {
  if (!IsKeyboardCommand(command)) return;  // 1, 2, 3 and 12 ran above; 4 has no work
  sink_.EnableMainWindow(false);
  switch (command) {
    case kRefreshPages: work_.RefreshPages(); break;
    case kKeymapDownload: work_.DownloadKeymap(); break;
    case kApplyLighting: work_.ApplyLighting(); break;
    case kCustomColours: work_.WriteCustomColours(); break;
    case kFactoryReset: work_.FactoryReset(); break;
    case kFirmwareCheck: work_.CheckFirmware(); break;
    case kSoftwareDownload: work_.DownloadSoftware(); break;
    case kFirmwareDownload: work_.DownloadFirmware(); break;
    default: break;
  }
  // The window is enabled again only after the close was handed to the sink and kWaitAfterDialogMs
  // passed.
  if (ClosesWaitDialog(command)) {
    sink_.CloseWaitDialog();
    sleeper_.Sleep(std::chrono::milliseconds(kWaitAfterDialogMs));
  }
  sink_.EnableMainWindow(true);
}

void Worker::Rescan(WorkerCommand command) {
  RescanResult result = link_.Rescan();
  // Connected when any entry of the list is true; an empty list counts as not connected.
  bool connected = std::find(result.connected.begin(), result.connected.end(), true) != result.connected.end();
  present_ = result.present;
  connected_ = connected;
  connection_mode_ = result.connection_mode;
  sink_.ConnectionUpdated(result);
  ConnectionPlan plan = PlanConnectionUpdate(result.present, connected, result.connection_mode, sink_.CurrentModel());
  // Pushed onto the queue the step takes from, so they run in later steps, after anything already
  // queued, the firmware check first.
  if (plan.queue_followups) {
    commands_.Push(WorkerCommand::kFirmwareCheck);
    commands_.Push(WorkerCommand::kRefreshPages);
  }
  if (rescan_observer_) rescan_observer_(command, connected);
}

}  // namespace Orvane
