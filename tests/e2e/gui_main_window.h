// The main window of the test's own process on the gtk backend, with the
// simulated keyboard and the build tree's program folder: what the GUI tests
// that drive the window with real pointer events share. Make it once the Xvfb
// server runs and the window system is up, inside scratch user folders.
#pragma once

#include <functional>
#include <memory>

#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/outside_message.h"
#include "main_window_fixture.h"

namespace OrvaneTest {

class GuiMainWindow {
 public:
  GuiMainWindow();
  ~GuiMainWindow();

  // Creates the 1280 x 720 window (hidden); false when it was not created.
  bool Create();
  // Destroys the window and its parts (before the test lets go of the folders).
  void Close();
  // The worker has nothing queued and rests.
  bool Settled() const;

  Orvane::KeyboardDlg& Window() { return *window_; }
  Orvane::MainWindowParts& Parts() { return *parts_; }

 private:
  RecordingShell shell_;
  Orvane::OutsideMessageRouter router_;
  std::unique_ptr<Orvane::MainWindowParts> parts_;
  std::unique_ptr<Orvane::KeyboardDlg> window_;
};

// Dispatches the window system's messages until `done`, at most `bound_ms`.
bool PumpGui(const std::function<bool()>& done, int bound_ms = 15000);

}  // namespace OrvaneTest
