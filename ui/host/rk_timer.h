// RKTimer: a set of named periodic multimedia timers owned by one object.
//
// The paint manager derives from it for its animation tick. Each timer has an
// id, a name and an application flag. Every tick calls OnMTimer(id) on the
// timer thread; ticks of timers set with the application flag also call
// OnMTimer(id, name).
//
// Threads: SetTimer and KillTimer from any thread; the hooks run on the timer
// thread (see mm_timer.h). The destructor kills every timer and waits for a
// running tick, but a derived class must kill its timers in its own destructor
// (KillTimer()), since its overrides are gone by the time this one runs.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ui/host/messages.h"

namespace Velum {

class RKTimer {
 public:
  RKTimer();
  virtual ~RKTimer();
  RKTimer(const RKTimer&) = delete;
  RKTimer& operator=(const RKTimer&) = delete;

  // Starts a periodic timer of interval ms; returns its id, 0 on failure.
  UINT SetTimer(UINT interval, const std::u16string& name, int application);
  BOOL KillTimer(UINT id);
  // Kills every timer of that name.
  BOOL KillTimer(const std::u16string& name);
  // Kills every timer of this object.
  void KillTimer();

  std::u16string GetTimerName(UINT id) const;  // empty for an unknown id
  BOOL IsAppTimer(UINT id) const;
  BOOL GetTimerIsRun(UINT id) const;
  BOOL GetTimerIsRun(const std::u16string& name) const;

  // The object owning a running timer, or null.
  static RKTimer* GetFSTimer(UINT id);
  // The multimedia timer callback behind every RKTimer timer.
  static void TimerCallProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

  static UINT m_uAccuracy;     // ms; the timer device's minimum period, fixed by the first timer
  static BOOL m_bIsTmierOK;    // the period has been begun

 protected:
  // Every tick of every timer of this object.
  virtual void OnMTimer(UINT id);
  // Ticks of timers set with the application flag.
  virtual void OnMTimer(UINT id, const std::u16string& name);

 private:
  struct Entry {
    UINT id = 0;
    std::u16string name;
    int application = 0;
  };

  mutable std::mutex m_lock;  // guards m_timers
  std::vector<Entry> m_timers;
};

}  // namespace Velum
