// KeyboardDlg: the program's main window and its central object.
//
// It owns the frame (caption with logo, model text, battery and connection
// icons, system buttons, tab bar, home page with the device list), the pages
// that later parts build into their containers, the worker thread that
// carries out every command that talks to the keyboard, the tray icon, and
// decides what closing the window means. It follows the keyboard's arrival
// and removal through device notifications and rescans.
//
// Threads: the window thread owns every control and runs OnWindowMessage and
// OnMessage. The worker (CThreadBasic) runs the Worker step and hands what it
// does to the window back as posted messages; the device notifier, the
// single-instance channel and the driver polling thread only post or queue.
// The command queue and the macro play queue have one lock each.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/c_thread_basic.h"
#include "app/device_commands.h"
#include "app/keyboard_def.h"
#include "app/lighting_restore_link.h"
#include "app/main_layout_view.h"
#include "app/main_window_state.h"
#include "app/worker.h"
#include "app/worker_queue.h"
#include "device/key_event_handler.h"
#include "device/keyboard_link.h"
#include "files/device_catalogue.h"
#include "platform/device_notifications.h"
#include "ui/host/shell_services.h"
#include "ui/m_dialog.h"

namespace Orvane {

class MainPage;
class MainWindowParts;
class OutsideMessageRouter;
class PayloadActions;
class PayloadRunner;

// Messages of the main window.
namespace MainWindowMessage {
inline constexpr Velum::UINT kPayloadAction = 0x444;   // lParam: a t_key_otherdata row id
inline constexpr Velum::UINT kRecorderKey = 0x676;     // key event for the macro recorder
inline constexpr Velum::UINT kTrayNotify = 0x69A;      // lParam: the mouse message on the tray icon
inline constexpr Velum::UINT kExit = 0x69B;            // with lParam kExitCode: exit at once
inline constexpr Velum::LPARAM kExitCode = 610;
inline constexpr Velum::UINT kKeyMenu = 0x721;         // the custom key page's key menu
inline constexpr Velum::UINT kMacroMenu = 0x723;       // the macro list's menu
inline constexpr Velum::UINT kApplyLanguage = 0x7E6;   // every text again in the current language
// WM_COMMAND ids of the tray menu.
inline constexpr unsigned kTrayExit = 100;
inline constexpr unsigned kTrayCloseBehaviour = 200;
// Private: what other threads hand to the window thread.
inline constexpr Velum::UINT kWorkerEnable = Velum::WM_APP + 0x110;      // wParam: enable
inline constexpr Velum::UINT kConnectionUpdate = Velum::WM_APP + 0x111;  // one queued rescan result
inline constexpr Velum::UINT kRefreshPages = Velum::WM_APP + 0x112;
inline constexpr Velum::UINT kActivate = Velum::WM_APP + 0x113;          // a second start asked for us
inline constexpr Velum::UINT kTrayMenuItem = Velum::WM_APP + 0x114;      // lParam: the chosen item id
inline constexpr Velum::UINT kSetClipboard = Velum::WM_APP + 0x115;      // lParam: const std::u16string*
inline constexpr Velum::UINT kSwitchProfile = Velum::WM_APP + 0x116;     // lParam: the profile
}  // namespace MainWindowMessage

inline constexpr Velum::UINT kTrayIconId = 109;
inline constexpr unsigned kWindowIconResource = 107;

class KeyboardDlg : public Velum::MDialog, public CThreadBasic, public KeyboardDef {
 public:
  // The tab bar's id of the custom key page.
  static constexpr unsigned kCustomKeyTabId = 1;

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

  // ---- for the pages ----
  MainWindowState& State() { return state_; }
  DeviceCatalogue& Catalogue() { return catalogue_; }
  // Appends a worker command (any thread).
  void QueueCommand(int command) { commands_.Push(command); }
  // Appends a macro id to the play queue (any thread).
  void QueueMacro(int macro_id) { macros_.Push(macro_id); }
  bool ContainsBlockedWord(const std::u16string& text) const;
  // Opens the model's database and reads its layout; publishes it to the worker.
  bool LoadLayout(int32_t device_type);
  // A page built by its own part; call before Create.
  void SetPage(int position, std::unique_ptr<MainPage> page);
  MainPage* GetPage(int position) const;
  // Selects a tab position as a press on the tab bar does.
  void SelectPage(int position);
  int CurrentPage() const { return state_.current_page; }
  void SetCurrentLightingMode(int32_t mode);
  // Makes the profile current and applies its assignments.
  void SwitchProfile(int32_t profile);
  // The change mask of the loaded layout (bits kChange* of layout_model.h).
  uint32_t ChangeMask() const { return catalogue_.Layout().change_mask; }
  bool KeyboardPresent() const { return worker_.KeyboardPresent(); }
  bool KeyboardConnected() const { return worker_.KeyboardConnected(); }
  int ConnectionMode() const { return worker_.ConnectionMode(); }
  // The mode record whose model a factory reset reloads: the first; null when none.
  const ModelModeEntry* SelectedModeRecord() const;
  KeyEventHandler& KeyEvents() { return key_handler_; }

