// KeyboardDlg: the program's main window and its central object.
//
// It owns the frame (caption with logo, model text, battery and connection
// icons, system buttons, tab bar), the five pages (app/pages/, through a
// PageSet), the worker thread that carries out every command that talks to
// the keyboard, and it decides what closing the window means. It delegates:
// page work to the pages, which reach the program only through their PageHost;
// device changes, rescans and connection plans to its ConnectionController;
// the tray icon and its menu to its TrayIcon; the commands' work to
// DeviceCommands.
//
// Threads: the window thread owns every control and runs OnWindowMessage and
// OnMessage. The worker (CThreadBasic) runs the Worker step and hands what it
// does to the window back as posted messages; the device notifier, the
// single-instance channel and the driver polling thread only post or queue.
// The command queue and the macro play queue have one lock each.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/c_thread_basic.h"
#include "app/connection_controller.h"
#include "app/device_commands.h"
#include "app/keyboard_def.h"
#include "app/lighting_restore_link.h"
#include "app/main_layout_view.h"
#include "app/main_window_messages.h"
#include "app/main_window_state.h"
#include "app/outside_message.h"
#include "app/posted_queue.h"
#include "app/exchange_transfer.h"
#include "app/pages/page_set.h"
#include "app/tray_icon.h"
#include "app/update_buttons.h"
#include "app/worker.h"
#include "app/worker_queue.h"
#include "device/key_event_handler.h"
#include "files/device_catalogue.h"
#include "ui/m_dialog.h"

namespace Orvane {

class HomePage;
class MainWindowParts;
class MusicLighting;
class PageHost;
class PayloadActions;
class PayloadRunner;
class UpdateWindowHost;
class SdkServer;

inline constexpr unsigned kWindowIconResource = 107;

class KeyboardDlg : public Velum::MDialog, public CThreadBasic, public KeyboardDef {
 public:
  KeyboardDlg(MainWindowParts& parts, OutsideMessageRouter* router);
  ~KeyboardDlg() override;

  // ---- MDialog, in slot order ----
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override;
  int OnInitDialog() override;
  void InitUI(Velum::CRect client) override;
  void UISize(Velum::CRect client) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::LRESULT OnLButtonDown(Velum::UINT flags, Velum::CPoint point) override;
  Velum::LRESULT OnTimer(Velum::UINT id) override;

  // ---- state and work (what the pages reach through their host) ----
  MainWindowState& State() { return state_; }
  DeviceCatalogue& Catalogue() { return catalogue_; }
  // Appends a worker command (any thread).
  void QueueCommand(WorkerCommand command) { commands_.Push(command); }
  // Appends a macro id to the play queue (any thread).
  void QueueMacro(int macro_id) { macros_.Push(macro_id); }
  bool ContainsBlockedWord(const std::u16string& text) const;
  // Opens the model's database and reads its layout; publishes it to the worker.
  bool LoadLayout(int32_t device_type);
  // Selects a tab position as a press on the tab bar does.
  void SelectPage(int position);
  int CurrentPage() const { return state_.current_page; }
  void SetCurrentLightingMode(int32_t mode);
  // Makes the profile current with Fn layer 0 and applies its assignments;
  // the caller shows it.
  void SwitchProfile(int32_t profile);
  // The change mask of the loaded layout (bits kChange* of layout_model.h).
  uint32_t ChangeMask() const { return catalogue_.Layout().change_mask; }
  bool KeyboardPresent() const { return worker_.KeyboardPresent(); }
  bool KeyboardConnected() const { return worker_.KeyboardConnected(); }
  int ConnectionMode() const { return worker_.ConnectionMode(); }
  // The mode record whose model a factory reset reloads: the first; null when none.
  const ModelModeEntry* SelectedModeRecord() const;
  KeyEventHandler& KeyEvents() { return key_handler_; }

  // ---- pages ----
  MainPage* GetPage(int position) const { return pages_.At(position); }
  HomePage& Home() const { return *home_; }
  // What the pages reach of the program.
  PageHost& Host() const;

  // ---- close and exit ----
  // The close button: ask once, then hide to the tray or exit.
  void CloseBehaviour();
  // Releases every key, stops the driver polling, clears the intercept table,
  // deletes the tray icon and ends the process with code 0.
  void Exit();
  bool TrayIconShown() const { return tray_.Shown(); }
  // A tray area shows the icon now: a window hidden to it can be found again.
  bool TrayOnScreen() const { return tray_.OnScreen(); }
  // With --simulate: what the tray menu's entry of the simulated keyboard
  // window does; the entry shows only while this is set.
  void SetSimulatorOpener(std::function<void()> open) {
    open_simulator_ = std::move(open);
    tray_.SetSimulatorEntry(static_cast<bool>(open_simulator_));
  }

  // Hears every queued command in queue order (tests); set before the window
  // is created. It runs under the queue's lock: it must not wait.
  void SetCommandObserver(std::function<void(int)> observer) { commands_.SetObserver(std::move(observer)); }
  const WorkerQueue& Commands() const { return commands_; }
  UpdateWindowHost& Updates() { return *updates_; }
  // The SDK server while it runs; null when it is off.
  SdkServer* Sdk() const { return sdk_.get(); }

