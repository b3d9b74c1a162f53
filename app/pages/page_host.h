// PageHost: the only way a page of the main window reaches the rest of the
// program.
//
// The main window implements it; a page test gives a page a fake one and a
// temporary database, so that a page is built and exercised on the headless
// window system without the window. Window thread only, except where a
// member says otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "app/worker_command.h"
#include "ui/host/messages.h"

namespace Orvane {

class DeviceCatalogue;
class MainWindowState;

class PageHost {
 public:
  virtual ~PageHost() = default;

  // ---- state ----
  // Current profile, lighting profile, Fn layer, lighting mode, model, the
  // published layout with its key maps, music settings.
  virtual MainWindowState& State() = 0;
  // The catalogue's records, texts and the loaded layout.
  virtual DeviceCatalogue& Catalogue() = 0;
  // Of the last rescan (any thread).
  virtual bool KeyboardPresent() const = 0;
  virtual bool KeyboardConnected() const = 0;
  virtual int ConnectionMode() const = 0;  // 0 cable, 1 or 2 wireless, -1 none

  // ---- work ----
  // Appends a worker command (any thread).
  virtual void QueueCommand(WorkerCommand command) = 0;
  // Whether the command waits in the worker queue, not yet taken (any thread).
  virtual bool CommandWaiting(WorkerCommand command) const = 0;
  // Appends a macro id to the play queue (any thread).
  virtual void QueueMacro(int macro_id) = 0;
  // Makes the profile current: Fn layer back to 0, intercept table rebuilt.
  // The pages are not loaded again from the store (that would bring back the
  // stored selection); the caller shows the profile.
  virtual void SwitchProfile(int32_t profile) = 0;
  // The current profile's assignments become the driver's intercept table.
  virtual void RebuildInterceptTable() = 0;
  // One page shows what the store holds again (its Refresh), e.g. the custom
  // key page after a macro its keys played was deleted.
  virtual void RefreshPage(int position) = 0;
  // The mode the light page shows, with its effect's flags.
  virtual void SetCurrentLightingMode(int32_t mode) = 0;
  // Opens the model's database and reads its layout again.
  virtual bool LoadLayout(int32_t device_type) = 0;

  // ---- window ----
  virtual Velum::HWND OwnerWindow() = 0;
  // Selects a tab position as a press on the tab bar does.
  virtual void SelectPage(int position) = 0;
  // Runs the wait dialog until the worker's command closes it (see wait_dlg.h).
  virtual unsigned ShowWaitDialog() = 0;
  // A skinned message box over the window (styles of c_ui_message_box.h).
  virtual unsigned ShowMessageBox(const std::u16string& title, const std::u16string& text, int style) = 0;
  // Whether a name typed by the user holds a blocked word.
  virtual bool ContainsBlockedWord(const std::u16string& text) const = 0;
};

}  // namespace Orvane
