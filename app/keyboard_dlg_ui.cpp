// KeyboardDlg: the frame and the home page, their places, texts and the
// window's part of the connection update.
#include <algorithm>
#include <memory>

#include "app/connection_plan.h"
#include "app/keyboard_dlg.h"
#include "app/main_page.h"
#include "app/settings.h"
#include "files/language_texts.h"
#include "ui/controls/battery_ctrl.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr int kCaptionBottom = 50;
constexpr int kSysButtonSize = 30;
constexpr int kSysButtonStep = 50;
constexpr int kSysButtonMargin = 20;  // the close button's right edge from the window's, and its top
constexpr Velum::COLORREF kBorderColour = 0x46403A;  // RGB(58, 64, 70)
constexpr uint32_t kGreyText = 0xFF969696;

template <class T>
T* Make(Velum::PaintManager& manager, unsigned list, std::unique_ptr<T> control) {
  return static_cast<T*>(manager.AddControl(std::move(control), list));
}

Velum::CArea* MakeArea(Velum::PaintManager& manager, Velum::MObject* parent, unsigned id, Velum::COLORREF colour,
                       int transparency) {
  auto* area = Make(manager, 0, std::make_unique<Velum::CArea>(parent, id, CRect()));
  area->SetTransparent(transparency, transparency, colour);
  return area;
}

Velum::MPicture* MakePicture(Velum::PaintManager& manager, Velum::MObject* parent, unsigned list, unsigned id,
                             const std::u16string& file) {
  auto* picture = Make(manager, list, std::make_unique<Velum::MPicture>(parent, id, CRect()));
  picture->SetImage(file, 1);
  picture->SetRresponse(0);
  return picture;
}

Velum::MText* MakeText(Velum::PaintManager& manager, Velum::MObject* parent, unsigned id, const std::u16string& text,
                       int size, uint32_t colour, unsigned h_align) {
  auto* label = Make(manager, 1, std::make_unique<Velum::MText>(parent, id, CRect(), text));
  label->SetFontWidth(size);
  label->SetTextColor(colour);
  label->SetAlignment(h_align, 4);
  label->SetRresponse(0);
  return label;
}

Velum::CImageButton* MakeSysButton(Velum::PaintManager& manager, Velum::MObject* parent, unsigned id,
                                   const std::u16string& image, const std::u16string& tooltip) {
  auto* button = Make(manager, 1, std::make_unique<Velum::CImageButton>(parent, id, CRect(), u""));
  button->SetImage(image, 4);
  button->SetTooltip(tooltip);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void KeyboardDlg::InitUI(CRect client) {
  BuildCaption(client);
  BuildHomePage();
  BuildTabBar();
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    if (MainPage* page = GetPage(position)) page->Build(pages[position]);
  }
  UISize(client);  // the window was sized before its controls existed
}

void KeyboardDlg::BuildCaption(CRect) {
  background = MakePicture(manager_, this, 0, FrameId::kBackground, kBackgroundImage);
  background->SetShowMode(Velum::kShowModeStretch);
  tab_column = MakeArea(manager_, this, FrameId::kTabColumn, 0x000000, 75);
  device_area = MakeArea(manager_, this, FrameId::kDeviceArea, 0x2A2018, 60);
  device_area->SetVisible(0);
  border_top = MakeArea(manager_, this, FrameId::kBorderTop, kBorderColour, 0);
  border_left = MakeArea(manager_, this, FrameId::kBorderLeft, kBorderColour, 0);
  border_right = MakeArea(manager_, this, FrameId::kBorderRight, kBorderColour, 0);
  border_bottom = MakeArea(manager_, this, FrameId::kBorderBottom, kBorderColour, 0);
  caption = MakePicture(manager_, this, 0, FrameId::kCaption, u"pic_caption.png");

  logo = MakePicture(manager_, this, 1, FrameId::kLogo, u"logo\\logo.png");
  page_icon = MakePicture(manager_, this, 1, FrameId::kPageIcon, u"logo\\logo.png");
  page_icon->SetAlignment(1, 4);
  model_text = MakeText(manager_, this, FrameId::kModelText, u"Brindle  T880-RGB  GAMING  KEYBOARD", 13,
                        0xFFFFFFFF, 1);
  page_title = MakeText(manager_, this, FrameId::kPageTitle, u"", 22, 0xFFFFFFFF, 0);

  battery = Make(manager_, 1, std::make_unique<Velum::BatteryCtrl>(this, FrameId::kBattery, CRect()));
  battery->SetImage(u"icon\\icon_battery_bkg.png", 1);
  battery->SetBatteryIcon(u"icon\\icon_batteryvalue.png", u"icon\\icon_charge.png");
  battery->SetTextColor(0xFFFFFFFF);
  battery->SetRresponse(0);
  connection_icon = MakePicture(manager_, this, 1, FrameId::kConnectionIcon, u"icon\\mode_usb.png");

  close_button = MakeSysButton(manager_, this, FrameId::kClose, u"main_sysbtn_close.png", u"");
  UpdateCloseTooltip();
  minimise_button =
      MakeSysButton(manager_, this, FrameId::kMinimise, u"main_sysbtn_min.png", GetText(kDialogSection, 2));
  website_button =
      MakeSysButton(manager_, this, FrameId::kWebsite, u"main_sysbtn_website.png", GetText(kDialogSection, 5));
}

