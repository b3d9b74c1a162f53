// The message queue: posting, sending, retrieval and dispatch.
//
// Retrieval order, as on Windows:
//   1. cross-thread sent messages (run, never returned)
//   2. posted and input messages, in arrival order (input is routed when it
//      reaches the front, so capture and focus changes made by earlier
//      messages count)
//   3. WM_QUIT, once PostQuitMessage was called and nothing is posted
//   4. WM_PAINT for a visible window with an invalid region (it stays until
//      the region is validated)
//   5. WM_TIMER for a due timer, then WM_MOUSEHOVER
#include <algorithm>
#include <climits>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace Host {

bool MessageMatches(const MSG& msg, HWND filter, UINT min, UINT max) {
  if (min != 0 || max != 0) {
    if (msg.message < min || msg.message > max) return false;
  }
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return msg.hwnd == nullptr;
  if (msg.hwnd == filter) return true;
  for (Window* w = Find(msg.hwnd); w && w->parent; w = Find(w->parent)) {
    if (w->parent == filter) return true;
  }
  return false;
}

// Queues one message stamped with the tick count and the last known cursor position, then wakes
// the UI thread. Both callers here hold s.lock. It refuses a non-null handle that Find does not
// know, and it refuses every post while stopping. A null handle queues a message with no window.
bool PostLocked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool front) {
  HostState& s = State();
  if (hwnd && !Find(hwnd)) return false;
  if (s.stopping) return false;
  QueueEntry e;
  e.msg.hwnd = hwnd;
  e.msg.message = msg;
  e.msg.wParam = wParam;
  e.msg.lParam = lParam;
  e.msg.time = Velum::GetTickCount();
  e.msg.pt = s.input.asyncCursor;
  if (front) {
    s.queue.push_front(e);
  } else {
    s.queue.push_back(e);
  }
  WakeLocked();
  return true;
}

}  // namespace Host

namespace {

bool RangeHas(UINT min, UINT max, UINT msg) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// Looks for a message as the header's order says; waits up to timeoutMs (-1:
// forever, 0: not at all). True when *out holds one.
bool FetchMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, int timeoutMs) {
  HostState& s = State();
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline =
      timeoutMs < 0 ? Clock::time_point::max() : start + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Sent calls run first on every pass, so they go ahead of anything queued and are never handed
    // back to the caller.
    ProcessSentCalls();
    Backend* backend = nullptr;
    bool poll = false;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      if (!IsRunningLocked()) return false;
      backend = s.backend.get();
      Clock::time_point now = Clock::now();
      // Native events must not starve behind a busy queue.
      if (now - s.lastPoll >= std::chrono::milliseconds(2)) {
        s.lastPoll = now;
        poll = true;
      }
    }
    if (poll) backend->Wait(0);

    std::unique_lock<std::mutex> lk(s.lock);
    for (size_t i = 0; i < s.queue.size(); ++i) {
      // An entry that is not Posted is raw input. It is cooked with the lock released into zero or
      // more messages. These are reinserted at the same index, clamped because the queue may have
      // shrunk meanwhile. Then the scan restarts, so routing sees the capture and focus left by
      // earlier messages.
      if (s.queue[i].kind != EntryKind::Posted) {
        QueueEntry entry = std::move(s.queue[i]);
        s.queue.erase(s.queue.begin() + static_cast<long>(i));
        lk.unlock();
        std::vector<MSG> cooked = CookEntry(entry);
        lk.lock();
        size_t at = std::min(i, s.queue.size());
        for (size_t k = 0; k < cooked.size(); ++k) {
          QueueEntry c;
          c.msg = cooked[k];
          s.queue.insert(s.queue.begin() + static_cast<long>(at + k), c);
        }
        // The loop's ++i wraps SIZE_MAX around to 0.
        i = SIZE_MAX;  // look again from the front: anything may have changed
        continue;
      }
      if (MessageMatches(s.queue[i].msg, filter, min, max)) {
        *out = s.queue[i].msg;
        if (remove) {
          s.queue.erase(s.queue.begin() + static_cast<long>(i));
          // lastMessage changes only on removal, so a peek without PM_REMOVE leaves GetMessageTime
          // and GetMessagePos alone.
          s.lastMessage = *out;
        }
        return true;
      }
    }
    // WM_QUIT ignores the window filter and range and comes only when no queued entry matched. A
    // non-removing peek sees it again.
    if (s.quitPosted) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(s.quitCode);
      out->time = Velum::GetTickCount();
      out->pt = s.input.asyncCursor;
      if (remove) s.quitPosted = false;
      return true;
    }
    if (RangeHas(min, max, WM_PAINT)) {
      // WM_PAINT is made up here rather than queued and nothing is removed, so the window keeps
      // coming back while it stays invalid.
      if (HWND p = FindPaintWindowLocked(filter)) {
        *out = MSG{};
        out->hwnd = p;
        out->message = WM_PAINT;
        out->time = Velum::GetTickCount();
        out->pt = s.input.asyncCursor;
        if (remove) s.lastMessage = *out;
        return true;
      }
    }
    Clock::time_point now = Clock::now();
    if (s.input.focusCheckPending && s.input.focusCheckDue <= now) {
      s.input.focusCheckPending = false;
      lk.unlock();
      if (!backend->HasFocus()) AppFocusChanged(false, nullptr);
      continue;
    }
    if (TakeDueTimerLocked(out, filter, min, max, remove, now)) {
      if (remove) s.lastMessage = *out;
      return true;
    }
    if (timeoutMs == 0 || now >= deadline) return false;
    Clock::time_point next = deadline;
    Clock::time_point due;
    if (NextDeadlineLocked(&due)) next = std::min(next, due);
    int waitMs = -1;
    // The wait ends at the caller's deadline or the next internal one, whichever is sooner, and is
    // -1 when there is neither. The time left is rounded up, so 1.2 ms becomes 2 and the wait
    // never ends just short of the due time.
    if (next != Clock::time_point::max()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
      waitMs = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
    }
    // A call sent after the poll above may have had its wake-up consumed by it.
    if (!s.sent.empty()) continue;
    s.lastPoll = now;
    lk.unlock();
    backend->Wait(waitMs);
  }
}

}  // namespace