  // ---- close and exit ----
  // The close button: ask once, then hide to the tray or exit.
  void CloseBehaviour();
  // Releases every key, stops the driver polling, clears the intercept table,
  // deletes the tray icon and ends the process with code 0.
  void Exit();
  bool TrayIconShown() const { return tray_shown_; }

  // Hears every queued command in queue order (tests); set before the window
  // is created. It runs under the queue's lock: it must not wait.
  void SetCommandObserver(std::function<void(int)> observer) { commands_.SetObserver(std::move(observer)); }
  const WorkerQueue& Commands() const { return commands_; }

 protected:
  // CThreadBasic
  void OnThreadStep() override;

 private:
  class WindowSink;
  class KeyHost;
  class DriverPrompt;
  class Clipboard;

  // ---- set-up (keyboard_dlg.cpp) ----
  bool SetUpDriverLink();
  void AddTrayIcon();
  void DeleteTrayIcon();
  void SetWindowIcon();
  static const std::vector<uint8_t>& IconImage();
  void StartDeviceNotifications();
  void ConnectOutsideMessages();
  void NoteFirstFrame();
  void UpdateVisibility();
  void RunPayloadAction(int payload_id);
  void RefreshPages();

  // ---- messages (keyboard_dlg_messages.cpp) ----
  void OnDeviceChange();
  void OnTrayNotify(Velum::LPARAM mouse_message);
  void ShowTrayMenu();
  static std::vector<Velum::TrayMenuItem> TrayMenuItems();
  void OfferTrayMenu();
  void BringForward();
  void OnCloseBehaviourCommand();
  void OnDeviceListPress();

  // ---- frame (keyboard_dlg_ui.cpp) ----
  void BuildCaption(Velum::CRect client);
  void BuildHomePage();
  void OnConnectionUpdate();
  // ---- tab bar and pages (keyboard_dlg_tabs.cpp) ----
  void BuildTabBar();
  void LayoutTabBar(Velum::CRect client);
  void SetTabVisible(int position, bool visible);
  void PlaceConfigTab();
  // What selecting a tab means (the tab bar's code 2, or SelectPage).
  void OnTabSelected(int position);
  // The tab bar and the page area, shown or hidden; the home page's controls
  // show while they are hidden.
  void ShowPages(bool show);
  // The page title and icon of a tab, by its id.
  void ShowPageTitle(unsigned tab_id);
  void ClearPageTitle();
  void ApplyTabTexts();
  void SetStatusText(int text_id);
  void UpdateCloseTooltip();
  void ApplyTexts();
  // Closes or hides the pop-ups a rescan must not leave open.
  static void ClosePopups();

  MainWindowParts& parts_;
  OutsideMessageRouter* router_;  // not owned; may be null

  MainWindowState state_;
  WorkerQueue commands_;  // worker commands, first in first out
  WorkerQueue macros_;    // macro ids waiting for playback
  std::vector<std::u16string> blocked_words_;
  std::array<std::unique_ptr<MainPage>, 5> page_objects_;  // by tab position; [0] stays empty

  MainLayoutView layout_view_;
  DeviceCatalogue catalogue_;
  std::unique_ptr<KeyHost> key_host_;
  KeyEventHandler key_handler_;
  std::unique_ptr<WindowSink> sink_;
  DeviceCommands device_commands_;
  Worker worker_;
  LightingRestoreLink lighting_restore_;  // sends the lighting again after sleep and re-plugging
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<PayloadActions> payload_actions_;
  std::unique_ptr<PayloadRunner> payload_runner_;

  std::mutex pending_mutex_;                           // guards the two lists below
  std::deque<RescanResult> pending_updates_;           // rescans waiting for the window thread
  std::deque<DeviceInterfaceChange> pending_changes_;  // notifications waiting for the window thread

  Velum::NOTIFYICONDATA tray_;  // the tray icon's record (full size, no icon until added)
  bool tray_shown_ = false;
  Velum::HICON tray_icon_ = nullptr;
  bool first_frame_noted_ = false;
  int status_text_id_ = 61;         // the home page's status text, as the last connection update set it
  bool device_area_shown_ = false;  // the home page's device area, shown after a keyboard was found
};

}  // namespace Orvane
