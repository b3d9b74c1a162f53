// The low-level keyboard hook and raw keyboard input (keyboard_input.h).
//
// Both act where a key event of the backend is turned into messages: the
// hooks first (a swallowed key goes no further), then a WM_INPUT for a
// window registered for raw keyboard input, then the key messages. The
// backend's keyboard grab always follows the newest hook's holder; a hook
// whose holder can no longer hold it ends.
#include "ui/host/keyboard_input.h"

#include <algorithm>
#include <cstring>

#include "ui/host/host_internal.h"
#include "ui/host/key_codes.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// AddRawInputMessage drops the oldest records beyond this count, so GetRawInputData fails for a
// handle once 64 newer keyboard records exist.
constexpr size_t kRawRecordsKept = 64;

// The key message a hook or a raw record names: "SYS" while Alt is held.
UINT KeyMessageOf(const RawInput& in) {
  // Reads the Alt bit of hookFlags, so CompleteKeyFactsLocked must already have replaced a
  // negative (unfilled) value.
  bool up = in.kind == RawKind::KeyUp;
  bool alt = (in.hookFlags & static_cast<int>(LLKHF_ALTDOWN)) != 0;
  return alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
}

// The native window a hook's holder grabs with, or null when it cannot hold it.
NativeWindow HolderNativeLocked(HWND holder) {
  Window* w = Find(holder);
  // Only a visible, non-minimised top-level window that is not being destroyed can hold the grab;
  // the caller holds s.lock.
  if (!w || w->parent || w->destroying || w->minimized || !(w->style & WS_VISIBLE)) return nullptr;
  return w->native;
}

// Moves the backend's keyboard grab to the newest hook's holder, or releases
// it. A holder that cannot get it loses its hooks (and is told); the grab
// then goes on to the next one.
void UpdateKeyboardGrab() {
  // Takes a snapshot under the lock and calls the backend with the lock released, retaking it only
  // to record the new grab.
  HostState& s = State();
  Backend* backend = nullptr;
  NativeWindow want = nullptr, have = nullptr;
  HWND holder = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    backend = s.backend.get();
    have = s.keyboardGrab;
    if (!s.hooks.empty()) {
      holder = s.hooks.front().holder;
      want = HolderNativeLocked(holder);
    }
  }
  if (!backend) return;
  // Ending the holder's hooks calls back into this function, which then tries the next hook's
  // holder, and so on down the chain until one can hold the grab or no hooks are left.
  if (holder && !want) {
    EndKeyboardHooksOf(holder, true);
    return;
  }
  // With no hooks, want is null, so a recorded grab is released through GrabKeyboard(nullptr); an
  // unchanged target makes no backend call.
  if (want == have) return;
  if (!backend->GrabKeyboard(want)) {  // only a grab can fail; the earlier one stays
    EndKeyboardHooksOf(holder, true);
    return;
  }
  std::lock_guard<std::mutex> lk(s.lock);
  s.keyboardGrab = want;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HWND holder) {
  // Only the low-level keyboard hook is supported.
  if (idHook != WH_KEYBOARD_LL || !proc) return nullptr;
  // The work runs on the UI thread; the handle travels back as an LRESULT, and 0 becomes a null
  // HHOOK.
  LRESULT r = OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    Backend* backend = nullptr;
    NativeWindow native = nullptr;
    bool grabbed = false;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      backend = s.backend.get();
      native = HolderNativeLocked(holder);
      if (!backend || !native) return 0;
      grabbed = s.keyboardGrab == native;
    }
    // A second hook on the holder that already has the grab does not grab again.
    if (!grabbed && !backend->GrabKeyboard(native)) return 0;
    std::lock_guard<std::mutex> lk(s.lock);
    s.keyboardGrab = native;
    KeyboardHook hook;
    // Handles come from a counter, so each successful call gets a new value.
    hook.handle = reinterpret_cast<HHOOK>(s.nextHook++);
    hook.proc = proc;
    hook.holder = holder;
    // Inserted at the front: the newest hook runs first and decides which holder gets the grab.
    s.hooks.insert(s.hooks.begin(), hook);
    return reinterpret_cast<LRESULT>(hook.handle);
  });
  return reinterpret_cast<HHOOK>(r);
}

// Returns 0 for an unknown or already ended hook; after a removal the grab moves to the new front
// hook's holder, or is released.
BOOL UnhookWindowsHookEx(HHOOK hook) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    {
      std::lock_guard<std::mutex> lk(s.lock);
      auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [&](const KeyboardHook& h) { return h.handle == hook; });
      if (it == s.hooks.end()) return 0;
      s.hooks.erase(it);
    }
    UpdateKeyboardGrab();
    return 1;
  }));
}

