// Window timers (SetTimer to WM_TIMER) and the hover deadline.
//
// A timer does not queue messages: when the loop finds nothing else to do it
// asks for the earliest due timer, so a busy or blocked loop gets one WM_TIMER
// per timer afterwards, never a burst. The next due time counts from the
// delivery.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

constexpr UINT kMinimumElapse = 10;  // USER_TIMER_MINIMUM
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

// A null filter matches every timer, and the value -1 matches only timers with no window.
// Otherwise a timer matches when its window is the filter or any descendant of it, found by
// walking the parent links upwards.
bool TimerMatches(const Timer& t, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return t.hwnd == nullptr;
  if (t.hwnd == filter) return true;
  for (Window* w = Find(t.hwnd); w && w->parent; w = Find(w->parent)) {
    if (w->parent == filter) return true;
  }
  return false;
}

}  // namespace

namespace Host {

// Takes no lock itself; the public calls below take s.lock before they touch the same state. A due
// timer wins over the hover deadline, and among due timers the one with the earliest due time
// wins. Peeking without remove leaves the due time unchanged, so the same timer is returned again
// on the next call. Example with remove: a 100 ms interval is due at 1000, and the loop is blocked
// until 1350; one WM_TIMER goes out and the next one is due at 1450.
bool TakeDueTimerLocked(MSG* out, HWND filter, UINT min, UINT max, bool remove, Clock::time_point now) {
  HostState& s = State();
  // Both bounds zero means no range: every message passes.
  if (min == 0 && max == 0) min = 0, max = 0xFFFFFFFF;
  if (WM_TIMER >= min && WM_TIMER <= max) {
    Timer* best = nullptr;
    for (Timer& t : s.timers) {
      if (t.due <= now && TimerMatches(t, filter) && (!best || t.due < best->due)) best = &t;
    }
    if (best) {
      *out = MSG{};
      out->hwnd = best->hwnd;
      out->message = WM_TIMER;
      out->wParam = best->id;
      out->lParam = reinterpret_cast<LPARAM>(best->proc);
      out->time = Velum::GetTickCount();
      out->pt = s.input.asyncCursor;
      if (remove) best->due = now + std::chrono::milliseconds(best->interval);
      return true;
    }
  }
  InputState& in = s.input;
  if (in.trackHover && in.hoverDue <= now && WM_MOUSEHOVER >= min && WM_MOUSEHOVER <= max) {
    Window* w = Find(in.trackHover);
    // The tracked window is gone, so tracking stops and nothing is delivered.
    if (!w) {
      in.trackHover = nullptr;
      return false;
    }
    MSG hover;
    hover.hwnd = in.trackHover;
    hover.message = WM_MOUSEHOVER;
    hover.wParam = MouseKeyStateLocked();
    POINT o = ClientOriginLocked(w);
    hover.lParam = PointToLParam(in.cursor.x - o.x, in.cursor.y - o.y);
    hover.time = Velum::GetTickCount();
    hover.pt = in.cursor;
    // A hover outside the filter stays pending for a later call.
    if (!MessageMatches(hover, filter, min, max)) return false;
    *out = hover;
    if (remove) in.trackHover = nullptr;
    return true;
  }
  return false;
}

// Takes the earliest of every timer (due or not, whatever its window), the hover deadline and the
// pending focus check. Returns false, with *when untouched, when nothing is pending.
bool NextDeadlineLocked(Clock::time_point* when) {
  HostState& s = State();
  bool any = false;
  for (const Timer& t : s.timers) {
    if (!any || t.due < *when) *when = t.due;
    any = true;
  }
  if (s.input.trackHover) {
    if (!any || s.input.hoverDue < *when) *when = s.input.hoverDue;
    any = true;
  }
  if (s.input.focusCheckPending) {
    if (!any || s.input.focusCheckDue < *when) *when = s.input.focusCheckDue;
    any = true;
  }
  return any;
}

void RemoveTimersLocked(HWND hwnd) {
  auto& timers = State().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

}  // namespace Host

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (hwnd && !Find(hwnd)) return 0;
  // An elapse of 0 becomes 10 ms.
  elapse = std::clamp(elapse, kMinimumElapse, kMaximumElapse);
  Timer* existing = nullptr;
  for (Timer& t : s.timers) {
    if (t.hwnd == hwnd && t.id == id) existing = &t;
  }
  // A timer with no window that does not exist yet gets a fresh id from the counter, and the id
  // passed in is ignored.
  if (!hwnd && !existing) id = s.nextThreadTimer++;
  if (!existing) {
    s.timers.push_back(Timer{hwnd, id, elapse, proc, {}});
    existing = &s.timers.back();
  }
  // Setting an existing timer again replaces its interval and procedure and restarts its countdown
  // from now.
  existing->interval = elapse;
  existing->proc = proc;
  existing->due = Clock::now() + std::chrono::milliseconds(elapse);
  // Called after the list changes, because the new due time may be earlier than any deadline
  // worked out before it.
  WakeLocked();
  // A window timer set with id 0 reports 1.
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    // Only the first timer with this window and id is removed; 0 means none matched.
    if (it->hwnd == hwnd && it->id == id) {
      s.timers.erase(it);
      return 1;
    }
  }
  return 0;
}

}  // namespace Velum