// The steady clock in milliseconds is cut to 32 bits, so it wraps after 2^32 ms. Compare two ticks
// by unsigned subtraction.
DWORD GetTickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return PostLocked(hwnd, msg, wParam, lParam) ? 1 : 0;
}

// On the UI thread the procedure is called directly with the lock released. From any other thread
// the call goes into s.sent, the UI thread is woken, and this thread blocks on sentDone until the
// call is done. An unknown window or a missing UI thread yields 0, the same as a procedure
// returning 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HostState& s = State();
  std::unique_lock<std::mutex> lk(s.lock);
  if (!Find(hwnd)) return 0;
  if (IsUiThreadLocked()) {
    lk.unlock();
    return CallProc(hwnd, msg, wParam, lParam);
  }
  if (!IsRunningLocked() || !s.hasUiThread) return 0;
  auto call = std::make_shared<SentCall>();
  call->hwnd = hwnd;
  call->msg = msg;
  call->wParam = wParam;
  call->lParam = lParam;
  s.sent.push_back(call);
  WakeLocked();
  s.sentDone.wait(lk, [&] { return call->done; });
  return call->result;
}

// Returns -1 for a null record or a filter that is neither null, -1 nor a live window. Returns 0,
// with *msg set to WM_QUIT, on quit or when the host stops. Otherwise it returns 1. Off the UI
// thread it returns 0 at once.
int GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return -1;
  if (!EnsureStarted() || !IsUiThread()) return 0;
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(hwnd)) return -1;
  if (!FetchMessage(msg, hwnd, min, max, true, -1)) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    return 0;
  }
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!msg || !EnsureStarted() || !IsUiThread()) return 0;
  return FetchMessage(msg, hwnd, min, max, (remove & PM_REMOVE) != 0, 0) ? 1 : 0;
}

// Waits for any message without taking it. INFINITE means no timeout, and other values are capped
// at INT_MAX ms.
BOOL WaitMessage(DWORD timeoutMs) {
  if (!EnsureStarted() || !IsUiThread()) return 0;
  MSG msg;
  int timeout = timeoutMs == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, INT_MAX));
  return FetchMessage(&msg, nullptr, 0, 0, false, timeout) ? 1 : 0;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    return OnUiThread([&]() -> LRESULT {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    });
  }
  if (!msg->hwnd) return 0;
  return OnUiThread([&]() -> LRESULT { return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam); });
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || msg->lPrivate == 0) return 0;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  char32_t ch = msg->lPrivate;
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!Find(msg->hwnd)) return 0;
  // The character must come next, before anything queued after the key.
  if (ch > 0xFFFF) {
    char32_t v = ch - 0x10000;
    PostLocked(msg->hwnd, charMsg, 0xDC00 + (v & 0x3FF), msg->lParam, true);
    PostLocked(msg->hwnd, charMsg, 0xD800 + (v >> 10), msg->lParam, true);
  } else {
    PostLocked(msg->hwnd, charMsg, ch, msg->lParam, true);
  }
  return 1;
}

void PostQuitMessage(int exitCode) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  s.quitPosted = true;
  s.quitCode = exitCode;
  WakeLocked();
}

DWORD GetMessageTime() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.lastMessage.time;
}

// Each coordinate is cut to 16 bits. x = -5 becomes 0xFFFB, and GET_X_LPARAM restores -5.
DWORD GetMessagePos() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return MAKELONG(static_cast<WORD>(s.lastMessage.pt.x), static_cast<WORD>(s.lastMessage.pt.y));
}

}  // namespace Velum
