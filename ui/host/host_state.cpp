/*
 * Holds the single process-wide HostState and the helpers that walk window records by handle: they
 * find records, follow parent chains for visibility, enablement and screen origin, and list
 * windows in z-order. Start picks a backend from the argument, then VELUM_HOST, then "gtk", and
 * makes the calling thread the UI thread. ShutdownWindowSystem runs on that thread and tears down
 * windows, pending cross-thread calls and tray icons before it resets every field. Work from other
 * threads reaches the UI thread through the sent-call queue, which OnUiThread fills and
 * ProcessSentCalls drains. PortableSink turns backend callbacks into queue entries or posted
 * messages under the lock.
 */
#include "ui/host/host_state.h"

#include <cstdio>
#include <cstdlib>

#include "ui/host/host_internal.h"
#include "ui/host/key_codes.h"
#include "ui/host/window_system.h"

namespace Velum {
namespace Host {

// The function-local static is initialised once, on the first call, even when several threads race
// to make that call.
HostState& State() {
  // Never destroyed: threads may still post while the process exits.
  static HostState* state = new HostState;
  return *state;
}

// Each cairo pointer is checked because any of them may still be null when the record goes away.
Window::~Window() {
  if (invalid) cairo_region_destroy(invalid);
  if (painting) cairo_region_destroy(painting);
  if (picture) cairo_surface_destroy(picture);
}

// Looks the handle up by its integer value and gives null for any handle without a record. The
// caller must hold s.lock.
Window* Find(HWND hwnd) {
  auto& windows = State().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == windows.end() ? nullptr : it->second.get();
}

// Folds only ASCII A to Z, so other letters must match exactly, and a null b never matches. A b
// shorter than a hits its terminator inside the loop. A longer b fails the final check. Example:
// "Edit" against u"EDIT" is true, and against u"Edits" the final b[4] is 's', so it is false.
bool EqualsNoCase(const std::u16string& a, const char16_t* b) {
  if (!b) return false;
  size_t i = 0;
  for (; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (y == 0) return false;
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return b[i] == 0;
}

HWND HandleOf(uintptr_t value) { return reinterpret_cast<HWND>(value); }

bool IsDesktop(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd) == kDesktopHandle; }

// Climbs parent links until it reaches a window with no parent or a parent that has no record, and
// returns the last known window. An unknown hwnd gives null.
HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) {
    Window* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

// The window counts as visible only when every window up the parent chain has WS_VISIBLE. The walk
// also stops at a parent that has no record.
bool IsVisibleLocked(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return false;
  for (; w; w = w->parent ? Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

// Any WS_DISABLED anywhere up the parent chain, not only on the window itself, makes the window
// count as disabled.
bool IsEnabledLocked(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return false;
  for (; w; w = w->parent ? Find(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return false;
  }
  return true;
}

// A child's rect is in its parent's client coordinates and a top-level rect is in screen
// coordinates, so the offsets are summed up the chain. Example: a child at (10,20) inside a
// top-level at (100,50) gives (110,70).
POINT ClientOriginLocked(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Window* c = w; c->parent;) {
    const Window* parent = Find(c->parent);
    if (!parent) break;
    p.x += parent->rect.left;
    p.y += parent->rect.top;
    c = parent;
  }
  return p;
}

RECT ScreenRectLocked(const Window* w) {
  POINT o = ClientOriginLocked(w);
  // Keeps the window's own width and height and moves the rectangle to the screen origin found
  // above.
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

RECT ClientRectLocked(const Window* w) {
  // A minimised window reports an empty client area.
  if (w->minimized) return RECT{};
  return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

// True only between a successful start and the end of shutdown, and only on the thread that
// started the system.
bool IsUiThreadLocked() {
  HostState& s = State();
  return s.hasUiThread && s.uiThread == std::this_thread::get_id();
}

// The backend is woken only while it is running and only for calls made from other threads. Calls
// made on the UI thread do not wake it.
void WakeLocked() {
  HostState& s = State();
  if (s.backend && s.phase == Phase::Running && !IsUiThreadLocked()) s.backend->Wake();
}

// Leaving out the stopping phase makes sink callbacks that arrive during teardown add nothing.
bool IsRunningLocked() { return State().phase == Phase::Running && !State().stopping; }

// Removes only the first occurrence. A handle that is not in the list is ignored.
void ZOrderRemoveLocked(HWND hwnd) {
  auto& z = State().topLevel;
  for (auto it = z.begin(); it != z.end(); ++it) {
    if (*it == hwnd) {
      z.erase(it);
      return;
    }
  }
}

// Breadth-first: pending grows as each window's children are appended. The index loop, not
// iterators that insert would invalidate, therefore lists all top-level windows, then their
// children, level by level. A handle without a record is still listed, but adds no children.
std::vector<HWND> AllWindowsLocked() {
  std::vector<HWND> out;
  std::vector<HWND> pending(State().topLevel.begin(), State().topLevel.end());
  for (size_t i = 0; i < pending.size(); ++i) {
    out.push_back(pending[i]);
    if (Window* w = Find(pending[i])) pending.insert(pending.end(), w->children.begin(), w->children.end());
  }
  return out;
}

// Reads the pointer under the lock and gives null unless the phase is Running.
Backend* GetBackend() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.phase == Phase::Running ? s.backend.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

namespace {

// initLock serialises start against stop. s.lock is held only for the phase checks and the final
// publish, not while the backend starts, because backend->Start gets the sink, whose callbacks
// take s.lock. Failed sticks for implicit starts. An explicit call tries again.
bool Start(const char* requested, bool explicitCall) {
  HostState& s = State();
  std::lock_guard<std::mutex> init(s.initLock);
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.phase == Phase::Running) return true;
    if (s.phase == Phase::Failed && !explicitCall) return false;
  }
  std::string name;
  // Example: InitWindowSystem("headless") ignores VELUM_HOST. EnsureStarted with VELUM_HOST unset
  // or empty uses "gtk".
  if (requested && *requested) {
    name = requested;
  } else if (const char* env = std::getenv("VELUM_HOST"); env && *env) {
    name = env;
  } else {
    name = "gtk";
  }
  std::unique_ptr<Backend> backend = CreateBackend(name);
  // An unknown name and a backend whose Start fails both end up with a null backend, which sets
  // Failed below.
  if (!backend) {
    std::fprintf(stderr, "Velum: unknown window system \"%s\" (VELUM_HOST must be \"gtk\" or \"headless\")\n",
                 name.c_str());
  } else if (!backend->Start(&s.sink)) {
    backend.reset();
  }
  std::lock_guard<std::mutex> lk(s.lock);
  if (!backend) {
    s.phase = Phase::Failed;
    return false;
  }
  s.backend = std::move(backend);
  s.backendName = name;
  // The starting thread becomes the UI thread. Input state is cleared so that nothing from a
  // previous run survives.
  s.uiThread = std::this_thread::get_id();
  s.hasUiThread = true;
  s.stopping = false;
  s.phase = Phase::Running;
  s.input = InputState{};
  s.lastPoll = Clock::now();
  return true;
}

}  // namespace

// The quick check under s.lock avoids initLock on the common path. After a failure, implicit
// starts give up.
bool EnsureStarted() {
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.phase == Phase::Running) return true;
    if (s.phase == Phase::Failed) return false;
  }
  return Start(nullptr, false);
}

// On the UI thread op runs at once with s.lock released, since op may take the non-recursive lock
// itself. If this call starts the system, the caller becomes the UI thread and runs op directly.
// Other threads queue a SentCall and block until the UI thread finishes it. The result is 0 when
// the start failed, when the system is stopping or when there is no UI thread.
LRESULT OnUiThread(const std::function<LRESULT()>& op) {
  HostState& s = State();
  std::unique_lock<std::mutex> lk(s.lock);
  if (s.phase != Phase::Running) {
    if (s.phase == Phase::Failed) return 0;
    lk.unlock();
    if (!Start(nullptr, false)) return 0;
    lk.lock();
  }
  if (IsUiThreadLocked()) {
    lk.unlock();
    return op();
  }
  if (s.stopping || !s.hasUiThread) return 0;
  // The shared_ptr keeps the call alive for the waiter even after ProcessSentCalls or shutdown
  // removes it from the queue.
  auto call = std::make_shared<SentCall>();
  call->operation = op;
  s.sent.push_back(call);
  WakeLocked();
  // The predicate covers spurious wakeups and notify_all calls meant for other calls. Shutdown
  // marks pending calls done with result 0, which releases their waiters.
  s.sentDone.wait(lk, [&] { return call->done; });
  return call->result;
}

// Reads the procedure under the lock and calls it unlocked. An unknown handle gives 0 and a null
// procedure falls back to DefWindowProc.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : Velum::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Pops one call at a time under the lock and runs it unlocked, so calls queued while an operation
// runs are handled in the same loop. The loop returns only when the queue is empty. The result and
// done are set under the lock before notify, so a waiter sees both together.
void ProcessSentCalls() {
  HostState& s = State();
  for (;;) {
    std::shared_ptr<SentCall> call;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      if (s.sent.empty()) return;
      call = s.sent.front();
      s.sent.pop_front();
    }
    // A call with an operation runs that operation. Any other call is a sent message, delivered to
    // the window procedure.
    LRESULT result = call->operation ? call->operation() : CallProc(call->hwnd, call->msg, call->wParam, call->lParam);
    std::lock_guard<std::mutex> lk(s.lock);
    call->result = result;
    call->done = true;
    s.sentDone.notify_all();
  }
}

// ---------------------------------------------------------------------------
// Events from the backend
// ---------------------------------------------------------------------------

namespace {

// Buttons not listed give 0, which SetKey ignores.
UINT ButtonKey(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
    case MouseButton::X1: return VK_XBUTTON1;
    case MouseButton::X2: return VK_XBUTTON2;
    default: return 0;
  }
}

// Bit 0x80 means down and bit 0x01 is the toggle state. The toggle flips only on an up-to-down
// change, so auto-repeat leaves it alone. Example: 0x00 pressed gives 0x81, a repeat keeps 0x81,
// release gives 0x01, and the next press gives 0x80. A vk above 255 would fall outside the
// 256-byte table.
void SetKey(BYTE* keys, UINT vk, bool down) {
  if (vk == 0 || vk > 255) return;
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // toggles on each fresh press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// A modifier released while we did not see it must not stay down.
void CorrectModifiers(BYTE* keys, int modifiers) {
  // A negative mask carries no modifier facts. Otherwise the mask only clears: a set bit never
  // presses a key, and masking with 0x7F keeps the toggle bit.
  if (modifiers < 0) return;
  struct { int bit; UINT generic, left, right; } const table[] = {
      {kModShift, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
      {kModControl, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
      {kModAlt, VK_MENU, VK_LMENU, VK_RMENU},
  };
  for (const auto& m : table) {
    if (!(modifiers & m.bit)) {
      keys[m.generic] &= 0x7F;
      keys[m.left] &= 0x7F;
      keys[m.right] &= 0x7F;
    }
  }
}

}  // namespace

// Key events update both the sided and the generic entry. Example: LShift down sets VK_LSHIFT and
// VK_SHIFT, and releasing LShift while RShift is held leaves VK_SHIFT down. Only non-key events
// apply the modifier correction; key events set the modifier entries themselves.
void UpdateKeyTable(BYTE* keys, const RawInput& in) {
  switch (in.kind) {
    case RawKind::ButtonDown:
    case RawKind::ButtonUp:
      SetKey(keys, ButtonKey(in.button), in.kind == RawKind::ButtonDown);
      break;
    case RawKind::KeyDown:
    case RawKind::KeyUp: {
      bool down = in.kind == RawKind::KeyDown;
      UINT generic = GenericKey(in.vk);
      // When GenericKey maps the key to a different code, the key's own entry is updated as well.
      if (generic != in.vk) SetKey(keys, in.vk, down);
      if (down || generic == in.vk) {
        SetKey(keys, generic, down);
      } else {
        // The generic key stays down while the other side is held.
        UINT other = in.vk == VK_LSHIFT ? VK_RSHIFT : in.vk == VK_RSHIFT ? VK_LSHIFT
                   : in.vk == VK_LCONTROL ? VK_RCONTROL : in.vk == VK_RCONTROL ? VK_LCONTROL
                   : in.vk == VK_LMENU ? VK_RMENU : VK_LMENU;
        // The last branch of the chain gives VK_LMENU, the other side for VK_RMENU.
        if (!(keys[other] & 0x80)) SetKey(keys, generic, false);
      }
      break;
    }
    default:
      break;
  }
  if (in.kind != RawKind::KeyDown && in.kind != RawKind::KeyUp) CorrectModifiers(keys, in.modifiers);
}

// Updates the async cursor and key table as events arrive. The keys table that follows retrieved
// messages changes only when the entry is cooked. Nothing is queued unless the system is running
// and not stopping.
void PortableSink::OnRawInput(const RawInput& in) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!IsRunningLocked()) return;
  switch (in.kind) {
    case RawKind::MouseMove:
    case RawKind::ButtonDown:
    case RawKind::ButtonUp:
    case RawKind::Wheel:
    case RawKind::HWheel:
      s.input.asyncCursor = in.screen;
      break;
    default:
      break;
  }
  UpdateKeyTable(s.input.asyncKeys, in);
  // Moves pile up while the program is busy; only the latest position matters.
  if (in.kind == RawKind::MouseMove && !s.queue.empty()) {
    QueueEntry& last = s.queue.back();
    if (last.kind == EntryKind::Raw && last.input.kind == RawKind::MouseMove && last.input.window == in.window) {
      last.input = in;
      WakeLocked();
      return;
    }
  }
  QueueEntry e;
  e.kind = EntryKind::Raw;
  e.input = in;
  // Receives the async key table as it stands after this event.
  CompleteKeyFactsLocked(e.input, s.input.asyncKeys);
  // Time and point are stamped on arrival, not when the message is retrieved.
  e.msg.time = Velum::GetTickCount();
  e.msg.pt = s.input.asyncCursor;
  s.queue.push_back(e);
  WakeLocked();
}

// The bounds are applied when the entry reaches the front of the queue, keeping them in order with
// input that was queued earlier.
void PortableSink::OnNativeBounds(HWND hwnd, const RECT& rect) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!IsRunningLocked()) return;
  QueueEntry e;
  e.kind = EntryKind::NativeBounds;
  e.msg.hwnd = hwnd;
  e.bounds = rect;
  s.queue.push_back(e);
  WakeLocked();
}