// Calls the hook after the given one, with the lock released, so that procedure may itself call
// these functions on the non-recursive mutex; 0 when the hook is unknown or last.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC next = nullptr;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [&](const KeyboardHook& h) { return h.handle == hook; });
    if (it == s.hooks.end() || ++it == s.hooks.end()) return 0;
    next = it->proc;
  }
  return next(code, wParam, lParam);
}

// Only a snapshot: the hook may end right after this returns.
BOOL IsHookInstalled(HHOOK hook) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return std::any_of(s.hooks.begin(), s.hooks.end(), [&](const KeyboardHook& h) { return h.handle == hook; });
}

// ---------------------------------------------------------------------------
// Raw input
// ---------------------------------------------------------------------------

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size) {
  if (!devices || size != sizeof(RAWINPUTDEVICE)) return 0;
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // Every entry is checked before any is applied, so one bad entry leaves all registrations
  // unchanged.
  for (UINT i = 0; i < count; ++i) {
    const RAWINPUTDEVICE& d = devices[i];
    bool remove = (d.dwFlags & RIDEV_REMOVE) != 0;
    if (!remove && d.hwndTarget && !Find(d.hwndTarget)) return 0;
    if (remove && d.hwndTarget) return 0;  // as on Windows: a removal names no target
  }
  // Registrations are keyed by usage page and usage; within one call a later entry for the same
  // device wins.
  for (UINT i = 0; i < count; ++i) {
    const RAWINPUTDEVICE& d = devices[i];
    auto& list = s.rawDevices;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const RAWINPUTDEVICE& r) {
                                return r.usUsagePage == d.usUsagePage && r.usUsage == d.usUsage;
                              }),
               list.end());
    if (!(d.dwFlags & RIDEV_REMOVE)) list.push_back(d);
  }
  return 1;
}

UINT GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize) {
  constexpr UINT kError = static_cast<UINT>(-1);
  if (!size || headerSize != sizeof(RAWINPUTHEADER) || (command != RID_INPUT && command != RID_HEADER)) return kError;
  // The header is RAWINPUT's first member, so RID_HEADER copies just that prefix of the stored
  // record.
  const UINT needed = command == RID_INPUT ? sizeof(RAWINPUT) : sizeof(RAWINPUTHEADER);
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  auto it = std::find_if(s.rawRecords.begin(), s.rawRecords.end(), [&](const RawInputRecord& r) {
    return r.handle == reinterpret_cast<uintptr_t>(input);
  });
  if (it == s.rawRecords.end()) return kError;
  // A size query still requires a known handle; an unknown one returns (UINT)-1 even then.
  if (!data) {
    *size = needed;
    return 0;
  }
  if (*size < needed) {
    *size = needed;
    return kError;
  }
  std::memcpy(data, &it->input, needed);
  return needed;
}

namespace Host {

// Fills in facts the event source left out. A zero scan code is derived from vk, with the incoming
// extended value serving as the keypad-Enter hint: VK_LEFT gives 0x4B and makes extended true.
void CompleteKeyFactsLocked(RawInput& in, const BYTE* asyncKeys) {
  if (in.kind != RawKind::KeyDown && in.kind != RawKind::KeyUp) return;
  if (in.scanCode == 0) {
    bool extended = false;
    in.scanCode = ScanCodeForVirtualKey(in.vk, in.extended, &extended);
    in.extended = in.extended || extended;
  }
  // A negative hookFlags means none were given; they are built from extended, the key direction
  // and the high bit of the asynchronous Alt state.
  if (in.hookFlags < 0) {
    DWORD flags = 0;
    if (in.extended) flags |= LLKHF_EXTENDED;
    if (in.kind == RawKind::KeyUp) flags |= LLKHF_UP;
    if (asyncKeys[VK_MENU] & 0x80) flags |= LLKHF_ALTDOWN;
    in.hookFlags = static_cast<int>(flags);
  }
}

// Calls only the front hook, which reaches the rest through CallNextHookEx; true means the key was
// swallowed. The record lives on the stack and is valid only for the call.
bool RunKeyboardHooks(const QueueEntry& e) {
  HostState& s = State();
  HOOKPROC first = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.hooks.empty()) return false;
    first = s.hooks.front().proc;
  }
  const RawInput& in = e.input;
  KBDLLHOOKSTRUCT record;
  record.vkCode = in.vk;
  record.scanCode = in.scanCode;
  record.flags = static_cast<DWORD>(in.hookFlags);
  // An eventTime of 0 falls back to the queued message's time.
  record.time = in.eventTime != 0 ? in.eventTime : e.msg.time;  // when the key happened
  return first(HC_ACTION, KeyMessageOf(in), reinterpret_cast<LPARAM>(&record)) != 0;
}

