/*
 * Decides, under one mutex, which worker commands bring the keyboard's lighting back after the
 * system sleeps or the keyboard is unplugged. OnSleep records sleep and, on the first wake-up,
 * marks a restore as owed and asks for a rescan unless one is already waiting. AfterRescan tracks
 * whether a keyboard was ever connected, owes a restore after an unplug, and returns the restore
 * commands only once it is connected with no rescan waiting.
 */
#include "app/lighting_restore.h"

#include "app/pages/light_effect.h"

namespace Orvane {

std::vector<WorkerCommand> LightingRestore::RestoreCommands(int32_t effect_flags) {
  if (!SendsEffect(effect_flags)) return {};
  // Per-key effects also send their custom colours after the lighting.
  if (effect_flags & EffectFlag::kPerKey) return {WorkerCommand::kApplyLighting, WorkerCommand::kCustomColours};
  return {WorkerCommand::kApplyLighting};
}

std::vector<WorkerCommand> LightingRestore::OnSleep(bool sleeping, bool rescan_waiting) {
  std::lock_guard lock(mutex_);
  if (sleeping) {
    power_ = Power::kAsleep;
    return {};
  }
  if (power_ == Power::kAwake) return {};  // the wake-up already heard
  power_ = Power::kAwake;
  owed_ = true;
  // The rescan finds out whether the keyboard answers; its result sends.
  if (rescan_waiting) return {};
  return {WorkerCommand::kRescanArrival};
}

std::vector<WorkerCommand> LightingRestore::AfterRescan(WorkerCommand rescan_command, bool connected,
                                                        bool rescan_waiting, int32_t effect_flags) {
  std::lock_guard lock(mutex_);
  bool unplugged = rescan_command == WorkerCommand::kRescanRemoval || keyboard_ == Keyboard::kMissing;
  if (unplugged && was_connected_) owed_ = true;
  keyboard_ = connected ? Keyboard::kConnected : Keyboard::kMissing;
  was_connected_ = was_connected_ || connected;
  if (!owed_ || !connected || rescan_waiting) return {};
  owed_ = false;
  return RestoreCommands(effect_flags);
}

}  // namespace Orvane
