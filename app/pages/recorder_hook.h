// RecorderHook: the one object that owns the recorder's keyboard hook.
//
// It installs a low-level keyboard hook held by a window (on the desktop: a
// keyboard grab, so keys typed anywhere come here and reach no other
// program) and keeps a list of registrations, each a window, an enabled flag
// and a message. Every key event is sent, as that message with the hook's
// key message and KBDLLHOOKSTRUCT*, to each registration whose window still
// exists and is enabled; the first non-zero answer swallows the key. Only one
// object is live at a time: making a new one drops the hook of the previous
// one. Registering the same window with the same message twice keeps one
// entry. Destroying the object removes the hook. Window thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "ui/host/keyboard_input.h"

namespace Orvane {

class RecorderHook {
 public:
  RecorderHook();
  ~RecorderHook();
  RecorderHook(const RecorderHook&) = delete;
  RecorderHook& operator=(const RecorderHook&) = delete;

  // Installs the hook held by `holder`; false when the desktop refuses the keyboard.
  bool Install(Velum::HWND holder);
  bool IsInstalled() const;
  Velum::HHOOK Handle() const { return hook_; }
  void Register(Velum::HWND window, Velum::UINT message, bool enabled = true);
  size_t RegistrationCount() const { return registrations_.size(); }

 private:
  struct Registration {
    Velum::HWND window;
    bool enabled;
    Velum::UINT message;
  };

  static Velum::LRESULT Procedure(int code, Velum::WPARAM wParam, Velum::LPARAM lParam);

  static RecorderHook* current_;  // the live object; the procedure reaches it here
  Velum::HHOOK hook_ = nullptr;
  std::vector<Registration> registrations_;
};

}  // namespace Orvane
