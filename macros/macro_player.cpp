/*
 * Plays a stored macro pass by pass through the virtual HID device, pacing each event against a
 * running deadline rather than against the previous wake-up.
 */
#include "macros/macro_player.h"

#include <algorithm>
#include <vector>

#include "device/vhidev.h"
#include "keys/key_code_table.h"
#include "keys/key_function_catalogue.h"
#include "store/macro_store.h"

namespace Orvane {
namespace {

constexpr int kEventKeyDown = 2;

}  // namespace

bool MacroPlayer::Play(int macro_id) {
  if (!device_.FindVirtualDevice()) return false;
  // Keys still down before playback would otherwise combine with the macro's own presses.
  device_.ReleaseAll();

  MacroRecord macro;
  if (!GetMacro(macro_id, macro)) return false;

  for (int pass = 0; pass < macro.play_times; ++pass) {
    // Read again for every pass: the macro page may have changed the events.
    std::vector<MacroEventRecord> events;
    ListMacroEvents(macro_id, events);
    PauseClock::TimePoint schedule = clock_.Now();
    for (const MacroEventRecord& event : events) {
      bool down = event.type == kEventKeyDown;
      int code = VirtualKeyToKeyCode(event.value);
      if (IsConsumerCode(code)) device_.SetUsage(kPageConsumer, ConsumerUsageOf(code), down);
      else device_.SetUsage(kPageKeyboard, code, down);

      PauseClock::TimePoint sent = clock_.Now();
      // Delays 0 and 20 give deadlines at start+5 and start+25. A wake at +9 still sleeps until
      // +25, unless that is less than 5 ms after the send.
      schedule += std::max<PauseClock::Duration>(std::chrono::milliseconds(event.delay_time), kMinimumDelay);
      clock_.SleepUntil(std::max(schedule, sent + kMinimumDelay));
    }
    device_.ReleaseAll();
  }
  return true;
}

}  // namespace Orvane
