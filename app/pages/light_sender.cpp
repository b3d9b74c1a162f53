#include "app/pages/light_sender.h"

#include "app/main_window_state.h"
#include "app/pages/page_host.h"

namespace Orvane {

bool LightSender::Waiting(WorkerCommand command) const { return host_.CommandWaiting(command); }

// A send supersedes what was held: the stored row is what any command sends.
bool LightSender::QueueOnce(WorkerCommand command) {
  if (command == WorkerCommand::kApplyLighting) held_ = false;
  if (Waiting(command)) return false;
  host_.QueueCommand(command);
  return true;
}

void LightSender::Quiet() { QueueOnce(WorkerCommand::kApplyLighting); }

void LightSender::WithDialog() {
  if (QueueOnce(WorkerCommand::kApplyLighting)) host_.ShowWaitDialog();
}

// The flag is set before the command is queued, so that the worker, which
// takes the flag when it runs the command, never sees the command without it.
void LightSender::Effect() {
  host_.State().effect_chosen = true;
  WithDialog();
}

void LightSender::KeyColours() {
  if (QueueOnce(WorkerCommand::kCustomColours)) host_.ShowWaitDialog();
}

void LightSender::CustomLighting() {
  host_.State().custom_lighting_chosen = true;
  Quiet();
}

void LightSender::Release(bool with_dialog) {
  if (!held_) return;
  if (with_dialog) {
    WithDialog();
  } else {
    Quiet();
  }
}

}  // namespace Orvane