void KeyboardDlg::BuildHomePage() {
  status_text = MakeText(manager_, this, FrameId::kStatusText, GetText(kDialogSection, 60), 20, 0xFFFF0000, 1);

  device_list = Make(manager_, 1, std::make_unique<Velum::CDeviceCtrl>(this, FrameId::kDeviceList, CRect()));
  device_list->SetImage(u"img_device_state.png", 2);
  device_list->SetFontWidth(13);
  device_list->SetTextColor(0xFFFFFFFF);

  version_text = MakeText(manager_, this, FrameId::kVersionText, u"", 13, kGreyText, 1);
  information_text = MakeText(manager_, this, FrameId::kInformationText, u"", 13, kGreyText, 1);

  store_link = Make(manager_, 1, std::make_unique<Velum::CTextButton>(this, FrameId::kStoreLink, CRect(), u""));
  store_link->SetFontWidth(13);
  store_link->SetAlignment(1, 4);
  store_link->SetTextButtonColor(0xFF5AA0DC, 0xFF8CC8FF, 0xFF3C78B4, kGreyText);
}

// ---------------------------------------------------------------------------
// Places
// ---------------------------------------------------------------------------

void KeyboardDlg::UISize(CRect client) {
  if (background == nullptr) return;  // sized while being created, before InitUI
  const int right = client.right;
  const int bottom = client.bottom;
  const int middle = right / 2;

  background->SetRect(CRect(0, 0, right, bottom));
  border_top->SetRect(CRect(0, 0, right, 1));
  border_left->SetRect(CRect(0, 0, 1, bottom));
  border_right->SetRect(CRect(right - 1, 0, right, bottom));
  border_bottom->SetRect(CRect(0, bottom - 1, right, bottom));
  caption->SetRect(CRect(1, 1, right - 1, kCaptionBottom));
  tab_column->SetRect(CRect(1, kCaptionBottom, 80, bottom - 1));

  logo->SetRect(CRect(20, 9, 170, 41));
  page_icon->SetRect(CRect(196, 11, 224, 39));
  page_title->SetRect(CRect(232, 1, 480, kCaptionBottom));
  model_text->SetRect(CRect(middle - 250, 1, middle + 250, kCaptionBottom));

  int close_left = right - kSysButtonMargin - kSysButtonSize;
  auto sys = [&](Velum::MControl* button, int index) {
    int left = close_left - index * kSysButtonStep;
    button->SetRect(CRect(left, kSysButtonMargin, left + kSysButtonSize, kSysButtonMargin + kSysButtonSize));
  };
  sys(close_button, 0);
  sys(minimise_button, 1);
  sys(website_button, 2);
  int website_left = close_left - 2 * kSysButtonStep;
  battery->SetRect(CRect(website_left - 80, 25, website_left - 26, 45));
  connection_icon->SetRect(CRect(website_left - 116, 23, website_left - 92, 47));

  // The home page: the status, the device list on its area, the store link
  // and the version and information lines at the foot.
  status_text->SetRect(CRect(1, 110, right - 1, 150));
  device_area->SetRect(CRect(middle - 320, 180, middle + 320, 440));
  device_list->SetRect(CRect(middle - 300, 196, middle + 300, 424));
  store_link->SetRect(CRect(middle - 250, 456, middle + 250, 482));
  information_text->SetRect(CRect(1, bottom - 78, right - 1, bottom - 56));
  version_text->SetRect(CRect(1, bottom - 52, right - 1, bottom - 30));

  LayoutTabBar(client);  // with the page containers
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

void KeyboardDlg::SetStatusText(int text_id) {
  status_text_id_ = text_id;
  if (status_text != nullptr) status_text->SetTitle(GetText(kDialogSection, text_id));
}

void KeyboardDlg::UpdateCloseTooltip() {
  if (close_button == nullptr) return;
  close_button->SetTooltip(GetText(kDialogSection, ReadSetting(u"exit_mode") == 2 ? 172 : 171));
}

void KeyboardDlg::ApplyTexts() {
  ApplyTabTexts();
  OfferTrayMenu();
  UpdateCloseTooltip();
  if (minimise_button != nullptr) minimise_button->SetTooltip(GetText(kDialogSection, 2));
  if (website_button != nullptr) website_button->SetTooltip(GetText(kDialogSection, 5));
  SetStatusText(status_text_id_);
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    if (MainPage* page = GetPage(position)) page->ApplyTexts();
  }
}