void PortableSink::OnNativeShowState(HWND hwnd, ShowState state) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!IsRunningLocked()) return;
  QueueEntry e;
  e.kind = EntryKind::NativeShowState;
  e.msg.hwnd = hwnd;
  e.showState = state;
  s.queue.push_back(e);
  WakeLocked();
}

void PortableSink::OnCloseRequest(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (IsRunningLocked()) PostLocked(hwnd, WM_CLOSE, 0, 0);
}

// If several tray entries match, the last one wins, because the loop does not break. Only left,
// right and middle buttons are reported. The callback gets the icon id as wParam and the mouse
// message as lParam.
void PortableSink::OnTrayButton(HWND hwnd, UINT id, MouseButton button, bool down, DWORD eventTime) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!IsRunningLocked()) return;
  const TrayEntry* entry = nullptr;
  for (const TrayEntry& t : s.tray) {
    if (t.hwnd == hwnd && t.id == id) entry = &t;
  }
  if (!entry || !entry->callbackMessage) return;
  UINT msg = 0;
  switch (button) {
    case MouseButton::Left: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case MouseButton::Right: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case MouseButton::Middle: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
  }
  if (down) {
    // Tray clicks are told apart by id rather than by window position.
    HWND key = HandleOf(static_cast<uintptr_t>(id) + 1);
    // The point is the async cursor, so the two presses must also be within 2 pixels of each
    // other.
    if (IsDoubleClickLocked(&s.input.lastTrayClick, key, button, eventTime, s.input.asyncCursor)) {
      msg += 2;  // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
    }
  }
  PostLocked(hwnd, entry->callbackMessage, id, static_cast<LPARAM>(msg));
}

