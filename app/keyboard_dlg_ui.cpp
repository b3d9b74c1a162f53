// KeyboardDlg: the frame, its places and texts.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/keyboard_dlg.h"
#include "app/settings.h"
#include "files/language_texts.h"
#include "ui/controls/battery_ctrl.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"

namespace Orvane {

using Velum::CRect;

namespace {

// Height of the caption strip: the caption picture, page title and model text end here and the tab
// column starts here.
constexpr int kCaptionBottom = 50;
constexpr int kSysButtonSize = 30;
// Distance between the left edges of neighbouring caption buttons.
constexpr int kSysButtonStep = 50;
constexpr int kSysButtonMargin = 20;  // the close button's right edge from the window's, and its top
constexpr Velum::COLORREF kBorderColour = 0x46403A;  // RGB(58, 64, 70)

// AddControl takes ownership and returns the control as its base type; the cast gives back the T
// that went in. list chooses the list it joins: backgrounds and areas go in 0, caption controls in
// 1.
template <class T>
T* Make(Velum::PaintManager& manager, unsigned list, std::unique_ptr<T> control) {
  return static_cast<T*>(manager.AddControl(std::move(control), list));
}

// The same transparency is passed for both values SetTransparent takes, along with the colour.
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
  // Labels always join list 1 with vertical alignment 4; only the horizontal alignment is a
  // parameter.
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
  // The order matters: the caption controls first, then the pages, whose containers fill pages[]
  // from kCustomKey on so BuildTabBar can attach them to their tabs, then the tab bar, then a
  // first layout.
  BuildCaption();
  pages_.Build(*this, FrameId::kFirstPage);
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) pages[position] = pages_.Container(position);
  BuildTabBar();
  UISize(client);  // the window was sized before its controls existed
}

void KeyboardDlg::BuildCaption() {
  background = MakePicture(manager_, this, 0, FrameId::kBackground, kBackgroundImage);
  background->SetShowMode(Velum::kShowModeStretch);
  tab_column = MakeArea(manager_, this, FrameId::kTabColumn, 0x000000, 75);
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

// ---------------------------------------------------------------------------
// Places
// ---------------------------------------------------------------------------

void KeyboardDlg::UISize(CRect client) {
  if (background == nullptr) return;  // sized while being created, before InitUI
  const int right = client.right;
  const int bottom = client.bottom;
  // model_text is 500 wide, centred on this column.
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

  // The caption buttons run leftwards from the close button, one step apart: with right 1000 the
  // close button spans 950 to 980, minimise 900 to 930 and website 850 to 880.
  int close_left = right - kSysButtonMargin - kSysButtonSize;
  auto sys = [&](Velum::MControl* button, int index) {
    int left = close_left - index * kSysButtonStep;
    button->SetRect(CRect(left, kSysButtonMargin, left + kSysButtonSize, kSysButtonMargin + kSysButtonSize));
  };
  sys(close_button, 0);
  sys(minimise_button, 1);
  sys(website_button, 2);
  // Battery and connection icon sit left of the website button: with website_left 850 the battery
  // spans 770 to 824 and the icon 734 to 758.
  int website_left = close_left - 2 * kSysButtonStep;
  battery->SetRect(CRect(website_left - 80, 25, website_left - 26, 45));
  connection_icon->SetRect(CRect(website_left - 116, 23, website_left - 92, 47));

  LayoutTabBar(client);  // with the page containers and every page
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

void KeyboardDlg::UpdateCloseTooltip() {
  if (close_button == nullptr) return;
  // The tooltip text depends on the exit_mode setting, so the setting is read again on every call,
  // including each time texts are applied.
  close_button->SetTooltip(GetText(kDialogSection, ReadSetting(u"exit_mode") == 2 ? 172 : 171));
}

void KeyboardDlg::ApplyTexts() {
  // The main window's tabs, tray menu, tooltips and pages take their texts again from the current
  // language, then the other open client windows are told to do the same.
  ApplyTabTexts();
  tray_.OfferMenu();
  UpdateCloseTooltip();
  if (minimise_button != nullptr) minimise_button->SetTooltip(GetText(kDialogSection, 2));
  if (website_button != nullptr) website_button->SetTooltip(GetText(kDialogSection, 5));
  pages_.ApplyTexts();
  RetextOpenWindows();
}

// The program's other windows that are open (dialogs, popups) take their
// texts again as well; those without texts of their own let it pass.
void KeyboardDlg::RetextOpenWindows() {
  std::vector<Velum::HWND> windows;
  // All matching windows are collected before any message is sent, so the window walk does not run
  // while receivers handle kApplyLanguage; the main window itself is skipped.
  for (Velum::HWND hwnd = nullptr; (hwnd = Velum::FindWindowEx(nullptr, hwnd, u"VelumClient", nullptr)) != nullptr;) {
    if (hwnd != hwnd_) windows.push_back(hwnd);
  }
  for (Velum::HWND hwnd : windows) {
    // Checked again because a window can close before its turn comes.
    if (Velum::IsWindow(hwnd)) Velum::SendMessage(hwnd, MainWindowMessage::kApplyLanguage, 0, 0);
  }
}

}  // namespace Orvane
