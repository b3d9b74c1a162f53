// KeyboardDlg: window messages, control notifications, the tray icon and its menu.
#include <string>

#include "app/close_window_tip_dlg.h"
#include "app/keyboard_dlg.h"
#include "app/main_page.h"
#include "app/settings.h"
#include "device/device_presence.h"
#include "files/language_texts.h"
#include "platform/shell.h"
#include "app/main_window_parts.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/menu_wnd.h"
#include "ui/notify_codes.h"

namespace Orvane {

namespace Msg = MainWindowMessage;
using Velum::LPARAM;
using Velum::LRESULT;
using Velum::UINT;
using Velum::WPARAM;

// ---------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case Velum::WM_INPUT:
      // Raw keyboard input belongs to the macro recorder, which has its own
      // keyboard grab here; the message goes on to the dialog.
      break;
    case Velum::WM_COMMAND:
      if (Velum::LOWORD(wParam) == Msg::kTrayExit) {
        Exit();
      } else if (Velum::LOWORD(wParam) == Msg::kTrayCloseBehaviour) {
        OnCloseBehaviourCommand();
      }
      break;
    case Velum::WM_DEVICECHANGE:
      OnDeviceChange();
      return 0;
    case Msg::kPayloadAction:
      if (lParam > 0) RunPayloadAction(static_cast<int>(lParam));
      return 0;
    case Msg::kRecorderKey:
      return 0;  // the macro recorder's key events (macro page)
    case Msg::kTrayNotify:
      OnTrayNotify(lParam);
      return 0;
    case Msg::kExit:
      if (lParam == Msg::kExitCode) Exit();
      return 0;
    case Msg::kKeyMenu:
    case Msg::kMacroMenu:
      // Menu choices of the custom key page and the macro list, handed to
      // their pages as notifications of the message number.
      for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
        if (MainPage* page = GetPage(position)) {
          if (page->OnMessage(msg, static_cast<unsigned>(wParam), static_cast<unsigned>(wParam), lParam)) break;
        }
      }
      return 0;
    case Msg::kApplyLanguage:
      ApplyTexts();
      break;
    case Msg::kWorkerEnable:
      EnableWindow(wParam != 0 ? 1 : 0);
      return 0;
    case Msg::kConnectionUpdate:
      OnConnectionUpdate();
      return 0;
    case Msg::kRefreshPages:
      RefreshPages();
      return 0;
    case Msg::kActivate:
      BringForward();
      return 0;
    case Msg::kTrayMenuItem:
      // The tray menu's items arrive as the commands of the message table.
      PostMessageW(Velum::WM_COMMAND, static_cast<WPARAM>(lParam), 0);
      return 0;
    case Msg::kSetClipboard: {
      auto* text = reinterpret_cast<const std::u16string*>(lParam);
      return text != nullptr && Velum::SetClipboardText(*text) ? 1 : 0;
    }
    case Msg::kSwitchProfile:
      SwitchProfile(static_cast<int32_t>(lParam));
      return 0;
    default:
      break;
  }
  LRESULT answer = MDialog::OnWindowMessage(msg, wParam, lParam);
  if (msg == Velum::WM_SHOWWINDOW || msg == Velum::WM_WINDOWPOSCHANGED) UpdateVisibility();
  if (!first_frame_noted_ && manager_.GetPaintCount() > 0) NoteFirstFrame();
  return answer;
}

void KeyboardDlg::OnDeviceChange() {
  DeviceInterfaceChange change;
  {
    std::lock_guard lock(pending_mutex_);
    if (pending_changes_.empty()) return;
    change = pending_changes_.front();
    pending_changes_.pop_front();
  }
  int command = DevicePresence::OnDeviceChange(change.event, change.device_type, change.name, catalogue_.Modes());
  if (command != DevicePresence::kNoCommand) QueueCommand(command);
}

void KeyboardDlg::BringForward() {
  ShowWindow(Velum::SW_SHOWNORMAL);
  Velum::SetForegroundWindow(hwnd_);
  Velum::UpdateWindow(hwnd_);
  Velum::BringWindowToTop(hwnd_);
}

void KeyboardDlg::OnCloseBehaviourCommand() {
  ClosePopups();
  ShowCloseWindowTip(hwnd_);
  UpdateCloseTooltip();
}

// ---------------------------------------------------------------------------
// Tray icon
// ---------------------------------------------------------------------------