// Handled by KeyboardGrabBroken once the entry reaches the front of the queue.
void PortableSink::OnKeyboardGrabBroken(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!IsRunningLocked()) return;
  QueueEntry e;
  e.kind = EntryKind::KeyboardGrabBroken;
  e.msg.hwnd = hwnd;
  s.queue.push_back(e);
  WakeLocked();
}

void PortableSink::OnTrayMenuItem(HWND hwnd, UINT id, UINT item) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (!IsRunningLocked()) return;
  // Entries without a menuMessage are skipped, and the first matching item posts and returns.
  for (const TrayEntry& t : s.tray) {
    if (t.hwnd != hwnd || t.id != id || !t.menuMessage) continue;
    // Only an item the icon offers: the tray may answer for an older menu.
    for (const TrayMenuItem& offered : t.menu) {
      if (offered.id == item) {
        PostLocked(hwnd, t.menuMessage, id, static_cast<LPARAM>(item));
        return;
      }
    }
  }
}

}  // namespace Host

// ---------------------------------------------------------------------------
// Public start and stop
// ---------------------------------------------------------------------------

using namespace Host;

// An explicit call retries even after an earlier start failed.
bool InitWindowSystem(const char* backend) { return Start(backend, true); }

// When the system is not running, a Failed phase goes back to NotStarted so the next implicit
// start tries again. Shutdown refuses to run off the UI thread. The top-level list is copied
// because DestroyWindowImpl changes it and calls window procedures, which must run without the
// lock.
void ShutdownWindowSystem() {
  HostState& s = State();
  std::lock_guard<std::mutex> init(s.initLock);
  Backend* backend = nullptr;
  std::vector<HWND> windows;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.phase != Phase::Running) {
      s.phase = Phase::NotStarted;
      return;
    }
    if (!IsUiThreadLocked()) {
      std::fprintf(stderr, "Velum: ShutdownWindowSystem must be called on the UI thread\n");
      return;
    }
    backend = s.backend.get();
    windows = s.topLevel;
  }
  backend->CancelDialogs();
  for (HWND h : windows) DestroyWindowImpl(h);
  DropKeyboardInput(backend);
  std::vector<NativeWindow> leftovers;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // stopping is set before pending calls are completed, so OnUiThread turns new calls away and
    // sink callbacks are dropped.
    s.stopping = true;
    for (auto& call : s.sent) {
      call->result = 0;
      call->done = true;
    }
    s.sent.clear();
    s.sentDone.notify_all();
    // Windows whose destruction was under way when the stop came.
    for (auto& [handle, w] : s.windows) {
      if (w->native) leftovers.push_back(w->native);
    }
    RemoveAllTrayIconsLocked(backend);
  }
  // Native windows are destroyed and the backend is stopped outside the lock. Only then is every
  // field reset, including registered classes, so a restart begins empty.
  for (NativeWindow n : leftovers) backend->DestroyNativeWindow(n);
  backend->Stop();
  std::lock_guard<std::mutex> lk(s.lock);
  s.windows.clear();
  s.topLevel.clear();
  s.classes.clear();
  s.queue.clear();
  s.timers.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.input = InputState{};
  s.lastMessage = MSG{};
  s.backend.reset();
  s.backendName.clear();
  s.hasUiThread = false;
  s.stopping = false;
  s.phase = Phase::NotStarted;
}

// Gives an empty string when the system is not running.
const char* GetWindowSystemName() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (s.phase != Phase::Running) return "";
  return s.backend->Name();
}

bool IsUiThread() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return IsUiThreadLocked();
}

}  // namespace Velum
