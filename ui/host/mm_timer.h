// Multimedia timers: periodic and one-shot callbacks on a timer thread.
//
// The Windows multimedia timer calls stand-ins, kept portable: one thread per
// process runs every timer's callback in turn. The thread sleeps until the
// next deadline and does not wake at all while no timer is set, so an idle
// program costs nothing here. timeBeginPeriod and timeEndPeriod do nothing:
// the thread waits on a monotonic clock with sub-millisecond precision anyway.
//
// Callbacks run on the timer thread, never on the UI thread: they must not
// touch windows except through the operations that are safe from any thread
// (PostMessage, InvalidateRect, ...).
#pragma once

#include <cstdint>

#include "ui/host/messages.h"

namespace Velum {

using MMRESULT = UINT;
// id: the timer; msg: 0; user: the value given to timeSetEvent.
using LPTIMECALLBACK = void (*)(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

struct TIMECAPS {
  UINT wPeriodMin = 0;  // ms
  UINT wPeriodMax = 0;  // ms
};

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;  // accepted; kills always synchronise

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Minimum 1 ms, maximum 1000000 ms.
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Milliseconds of the monotonic clock the timers run on.
DWORD timeGetTime();

// Calls callback after delay ms and, with TIME_PERIODIC, every delay ms from
// then on at a fixed rate (a late tick does not cause a burst: missed ticks are
// skipped). The resolution is ignored. Returns the timer id, 0 on failure
// (delay 0 or above the maximum, no callback). Any thread.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Stops the timer. When its callback is running on the timer thread and the
// caller is another thread, waits until it returns, so that the callback's data
// may be freed afterwards. From inside a callback it does not wait.
MMRESULT timeKillEvent(UINT id);

// Times the timer thread has woken up since the process started (for checking
// that an idle program does not wake it).
uint64_t MultimediaTimerWakeups();

}  // namespace Velum
