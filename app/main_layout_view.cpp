/*
 * Carries out the layout loader's LayoutView calls on the main window's controls. Home page calls
 * go through Home, which casts the page at Page::kHome to HomePage. Keyboard view calls go through
 * View, which maps a slot to its page's tab position and asks that page for its KeyboardView. Each
 * call checks every pointer on its way and does nothing when a page or control is null.
 */
#include "app/main_layout_view.h"

#include "app/keyboard_def.h"
#include "app/main_window_state.h"
#include "app/pages/home_page.h"
#include "app/pages/page_set.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_text.h"

namespace Orvane {

Velum::KeyboardCtrl* MainLayoutView::View(KeyboardViewSlot slot) const {
  // Any slot other than CustomKey and Light falls to the config page.
  int position = slot == KeyboardViewSlot::CustomKey ? Page::kCustomKey
                 : slot == KeyboardViewSlot::Light   ? Page::kLight
                                                     : Page::kConfig;
  MainPage* page = pages_.At(position);
  // A page without a keyboard view gives null through MainPage's default KeyboardView, so every
  // per-slot call below becomes a no-op for it.
  return page != nullptr ? page->KeyboardView() : nullptr;
}

// May be null; every caller checks it, and the control it asks for, before use.
HomePage* MainLayoutView::Home() const { return static_cast<HomePage*>(pages_.At(Page::kHome)); }

void MainLayoutView::AddDevice(const std::u16string& name, int32_t first_id, int32_t second_id, int32_t device_type,
                               bool listed) {
  HomePage* home = Home();
  if (home != nullptr && home->DeviceList() != nullptr) {
    home->DeviceList()->AddDevice(name, first_id, second_id, device_type, listed);
  }
}

void MainLayoutView::ShowSoftwareVersion(const std::u16string& text) {
  HomePage* home = Home();
  if (home != nullptr && home->VersionText() != nullptr) home->VersionText()->SetTitle(text);
}

void MainLayoutView::ShowCopyright(const std::u16string& text) {
  HomePage* home = Home();
  if (home != nullptr && home->InformationText() != nullptr) home->InformationText()->SetTitle(text);
}

void MainLayoutView::SetTabVisible(int position, bool visible) {
  // The tab bar takes visibility as 1 or 0, not as a bool.
  if (def_.tab_bar != nullptr) def_.tab_bar->SetItemVisible(position, visible ? 1 : 0);
}

void MainLayoutView::SetFirmwareButtonVisible(bool visible) {
  // Only the config page overrides SetFirmwareButtonVisible, so the call goes to that page alone.
  if (MainPage* config = pages_.At(Page::kConfig)) config->SetFirmwareButtonVisible(visible);
}

void MainLayoutView::ClearKeys(KeyboardViewSlot slot) {
  if (Velum::KeyboardCtrl* view = View(slot)) view->ClearItem();
}

void MainLayoutView::SetViewRect(KeyboardViewSlot slot, const Velum::CRect& rect) {
  if (Velum::KeyboardCtrl* view = View(slot)) view->SetRect(rect);
}

void MainLayoutView::SetKeyboardImage(KeyboardViewSlot slot, const std::u16string& file) {
  if (Velum::KeyboardCtrl* view = View(slot)) view->SetKeyboardImage(file);
}

void MainLayoutView::SetWidthAndHeight(KeyboardViewSlot slot, int32_t width, int32_t height) {
  if (Velum::KeyboardCtrl* view = View(slot)) view->SetWidthAndHeight(width, height);
}

void MainLayoutView::AddKeyItem(KeyboardViewSlot slot, const std::u16string& name, const std::u16string& label,
                                uint32_t code, const Velum::CRect& rect, const std::u16string& image) {
  if (Velum::KeyboardCtrl* view = View(slot)) view->AddKeyItem(name, label, code, rect, image);
}

}  // namespace Orvane