 protected:
  // CThreadBasic
  void OnThreadStep() override;

 private:
  class WindowSink;
  class KeyHost;
  class DriverPrompt;
  class Clipboard;
  class PageHostImpl;
  class ConnectionViewImpl;

  // ---- set-up (keyboard_dlg.cpp) ----
  bool SetUpDriverLink();
  void AttachUpdates();
  void SetWindowIcon();
  void StartDeviceNotifications();
  void ConnectOutsideMessages();
  void ConnectRequests();
  void NoteFirstFrame();
  void UpdateVisibility();
  void RunPayloadAction(int payload_id);
  void RefreshPages();
  // The SDK server, when the setting or the command line asks for it.
  bool StartSdkServer();  // false when it cannot listen
  void AttachSdkSwitch();
  // The SDK server or the command line stored a mode as the current effect:
  // shown and sent as a choice on the light page would be.
  void OnOutsideLighting(int32_t mode, bool new_effect);
  // The model's name for the SDK server, after each layout load.
  void NoteModelName();

  // ---- the command line's requests (keyboard_dlg_requests.cpp) ----
  struct PendingRequest {
    ProgramRequest request;
    OutsideMessageRouter::Done done;
  };
  void OnProgramRequest();
  void OnFileRequestDone();
  // The effect rows the light page lists over the current connection.
  std::vector<LightRecord> ListedEffects() const;
  // The names the profile list shows, in the order of `profiles`.
  std::vector<std::string> ProfileNames(std::vector<ProfileRecord>& profiles) const;
  ProgramReply ListForRequest();
  ProgramReply SwitchProfileForRequest(const std::string& wanted);
  ProgramReply ChooseEffectForRequest(const ProgramRequest& request);
  void StartFileRequest(PendingRequest pending);
  void FinishImport(const ProfileImport& result, const PendingRequest& pending);

  // ---- messages (keyboard_dlg_messages.cpp) ----
  void OnTrayNotify(Velum::LPARAM mouse_message);
  void BringForward();
  void OnCloseBehaviourCommand();
  void OnDeviceListPress();

  // ---- frame (keyboard_dlg_ui.cpp) ----
  void BuildCaption();
  void UpdateCloseTooltip();
  void ApplyTexts();
  void RetextOpenWindows();
  // ---- tab bar and pages (keyboard_dlg_tabs.cpp) ----
  void BuildTabBar();
  void LayoutTabBar(Velum::CRect client);
  void SetTabVisible(int position, bool visible);
  void ShowAllTabs();
  void PlaceConfigTab();
  // What selecting a tab means (the tab bar's code 2, or SelectPage).
  void OnTabSelected(int position);
  // The tab bar and the page area, shown or hidden; the home page's controls
  // show while they are hidden.
  void ShowPages(bool show);
  // Tells the pages which one the user sees now.
  void UpdateSeenPage();
  // The page title and icon of the page at a tab position.
  void ShowPageTitle(int position);
  void ClearPageTitle();
  void ApplyTabTexts();

  MainWindowParts& parts_;
  OutsideMessageRouter* router_;  // not owned; may be null

  MainWindowState state_;
  WorkerQueue commands_;  // worker commands, first in first out
  WorkerQueue macros_;    // macro ids waiting for playback
  std::vector<std::u16string> blocked_words_;

  std::unique_ptr<PageHostImpl> page_host_;
  PageSet pages_;
  HomePage* home_ = nullptr;  // owned by pages_
  bool pages_shown_ = false;  // the tab bar and the page area show

  MainLayoutView layout_view_;
  DeviceCatalogue catalogue_;
  std::unique_ptr<KeyHost> key_host_;
  KeyEventHandler key_handler_;
  std::unique_ptr<WindowSink> sink_;
  std::unique_ptr<MusicLighting> music_;  // the music and screen lighting
  std::unique_ptr<UpdateWindowHost> updates_;  // the worker's update commands
  UpdateButtons update_buttons_{[this](WorkerCommand command) { QueueCommand(command); }};
  DeviceCommands device_commands_;
  Worker worker_;
  LightingRestoreLink lighting_restore_;  // sends the lighting again after sleep and re-plugging
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<PayloadActions> payload_actions_;
  std::unique_ptr<PayloadRunner> payload_runner_;
  std::unique_ptr<ConnectionViewImpl> connection_view_;
  ConnectionController connection_;
  TrayIcon tray_;

  bool first_frame_noted_ = false;
  std::mutex model_name_mutex_;  // guards model_name_ (the SDK server's thread reads it)
  std::string model_name_;
  std::unique_ptr<SdkServer> sdk_;  // null while the SDK server is off
  std::function<void()> open_simulator_;

  PostedQueue<PendingRequest> requests_;                 // from the outside channel
  PostedQueue<std::function<void()>> file_results_;      // from file_work_
  std::thread file_work_;                                // a request's file work, one at a time
  std::atomic<bool> file_work_busy_{false};
  bool requests_connected_ = false;
};

}  // namespace Orvane