// ---------------------------------------------------------------------------
// The connection update (after every rescan)
// ---------------------------------------------------------------------------

void KeyboardDlg::OnConnectionUpdate() {
  RescanResult result;
  {
    std::lock_guard lock(pending_mutex_);
    if (pending_updates_.empty()) return;
    result = std::move(pending_updates_.front());
    pending_updates_.pop_front();
  }
  catalogue_.MarkConnected(result.connected);
  bool any_connected = std::find(result.connected.begin(), result.connected.end(), true) != result.connected.end();
  if (device_list != nullptr) {
    device_list->ResetAllState();
    const auto& modes = catalogue_.Modes();
    for (size_t i = 0; i < modes.size() && i < result.connected.size(); ++i) {
      if (result.connected[i]) device_list->SetDeviceState(modes[i].device_type, 1);
    }
  }
  ClosePopups();

  ConnectionPlan plan =
      PlanConnectionUpdate(result.present, any_connected, result.connection_mode, state_.current_model);
  SetStatusText(plan.status_text);
  if (plan.all_tabs_visible) {
    for (int position = Page::kCustomKey; position < Page::kCount; ++position) SetTabVisible(position, true);
  }
  if (plan.visibility_tab >= 0) SelectPage(plan.visibility_tab);
  if (plan.wide_change_mask) {
    catalogue_.Layout().change_mask = kConnectedChangeMask;
    state_.PublishLayout(catalogue_.Layout());
  }
  if (plan.show_device_area && device_area != nullptr) {
    device_area_shown_ = true;
    device_area->SetVisible(CurrentPage() == Page::kHome ? 1 : 0);
  }

  if (plan.show_pages) {
    ShowPages(true);
    ShowPageTitle(kCustomKeyTabId);
    if (plan.select_tab >= 0) SelectPage(plan.select_tab);
  } else {
    SelectPage(Page::kHome);
  }
}

// Rescans close what they may have made stale: the close prompt, the key
// dialog, the wait dialog and menus are closed, a message box is cancelled,
// the key tip and combo drop-downs are hidden.
void KeyboardDlg::ClosePopups() {
  struct Popup {
    const char16_t* title;
    bool close;
    Velum::WPARAM result;
  };
  static constexpr Popup kPopups[] = {
      {u"CloseWindowTipDlg", true, 0}, {u"CustomKeyDlg", true, 0},       {u"WaitDlg", true, 0},
      {u"Menu Window", true, 0},       {u"MessageBox", true, 2},         {u"KeyboardTip Window", false, 0},
      {u"ComboWnd", false, 0},
  };
  for (const Popup& popup : kPopups) {
    Velum::HWND hwnd = nullptr;
    while ((hwnd = Velum::FindWindowEx(nullptr, hwnd, nullptr, popup.title)) != nullptr) {
      if (popup.close) {
        Velum::PostMessage(hwnd, Velum::WM_CLOSE, popup.result, 0);
      } else {
        Velum::ShowWindow(hwnd, Velum::SW_HIDE);
      }
    }
  }
}

}  // namespace Orvane
