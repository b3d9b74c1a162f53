/*
 * Brings up the driver link on the window thread. It finds the virtual device and has the
 * installer install when the device is missing. It then opens the filter with the key-event
 * handler registered, or reports through the prompt and ends the process.
 */
#include "device/driver_setup.h"

#include <cstdio>
#include <cstdlib>

#include "device/driver_installer.h"
#include "device/filter_monitor.h"
#include "device/key_event_handler.h"
#include "device/vhidev.h"
#include "ui/text.h"

namespace Orvane {

void StandardErrorDriverPrompt::ShowDriverError(const std::u16string& title, const std::u16string& text) {
  std::fprintf(stderr, "%s: %s\n", Velum::Utf16ToUtf8(title).c_str(), Velum::Utf16ToUtf8(text).c_str());
  std::fflush(stderr);
}

void StandardErrorDriverPrompt::EndProcess(int code) { std::exit(code); }

bool DriverSetup::Run() {
  bool found = device_.FindVirtualDevice();
  if (!found) {
    // Removes what an earlier installation left, then installs: one request for rights.
    if (installer_.InstallDrivers()) {
      // After an installation that succeeded, the device is closed and searched for afresh.
      device_.Close();
      device_.FindVirtualDevice();
    }
  }
  // This check decides both for a device found at the first try and for one found after
  // installing; the handler is registered with key 0.
  if (device_.FindVirtualDevice()) {
    device_.ReleaseAll();
    filter_.AddMonitor(&handler_, &KeyEventHandler::OnKeyEvent, 0);
    filter_.OpenFilter();
    return true;
  }
  prompt_.ShowDriverError(kDriverErrorTitle, kDriverErrorText);
  prompt_.EndProcess(0);
  return false;
}

}  // namespace Orvane
