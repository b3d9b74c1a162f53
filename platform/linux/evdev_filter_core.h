// EvdevFilterCore: the decisions of the in-process key filter, without any
// file descriptor: which input nodes to grab, which of their events to pass
// through, which to report as intercepted key events, and what to release so
// that no key stays held.
//
// | situation                         | what happens                                          |
// |-----------------------------------|-------------------------------------------------------|
// | table gets entries                | each source is grabbed once none of its keys is down; |
// |                                   | a key found down just after the grab undoes it        |
// | intercepted key, press / release  | reported (repeats dropped), never passed through      |
// | any other event of a grabbed node | passed through, one frame per SYN_REPORT              |
// | release of a key pressed before   | goes where its press went                             |
// | the table changed                 |                                                       |
// | table empties                     | every source ungrabbed; keys held on the pass-through |
// |                                   | released; intercepted keys held reported released;    |
// |                                   | the pass-through devices stay for the next table      |
// | Stop, source removed, read error  | the same, and the pass-through devices are closed     |
// | Backspace + Esc + Enter held 1 s  | everything ungrabbed and closed, the table cleared    |
// | grab refused (another program     | not tried again before kGrabRetry has passed or the   |
// | holds the keyboard)               | table changes; the pass-through device stays          |
//
// A source's pass-through device is made before its first grab and kept until
// the source goes: a rebuild of the table (cleared, then sent anew) must not
// make the desktop see keyboards removed and added, nor lose what is typed on
// a device the desktop has not opened yet.
//
// Events carry no time; the caller passes the monotonic time with each call
// and asks Deadline() when to call OnTime(). Key codes are never logged.
// Threads: one (the filter's I/O thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/linux/evdev_event.h"

namespace Orvane {

class EvdevFilterOutput {
 public:
  virtual ~EvdevFilterOutput() = default;
  // Makes the source's pass-through device, kept until ClosePassThrough; false when it cannot be made.
  virtual bool OpenPassThrough(int source) = 0;
  virtual void ClosePassThrough(int source) = 0;
  // Grabs (true) or releases a source; a grab may be refused (false).
  virtual bool SetGrab(int source, bool grab) = 0;
  // An event for the source's pass-through device.
  virtual void PassThrough(int source, const EvdevEvent& event) = 0;
  // An intercepted key event for the program.
  virtual void Intercepted(uint16_t usage, bool press) = 0;
  // The keys of the source that are down now (after events were dropped).
  virtual std::vector<uint16_t> KeysDown(int source) = 0;
  // The emergency chord cleared the table.
  virtual void TableDropped() = 0;
};

class EvdevFilterCore {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kEmergencyHold{1000};
  // After a refused grab, input frames before this have passed do not try again.
  static constexpr std::chrono::milliseconds kGrabRetry{1000};

  explicit EvdevFilterCore(EvdevFilterOutput& output) : output_(output) {}

  // The keyboard-page usages to intercept; empty ungrabs everything. A new
  // table tries refused grabs again at once.
  void SetInterceptedUsages(const std::set<uint16_t>& usages, TimePoint now);
  bool HasTable() const { return !usages_.empty(); }
  bool IsIntercepted(uint16_t usage) const { return usages_.count(usage) > 0; }

  // A node of a catalogued keyboard, with the keys down on it now.
  void AddSource(int source, const std::vector<uint16_t>& keys_down, TimePoint now);
  // The node went away (or could not be read): what came from it is released.
  void RemoveSource(int source);
  void OnEvent(int source, const EvdevEvent& event, TimePoint now);
  // Ungrabs everything, releases what is held and closes the pass-through devices; the table stays.
  void Stop();

  // When OnTime must be called next; none when nothing is timed.
  std::optional<TimePoint> Deadline() const { return chord_deadline_; }
  void OnTime(TimePoint now);

  bool IsGrabbed(int source) const;
  bool HasSource(int source) const { return sources_.count(source) > 0; }
  // Keys down on the source's pass-through device, and intercepted presses not yet released.
  size_t HeldCount(int source) const;

 private:
  struct Source {
    std::set<uint16_t> physical;                 // evdev key codes down on the node
    bool grabbed = false;
    bool pass_through = false;                   // its pass-through device is open
    std::optional<TimePoint> retry_at;           // a grab was refused: no new try before
    std::set<uint16_t> passed_down;              // keys down on the pass-through device
    std::map<uint16_t, uint16_t> intercepted;    // evdev code -> reported usage, pressed
    std::vector<EvdevEvent> frame;               // passed events of the frame in progress
    std::optional<uint32_t> scan;                // MSC_SCAN before the next key event
    bool frame_had_intercept = false;
    bool dropping = false;                       // SYN_DROPPED seen; skip to SYN_REPORT
  };

  void HandleGrabbed(int id, Source& source, const EvdevEvent& event);
  void EndFrame(int id, Source& source);
  void Resync(int id, Source& source, TimePoint now);
  void TryGrab(int id, Source& source, TimePoint now);
  // Releases what the source holds on the pass-through and in the program.
  void ReleaseHeld(int id, Source& source);
  void Ungrab(int id, Source& source);
  // Ungrabs and closes the pass-through device.
  void Close(int id, Source& source);
  void UpdateChord(TimePoint now);
  uint16_t UsageOf(Source& source, uint16_t code);

  EvdevFilterOutput& output_;
  std::set<uint16_t> usages_;
  std::map<int, Source> sources_;
  std::optional<TimePoint> chord_deadline_;
};

}  // namespace Orvane
