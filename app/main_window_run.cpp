/*
 * Creates the main window, opens the simulator window beside it when simulating, and runs the
 * window's modal loop until it closes. Starting hidden drops WS_VISIBLE at creation. The window is
 * then hidden or minimised, depending on whether the tray is on screen.
 */
#include "app/main_window_run.h"

#include <cstdio>
#include <memory>

#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/sim_keyboard_window.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"

namespace Orvane {

int RunMainWindow(MainWindowParts& parts, OutsideMessageRouter& router) {
  KeyboardDlg window(parts, &router);
  const Velum::DWORD style = Velum::WS_POPUP | (parts.StartHidden() ? 0 : Velum::WS_VISIBLE) |
                             Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN;
  if (window.Create(nullptr, Velum::Manager::GetDeviceName().c_str(), style, 0, Velum::CRect(0, 0, 1280, 720)) ==
      nullptr) {
    fprintf(stderr, "Orvane: the main window could not be created\n");
    return 3;
  }
  window.CenterWindow();
  // Only with --simulate: the simulated keyboard beside the main window.
  std::unique_ptr<SimKeyboardWindow> simulator = SimKeyboardWindow::Open(parts, window);
  // The opener captures simulator by reference; it is reset once ShowModal returns, before
  // simulator is destroyed.
  if (simulator) window.SetSimulatorOpener([&simulator] { simulator->Reveal(); });
  // Hidden only where the tray can bring it back.
  int show = Velum::SW_SHOW;
  // With no tray to bring it back, a hidden start minimises instead.
  if (parts.StartHidden()) show = window.TrayOnScreen() ? Velum::SW_HIDE : Velum::SW_MINIMIZE;
  window.ShowModal(show);
  window.SetSimulatorOpener(nullptr);
  return 1;
}

}  // namespace Orvane
