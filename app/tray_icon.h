// TrayIcon: the main window's notification-area icon and its menu.
//
// Identifier 109, the skin's "Orvane.ico", the application name as its tip;
// mouse events arrive at the window as message 0x69A. Its menu offers the
// close behaviour (200, text 10) and exit (100, text 11) and reports the
// chosen item with kTrayMenuItem: as a menu window of the program's own, or
// in the tray's own menu where the tray shows the icon's menu itself.
// Window thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/host/messages.h"
#include "ui/host/shell_services.h"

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
  void ShowMenu(Velum::MObject* owner, Velum::HWND window);
  // Hands the menu's items to trays that show it themselves; again whenever
  // the language changes.
  void OfferMenu();
  // The menu's items in the current language.
  std::vector<Velum::TrayMenuItem> MenuItems() const;
  // With `shown`, the menu begins with an entry that shows the simulated
  // keyboard window (command 300).
  void SetSimulatorEntry(bool shown);

  // The largest picture of the skin's icon, read once for the process.
  static const std::vector<uint8_t>& IconImage();

 private:
  Velum::NOTIFYICONDATA record_{};  // full size, no icon until added
  Velum::HICON icon_ = nullptr;
  bool shown_ = false;
  bool simulator_entry_ = false;
};

}  // namespace Orvane
