// LightingRestore: when the keyboard's lighting must be sent to it again.
//
// A keyboard that loses power forgets the lighting the program sent it: while
// the computer sleeps, and when it is unplugged. The program sends the current
// effect again once the keyboard answers, that is once a rescan finds it
// connected. Events in, worker commands out; no clock, no device.
//
// | event                                                | what follows                         |
// |------------------------------------------------------|--------------------------------------|
// | the computer woke                                    | a restore is owed; a rescan queued   |
// |                                                      | unless one waits already             |
// | the same wake-up announced again                     | nothing                              |
// | a removal rescan (a catalogued keyboard went away)   | a restore is owed *                  |
// | a rescan finds the keyboard connected after one that | a restore is owed *                  |
// | found it not connected                               |                                      |
// | a rescan finds it connected, a restore is owed and   | the restore's commands; nothing owed |
// | no further rescan waits                              |                                      |
//
// * once the keyboard was connected in this run: a keyboard that comes for
// the first time keeps what it shows, as at the program's start.
// A rescan with another waiting behind it is not the last word, so a burst of
// device events and wake-ups ends in one restore, after the burst.
//
// The restore's commands follow the light page's rule for sending an effect
// (SendsEffect): command 7 unless the effect follows the music or the screen
// (those stream their own colours), and for a per-key effect command 7 and
// then command 8 with the key colours.
//
// Threads: any; the calls are serialised by one lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "app/worker_command.h"

namespace Orvane {

class LightingRestore {
 public:
  // logind's announcement: sleeping is true before the computer sleeps and
  // false once it woke. The commands to queue.
  std::vector<WorkerCommand> OnSleep(bool sleeping, bool rescan_waiting);
  // After the worker's rescan for `rescan_command` (1, 2 or 3): whether it
  // found a catalogued keyboard connected, whether another rescan waits in
  // the queue, and the current effect's flags. The commands to queue.
  std::vector<WorkerCommand> AfterRescan(WorkerCommand rescan_command, bool connected, bool rescan_waiting,
                                         int32_t effect_flags);
  // The commands that send an effect with these flags (empty for one that
  // streams its own colours).
  static std::vector<WorkerCommand> RestoreCommands(int32_t effect_flags);

 private:
  enum class Power { kUnknown, kAsleep, kAwake };
  enum class Keyboard { kUnknown, kMissing, kConnected };

  std::mutex mutex_;                        // guards the four below
  Power power_ = Power::kUnknown;           // from the last announcement
  Keyboard keyboard_ = Keyboard::kUnknown;  // from the last rescan
  bool was_connected_ = false;              // a rescan of this run found the keyboard connected
  bool owed_ = false;                       // the keyboard may have lost its lighting
};

}  // namespace Orvane
