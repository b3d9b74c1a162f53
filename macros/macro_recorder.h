// MacroRecorder: the recorder's decisions, without a hook, a window or a
// clock: which key events become macro events, under which names and keys,
// and which delay each event gets.
//
// | situation                                  | what happens                                   |
// |--------------------------------------------|------------------------------------------------|
// | key message 256 or 260 (down)              | recorded as a key down (action 2)              |
// | key message 257 or 261 (up)                | recorded as a key up (action 3)                |
// | any other key message                      | swallowed, nothing recorded                    |
// | keypad key with flags exactly 0 / 128      | its scan code names the keypad key (71 -> 103, |
// |                                            | 82 -> 96, ...) whatever Num Lock says          |
// | scan code 28 with flags exactly 1 / 129    | keypad Enter (108)                             |
// | generic modifier 16, 17, 18                | recorded as 160, 162, 164                      |
// | a down of a key already held               | key repeat: nothing recorded                   |
// | an up                                      | the key is no longer held; always recorded     |
// | first event of a recording                 | elapsed time 0                                 |
// | later events                               | elapsed = now - previous, 31000 when above     |
// |                                            | 31000 or when the clock went back              |
// | delay mode 1 / 2 / 3                       | elapsed / none / the fixed delay               |
// | a delay that is not 0                      | becomes the delay of the list's last row (the  |
// |                                            | event before); the new row's delay stays 0     |
//
// Every hooked key is answered as taken while recording: it reaches no
// other program. The key box capture names keys from raw keyboard input
// (browser and media keys keep their system names there).
//
// Time is passed in, in milliseconds of a monotonic clock. Threads: one (the
// window thread).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "keys/key_event_name.h"

namespace Orvane {

// How the delays of recorded events are set (t_macro_data.delay_type).
enum class MacroDelayMode { kMeasured = 1, kNone = 2, kFixed = 3 };

// Actions of macro events (t_macrorecord.type).
inline constexpr int kMacroEventKeyDown = 2;
inline constexpr int kMacroEventKeyUp = 3;

// Where recorded events go: the event list of the shown macro.
class MacroRecordSink {
 public:
  virtual ~MacroRecordSink() = default;
  // The delay of the last event in the list (false when the list is empty).
  virtual bool SetLastDelay(int delay_ms) = 0;
  // Appends an event with delay 0.
  virtual void AppendEvent(const std::u16string& name, int action, int virtual_key) = 0;
};

// One key event as the keyboard hook reports it.
struct HookedKey {
  unsigned message = 0;  // 256 key down, 257 key up, 260 system key down, 261 system key up
  int virtual_key = 0;
  int scan_code = 0;
  int flags = 0;         // 0x01 extended key, 0x80 key up, 0x20 Alt held, 0x10 injected
};

class MacroRecorder {
 public:
  enum class State { kIdle = 0, kRecording = 1, kKeyBox = 2 };

  static constexpr int kMaxDelayMs = 31000;
  // Key messages of the hook.
  static constexpr unsigned kKeyDown = 256, kKeyUp = 257, kSysKeyDown = 260, kSysKeyUp = 261;

  State GetState() const { return state_; }
  bool IsRecording() const { return state_ == State::kRecording; }
  MacroDelayMode Mode() const { return mode_; }
  int FixedDelay() const { return fixed_delay_; }

  // Recording starts afresh: no previous event, nothing held. The fixed delay
  // counts in mode 3 only.
  void Start(MacroDelayMode mode, int fixed_delay_ms);
  // Back to idle; the held keys and the previous event are forgotten.
  void Stop();

  // A hooked key while recording; true when it is taken (always while
  // recording). Outside recording nothing is recorded and false is answered.
  bool OnHookedKey(const HookedKey& key, int64_t now_ms, MacroRecordSink& sink);

  // The key box: raw input is named only between these.
  void StartKeyBox();
  void StopKeyBox();
  // The name and key of a raw keyboard record (message 256/260 down, 257/261
  // up) while the key box captures; nothing otherwise.
  std::optional<KeyEventName> OnRawKey(unsigned message, int virtual_key) const;

  // The virtual key the hook's record stands for (the keypad rules above).
  static int RecordedKey(const HookedKey& key);

 private:
  // The delay the new event gives the event before it.
  int DelayFor(int64_t now_ms);

  State state_ = State::kIdle;
  MacroDelayMode mode_ = MacroDelayMode::kMeasured;
  int fixed_delay_ = 10;                 // ms, mode 3
  std::optional<int64_t> last_event_;    // ms of the previous event of this recording
  std::set<int> held_;                   // recorded keys that are down
};

}  // namespace Orvane