void AddRawInputMessage(const QueueEntry& e, std::vector<MSG>* out) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // Only the first keyboard registration found is used.
  auto reg = std::find_if(s.rawDevices.begin(), s.rawDevices.end(), [](const RAWINPUTDEVICE& d) {
    return d.usUsagePage == HID_USAGE_PAGE_GENERIC && d.usUsage == HID_USAGE_GENERIC_KEYBOARD;
  });
  if (reg == s.rawDevices.end()) return;
  // Target order: the registered window, else the focus window, else the active window.
  HWND target = reg->hwndTarget ? reg->hwndTarget : s.input.focus ? s.input.focus : s.input.active;
  if (!target || !Find(target)) return;
  const bool front = s.input.appActive && s.input.active != nullptr;
  // While the program is not in front, only an RIDEV_INPUTSINK registration gets records.
  if (!front && !(reg->dwFlags & RIDEV_INPUTSINK)) return;

  const RawInput& in = e.input;
  RawInputRecord record;
  record.handle = s.nextRawInput++;
  record.input.header.dwType = RIM_TYPEKEYBOARD;
  record.input.header.dwSize = sizeof(RAWINPUT);
  record.input.header.wParam = front ? RIM_INPUT : RIM_INPUTSINK;
  RAWKEYBOARD& k = record.input.data.keyboard;
  k.MakeCode = static_cast<USHORT>(in.scanCode);
  k.Flags = static_cast<USHORT>((in.kind == RawKind::KeyUp ? RI_KEY_BREAK : 0) | (in.extended ? RI_KEY_E0 : 0));
  // Modifiers are reported generically (VK_RSHIFT becomes VK_SHIFT); the side stays visible in
  // MakeCode and RI_KEY_E0.
  k.VKey = static_cast<USHORT>(GenericKey(in.vk));
  k.Message = KeyMessageOf(in);
  s.rawRecords.push_back(record);
  while (s.rawRecords.size() > kRawRecordsKept) s.rawRecords.pop_front();

  // Starts from the key's message so its time and other fields carry over; lParam is the handle
  // GetRawInputData looks up.
  MSG m = e.msg;
  m.hwnd = target;
  m.message = WM_INPUT;
  m.wParam = record.input.header.wParam;
  m.lParam = static_cast<LPARAM>(record.handle);
  m.lPrivate = 0;
  out->push_back(m);
}

// Collects the holder's hooks under the lock, then updates the grab and posts the notices with the
// lock released, since both take it again.
void EndKeyboardHooksOf(HWND holder, bool notify) {
  HostState& s = State();
  std::vector<HHOOK> ended;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    for (auto it = s.hooks.begin(); it != s.hooks.end();) {
      if (it->holder == holder) {
        ended.push_back(it->handle);
        it = s.hooks.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (ended.empty()) return;
  UpdateKeyboardGrab();
  // notify false ends the hooks silently.
  if (!notify) return;
  for (HHOOK hook : ended) PostMessage(holder, kKeyboardHookEnded, reinterpret_cast<WPARAM>(hook), 0);
}

// Clearing keyboardGrab first makes UpdateKeyboardGrab treat the grab as gone: it re-grabs for
// another holder's hook, or makes no backend call when no hooks are left.
void KeyboardGrabBroken(HWND holder) {
  HostState& s = State();
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(holder);
    // A report about a grab we have since moved or released is stale.
    if (!w || !w->native || w->native != s.keyboardGrab) return;
    s.keyboardGrab = nullptr;
  }
  EndKeyboardHooksOf(holder, true);
}

// The caller holds s.lock; registrations with a null target stay.
void ForgetKeyboardInputOfLocked(HWND hwnd) {
  HostState& s = State();
  auto& list = s.rawDevices;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const RAWINPUTDEVICE& d) { return d.hwndTarget == hwnd; }),
             list.end());
}

// Hooks end here without any kKeyboardHookEnded notice, and the backend releases its grab only if
// one was recorded.
void DropKeyboardInput(Backend* backend) {
  HostState& s = State();
  bool grabbed = false;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    s.hooks.clear();
    s.rawDevices.clear();
    s.rawRecords.clear();
    grabbed = s.keyboardGrab != nullptr;
    s.keyboardGrab = nullptr;
  }
  if (grabbed && backend) backend->GrabKeyboard(nullptr);
}

}  // namespace Host

}  // namespace Velum
