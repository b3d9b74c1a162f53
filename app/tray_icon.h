// TrayIcon: the main window's notification-area icon and its menu.
//
// Identifier 109, the skin's "Orvane.ico", the application name as its tip;
// mouse events arrive at the window as message 0x69A. Its menu offers the
// close behaviour (200, text 10) and exit (100, text 11) and reports the
// chosen item with kTrayMenuItem. Window thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/host/messages.h"

namespace Velum {
class MObject;
}

namespace Orvane {

class TrayIcon {
 public:
  static constexpr Velum::UINT kId = 109;

  TrayIcon() = default;
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon for `window`; false when the system refused it.
  bool Add(Velum::HWND window);
  void Delete();
  // Added and not deleted.
  bool Shown() const { return shown_; }
  // Shown and a tray area shows it now: a window hidden while this is false
  // could not be found again.
  bool OnScreen() const;
  // The menu at the cursor (above it when the screen ends below), tracked
  // until a choice or a click elsewhere; it deletes itself when it closes.
  // With `simulator`, an entry shows the simulated keyboard window (300).
  void ShowMenu(Velum::MObject* owner, Velum::HWND window, bool simulator = false);

  // The largest picture of the skin's icon, read once for the process.
  static const std::vector<uint8_t>& IconImage();

 private:
  Velum::NOTIFYICONDATA record_{};  // full size, no icon until added
  Velum::HICON icon_ = nullptr;
  bool shown_ = false;
};

}  // namespace Orvane
