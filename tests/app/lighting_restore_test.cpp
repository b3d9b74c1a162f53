// When the lighting is sent again: the decisions as scripts of events, each
// step with the commands it must queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lighting_restore.h"
#include "app/main_window_state.h"
#include "app/pages/light_effect.h"

namespace {

using namespace Orvane;
using Commands = std::vector<WorkerCommand>;

// The five events a script can send: sleep and wake go to OnSleep, and the three scan kinds go to
// AfterRescan with the matching WorkerCommand.
enum class Event { kSleep, kWake, kFirstScan, kArrival, kRemoval };

struct Step {
  Event event;
  bool connected = false;        // rescans: what the rescan found
  bool rescan_waiting = false;   // another rescan waits behind this one
  // The commands the call must return, compared in order; an empty list means the step queues
  // nothing.
  Commands expected;
};

// Each script runs against one fresh LightingRestore, so state carries from step to step within a
// script but never from one script to the next.
struct Script {
  const char* name;
  std::vector<Step> steps;
};

constexpr WorkerCommand kRescan = WorkerCommand::kRescanArrival;
constexpr WorkerCommand kLighting = WorkerCommand::kApplyLighting;

// Passes `flags` only to the rescans, and its default of 0 sends just kApplyLighting, as the
// second test's first case shows; sleep and wake ignore `connected`.
Commands Apply(LightingRestore& restore, const Step& step, int32_t flags = 0) {
  switch (step.event) {
    case Event::kSleep: return restore.OnSleep(true, step.rescan_waiting);
    case Event::kWake: return restore.OnSleep(false, step.rescan_waiting);
    case Event::kFirstScan:
      return restore.AfterRescan(WorkerCommand::kFirstScan, step.connected, step.rescan_waiting, flags);
    case Event::kArrival:
      return restore.AfterRescan(WorkerCommand::kRescanArrival, step.connected, step.rescan_waiting, flags);
    case Event::kRemoval:
      return restore.AfterRescan(WorkerCommand::kRescanRemoval, step.connected, step.rescan_waiting, flags);
  }
  // Reached only by a value outside the enumerators; it keeps the function from ending without a
  // return.
  return {};
}

// The burst script is the key case. Rescans with another rescan waiting return nothing, and only
// the last arrival, with none waiting, queues kLighting once. In "announced twice", the second
// wake comes while a rescan waits, so it adds nothing. The closing wake comes after a handled wake
// with no sleep between and also queues nothing. By contrast, each sleep makes the next wake queue
// kRescan again.
TEST(LightingRestore, SendsOnceTheKeyboardAnswersAfterEachEventAndOnlyThen) {
  const Script scripts[] = {
      {"the start sends nothing", {{Event::kFirstScan, true, false, {}}, {Event::kArrival, true, false, {}}}},
      {"a keyboard that comes for the first time keeps its lighting",
       {{Event::kFirstScan, false, false, {}}, {Event::kArrival, true, false, {}}}},
      {"unplugged and plugged in again",
       {{Event::kFirstScan, true, false, {}},
        {Event::kRemoval, false, false, {}},
        {Event::kArrival, true, false, {kLighting}},
        {Event::kArrival, true, false, {}}}},
      {"plugged in again before the removal's rescan ran",
       {{Event::kFirstScan, true, false, {}}, {Event::kRemoval, true, false, {kLighting}}}},
      {"a burst of re-plugging sends after its last rescan",
       {{Event::kFirstScan, true, false, {}},
        {Event::kRemoval, false, true, {}},
        {Event::kArrival, true, true, {}},
        {Event::kRemoval, true, true, {}},
        {Event::kArrival, true, false, {kLighting}}}},
      {"a missed removal: the keyboard was missing and is back",
       {{Event::kFirstScan, true, false, {}},
        {Event::kArrival, false, false, {}},
        {Event::kArrival, true, false, {kLighting}}}},
      {"woken: a rescan, then the lighting",
       {{Event::kFirstScan, true, false, {}},
        {Event::kSleep, false, false, {}},
        {Event::kWake, false, false, {kRescan}},
        {Event::kArrival, true, false, {kLighting}}}},
      {"a wake-up announced twice is one wake-up",
       {{Event::kFirstScan, true, false, {}},
        {Event::kWake, false, false, {kRescan}},
        {Event::kWake, false, true, {}},
        {Event::kArrival, true, true, {}},
        {Event::kArrival, true, false, {kLighting}},
        {Event::kWake, false, false, {}}}},
      {"each sleep has its wake-up",
       {{Event::kFirstScan, true, false, {}},
        {Event::kSleep, false, false, {}},
        {Event::kWake, false, false, {kRescan}},
        {Event::kArrival, true, false, {kLighting}},
        {Event::kSleep, false, false, {}},
        {Event::kWake, false, false, {kRescan}},
        {Event::kArrival, true, false, {kLighting}}}},
      {"woken with a rescan already waiting: no second one",
       {{Event::kFirstScan, true, false, {}},
        {Event::kWake, false, true, {}},
        {Event::kRemoval, true, false, {kLighting}}}},
      {"woken without the keyboard: sent when it comes",
       {{Event::kFirstScan, true, false, {}},
        {Event::kWake, false, false, {kRescan}},
        {Event::kArrival, false, false, {}},
        {Event::kArrival, true, false, {kLighting}}}},
      {"woken before the first scan",
       {{Event::kWake, false, false, {kRescan}},
        {Event::kFirstScan, true, true, {}},
        {Event::kArrival, true, false, {kLighting}}}},
  };
  // A failure message names the script and its step counted from 1.
  for (const Script& script : scripts) {
    LightingRestore restore;
    for (size_t i = 0; i < script.steps.size(); ++i) {
      EXPECT_EQ(Apply(restore, script.steps[i]), script.steps[i].expected) << script.name << ", step " << i + 1;
    }
  }
}

// RestoreCommands(flags) must match what a re-plugging arrival queues. kPerKey adds kCustomColours
// after kApplyLighting. The music or screen flag alone sends nothing, but with kPerKey both
// commands are still sent. 0x0801 without kPerKey sends only the lighting.
TEST(LightingRestore, TheCommandsSendTheEffectAsTheLightPageWould) {
  const struct {
    int32_t flags;
    Commands expected;
  } cases[] = {
      {0, {kLighting}},
      {0x0801, {kLighting}},  // area colours travel in the effect's row
      {EffectFlag::kPerKey | 0x31, {kLighting, WorkerCommand::kCustomColours}},
      {kMusicLightingFlag, {}},   // the music and the screen effects stream their own colours
      {kScreenLightingFlag, {}},
      {EffectFlag::kPerKey | kMusicLightingFlag, {kLighting, WorkerCommand::kCustomColours}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LightingRestore::RestoreCommands(c.flags), c.expected) << std::hex << c.flags;
    LightingRestore restore;
    // The first scan finds the keyboard and the removal loses it, so the arrival is the step that
    // sends, and only it gets the flags.
    Apply(restore, {Event::kFirstScan, true, false, {}});
    Apply(restore, {Event::kRemoval, false, false, {}});
    EXPECT_EQ(Apply(restore, {Event::kArrival, true, false, {}}, c.flags), c.expected) << std::hex << c.flags;
  }
}

}  // namespace