void KeyboardDlg::OnTrayNotify(LPARAM mouse_message) {
  switch (static_cast<UINT>(mouse_message)) {
    case Velum::WM_LBUTTONDOWN:
    case Velum::WM_LBUTTONDBLCLK:
      Velum::SetForegroundWindow(hwnd_);
      ShowWindow(Velum::SW_SHOWNORMAL);
      Velum::UpdateWindow(hwnd_);
      Velum::BringWindowToTop(hwnd_);
      break;
    case Velum::WM_RBUTTONUP:
      ShowTrayMenu();
      break;
    default:
      break;
  }
}

// The close behaviour (text 10) and the exit (text 11).
std::vector<Velum::TrayMenuItem> KeyboardDlg::TrayMenuItems() {
  return {{Msg::kTrayCloseBehaviour, GetText(kDialogSection, 10)}, {Msg::kTrayExit, GetText(kDialogSection, 11)}};
}

// Trays that open the icon's menu themselves show these items; a choice
// arrives as the menu window's does.
void KeyboardDlg::OfferTrayMenu() {
  if (tray_shown_) Velum::SetTrayIconMenu(hwnd_, kTrayIconId, Msg::kTrayMenuItem, TrayMenuItems());
}

// The menu at the cursor (above it when the screen ends below), tracked
// until a choice or a click elsewhere; it reports with kTrayMenuItem and
// deletes itself when it closes.
void KeyboardDlg::ShowTrayMenu() {
  Velum::POINT cursor{0, 0};
  Velum::GetCursorPos(&cursor);
  auto* menu = new Velum::MenuWnd(this);
  if (menu->Create(hwnd_, cursor, Msg::kTrayMenuItem, 0, 160, Velum::kBackModeNormal) == nullptr) {
    delete menu;
    return;
  }
  for (const Velum::TrayMenuItem& item : TrayMenuItems()) menu->AddMenu(item.text, item.id);
  Velum::MONITORINFO info;
  if (Velum::GetMonitorInfo(Velum::MonitorFromPoint(cursor, Velum::MONITOR_DEFAULTTONEAREST), &info) &&
      cursor.y + menu->GetMenuHeight() > info.rcWork.bottom) {
    menu->SetWindowPos(nullptr, cursor.x, cursor.y - menu->GetMenuHeight(), 0, 0,
                       Velum::SWP_NOSIZE | Velum::SWP_NOZORDER | Velum::SWP_NOACTIVATE);
  }
  menu->ShowWindow(Velum::SW_SHOW);
  Velum::SetForegroundWindow(menu->GetSafeHwnd());
}

// ---------------------------------------------------------------------------
// Control notifications
// ---------------------------------------------------------------------------

int KeyboardDlg::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  switch (id) {
    case FrameId::kTabBar:
      if (code == Velum::kNotifyClick) {
        OnTabSelected(static_cast<int>(wParam));
        return 1;
      }
      return 0;
    case FrameId::kClose:
      if (code == Velum::kNotifyClick) CloseBehaviour();
      return 1;
    case FrameId::kMinimise:
      if (code == Velum::kNotifyClick) ShowWindow(Velum::SW_MINIMIZE);
      return 1;
    case FrameId::kWebsite:
      if (code == Velum::kNotifyClick) parts_.GetShell().Open(catalogue_.Texts().website);
      return 1;
    case FrameId::kStoreLink:
      if (code == Velum::kNotifyClick) parts_.GetShell().Open(catalogue_.Texts().store);
      return 1;
    case FrameId::kDeviceList:
      if (code == Velum::kNotifyPress) OnDeviceListPress();
      return 1;
    default:
      break;
  }
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    if (MainPage* page = GetPage(position)) {
      if (page->OnMessage(id, code, wParam, lParam)) return 1;
    }
  }
  return 0;
}

void KeyboardDlg::OnDeviceListPress() {
  ShowPages(true);
  SelectPage(Page::kCustomKey);
  if (device_list != nullptr && device_list->GetCurDeviceType() != state_.current_model) {
    QueueCommand(WorkerCommand::kSelectDevice);
  }
}

// A press outside every control drags the window.
LRESULT KeyboardDlg::OnLButtonDown(UINT, Velum::CPoint point) {
  Velum::MControl* hover = manager_.GetHoverControl();
  if (hover != nullptr && hover->IsVisible() && hover->GetRresponse() && hover->PtInRect(point)) return 0;
  ReleaseCapture();
  Velum::POINT cursor{point.x, point.y};
  ClientToScreen(&cursor);
  PostMessageW(Velum::WM_NCLBUTTONDOWN, static_cast<WPARAM>(Velum::HTCAPTION),
               Velum::MAKELPARAM(static_cast<Velum::WORD>(cursor.x), static_cast<Velum::WORD>(cursor.y)));
  return 0;
}

}  // namespace Orvane
