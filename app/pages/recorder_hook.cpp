/*
 * A static pointer holds the one live object, which the static hook procedure reads. A new object
 * unhooks and replaces the previous one, and the destructor clears the pointer only while it still
 * names itself. Procedure sends each key event to the registrations in order and stops at the
 * first that takes it.
 */
#include "app/pages/recorder_hook.h"

#include <algorithm>

#include "ui/host/window_system.h"

namespace Orvane {

RecorderHook* RecorderHook::current_ = nullptr;

RecorderHook::RecorderHook() {
  // The previous object keeps nothing: its hook goes now.
  if (current_ != nullptr && current_->hook_ != nullptr) {
    Velum::UnhookWindowsHookEx(current_->hook_);
    current_->hook_ = nullptr;
  }
  current_ = this;
}

RecorderHook::~RecorderHook() {
  if (hook_ != nullptr) Velum::UnhookWindowsHookEx(hook_);
  if (current_ == this) current_ = nullptr;
}

bool RecorderHook::Install(Velum::HWND holder) {
  // A repeated call keeps the existing handle and reports whether the system still holds it,
  // without hooking again.
  if (hook_ != nullptr) return IsInstalled();
  hook_ = Velum::SetWindowsHookEx(Velum::WH_KEYBOARD_LL, &RecorderHook::Procedure, holder);
  return hook_ != nullptr;
}

bool RecorderHook::IsInstalled() const { return hook_ != nullptr && Velum::IsHookInstalled(hook_); }

void RecorderHook::Register(Velum::HWND window, Velum::UINT message, bool enabled) {
  auto same = [&](const Registration& r) { return r.window == window && r.message == message; };
  // A repeat of the same window and message is dropped even when its enabled flag differs, so the
  // first entry's flag stays.
  if (std::any_of(registrations_.begin(), registrations_.end(), same)) return;
  registrations_.push_back({window, enabled, message});
}

Velum::LRESULT RecorderHook::Procedure(int code, Velum::WPARAM wParam, Velum::LPARAM lParam) {
  RecorderHook* self = current_;
  if (code == Velum::HC_ACTION && self != nullptr) {
    // A copy: a window's answer may register or drop the object.
    std::vector<Registration> registrations = self->registrations_;
    for (const Registration& r : registrations) {
      if (!r.enabled || !Velum::IsWindow(r.window)) continue;
      // Returning 1 without calling the next hook swallows the key.
      if (Velum::SendMessage(r.window, r.message, wParam, lParam) != 0) return 1;
    }
  }
  self = current_;  // an answer may have dropped the object
  return Velum::CallNextHookEx(self != nullptr ? self->hook_ : nullptr, code, wParam, lParam);
}

}  // namespace Orvane
