/*
 * Adds and removes the main window's notification-area icon and supplies its menu. Add fills one
 * NOTIFYICONDATA record that Delete reuses, and the loaded icon is kept until destruction.
 * MenuItems is the single list from which both the tray's own menu (OfferMenu) and the program's
 * popup (ShowMenu) are built. OfferMenu acts only while the icon is shown, so Add and
 * SetSimulatorEntry call it again.
 */
#include "app/tray_icon.h"

#include <algorithm>
#include <iterator>

#include "app/main_window_messages.h"
#include "app/program_icon.h"
#include "files/language_texts.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/manager.h"
#include "ui/menu_wnd.h"

namespace Orvane {

TrayIcon::~TrayIcon() {
  Delete();
  if (icon_ != nullptr) Velum::DestroyIcon(icon_);
}

// A function-local static: the file is read and the largest picture chosen on the first call only,
// and that result is kept for the process.
const std::vector<uint8_t>& TrayIcon::IconImage() {
  static const std::vector<uint8_t> image =
      LargestIconImage(ReadFileBytes(Velum::Manager::GetSkinFolder() + u"Orvane.ico"));
  return image;
}

bool TrayIcon::Add(Velum::HWND window) {
  // The icon is kept across Add calls, so adding again after Delete does not load it again.
  if (icon_ == nullptr) icon_ = Velum::LoadIconFromFile(Velum::Manager::GetSkinFolder() + u"Orvane.ico");
  if (icon_ == nullptr) {
    // The system's decoder does not read PNG-compressed icons.
    const std::vector<uint8_t>& image = IconImage();
    // Decodes the largest picture itself and makes an icon from its surface; if this fails too,
    // icon_ stays null and the next Add tries again.
    if (auto picture = Velum::Image::FromMemory(image.data(), image.size())) {
      icon_ = Velum::CreateIconFromSurface(picture->Surface());
    }
  }
  const std::u16string& name = Velum::Manager::GetDeviceName();
  record_ = Velum::NOTIFYICONDATA{};
  record_.hWnd = window;
  record_.uID = kId;
  record_.uFlags = Velum::NIF_MESSAGE | Velum::NIF_ICON | Velum::NIF_TIP;
  record_.uCallbackMessage = MainWindowMessage::kTrayNotify;
  record_.hIcon = icon_;
  // Leaves room for the terminator, so a name longer than the tip field is cut rather than written
  // past it.
  size_t length = std::min<size_t>(name.size(), std::size(record_.szTip) - 1);
  std::copy_n(name.begin(), length, record_.szTip);
  record_.szTip[length] = u'\0';
  // shown_ follows the system's answer, so Delete and OfferMenu do nothing after a refused add.
  shown_ = Velum::Shell_NotifyIcon(Velum::NIM_ADD, &record_) != 0;
  OfferMenu();
  return shown_;
}

void TrayIcon::Delete() {
  if (!shown_) return;
  Velum::Shell_NotifyIcon(Velum::NIM_DELETE, &record_);
  shown_ = false;
}

std::vector<Velum::TrayMenuItem> TrayIcon::MenuItems() const {
  std::vector<Velum::TrayMenuItem> items;
  if (simulator_entry_) items.push_back({MainWindowMessage::kTraySimulator, GetText(kDialogSection, 1600)});
  items.push_back({MainWindowMessage::kTrayCloseBehaviour, GetText(kDialogSection, 10)});
  items.push_back({MainWindowMessage::kTrayExit, GetText(kDialogSection, 11)});
  return items;
}

void TrayIcon::SetSimulatorEntry(bool shown) {
  simulator_entry_ = shown;
  OfferMenu();
}

void TrayIcon::OfferMenu() {
  if (shown_) Velum::SetTrayIconMenu(record_.hWnd, kId, MainWindowMessage::kTrayMenuItem, MenuItems());
}

bool TrayIcon::OnScreen() const { return shown_ && Velum::IsTrayIconShown(record_.hWnd, record_.uID); }

void TrayIcon::ShowMenu(Velum::MObject* owner, Velum::HWND window) {
  Velum::POINT cursor{0, 0};
  Velum::GetCursorPos(&cursor);
  auto* menu = new Velum::MenuWnd(owner);
  // Deleted here only when creation fails; once created, the menu deletes itself when it closes.
  if (menu->Create(window, cursor, MainWindowMessage::kTrayMenuItem, 0, 160, Velum::kBackModeNormal) == nullptr) {
    delete menu;
    return;
  }
  for (const Velum::TrayMenuItem& item : MenuItems()) menu->AddMenu(item.text, item.id);
  Velum::MONITORINFO info;
  // When the menu would run past the bottom of the monitor's work area, it is moved up to end at
  // the cursor instead of starting there.
  if (Velum::GetMonitorInfo(Velum::MonitorFromPoint(cursor, Velum::MONITOR_DEFAULTTONEAREST), &info) &&
      cursor.y + menu->GetMenuHeight() > info.rcWork.bottom) {
    menu->SetWindowPos(nullptr, cursor.x, cursor.y - menu->GetMenuHeight(), 0, 0,
                       Velum::SWP_NOSIZE | Velum::SWP_NOZORDER | Velum::SWP_NOACTIVATE);
  }
  menu->ShowWindow(Velum::SW_SHOW);
  Velum::SetForegroundWindow(menu->GetSafeHwnd());
}

}  // namespace Orvane
