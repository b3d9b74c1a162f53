// KeyboardDlg: the tab bar, the page containers and page selection.
#include "app/keyboard_dlg.h"
#include "app/main_layout_view.h"
#include "app/main_page.h"
#include "files/language_texts.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr int kTabSize = 80;  // item width and height

// The tabs in position order: their ids, pictures and title texts.
struct TabSpec {
  unsigned id;
  const char16_t* picture;
  int text;
};
constexpr TabSpec kTabs[] = {
    {0, u"icon\\tab_home.png", 50},
    {KeyboardDlg::kCustomKeyTabId, u"icon\\tab_customkey.png", 51},
    {2, u"icon\\tab_macro.png", 52},
    {3, u"icon\\tab_light.png", 53},
    {5, u"icon\\tab_config.png", 56},
};

// The language text of a tab's title, by the tab's id.
int TitleTextOf(unsigned id) {
  switch (id) {
    case 1: return 51;
    case 2: return 52;
    case 3: return 53;
    case 4: return 55;
    case 5: return 56;
    default: return 0;
  }
}

const char16_t* PageIconOf(unsigned id) {
  switch (id) {
    case 1: return u"icon\\icon_keyboard.png";
    case 2: return u"icon\\icon_macro.png";
    case 3: return u"icon\\icon_lightmode.png";
    case 5: return u"icon\\icon_config.png";
    default: return nullptr;
  }
}

}  // namespace

void MainLayoutView::SetTabVisible(int position, bool visible) {
  if (def_.tab_bar != nullptr) def_.tab_bar->SetItemVisible(position, visible ? 1 : 0);
}

void KeyboardDlg::BuildTabBar() {
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    auto container = std::make_unique<Velum::MTabLayout>(this, FrameId::kFirstPage + position - 1, CRect(), 0);
    pages[position] = static_cast<Velum::MTabLayout*>(manager_.AddControl(std::move(container)));
  }
  auto strip = std::make_unique<Velum::MTabCtrl>(this, FrameId::kTabBar, CRect(), 0);
  tab_bar = static_cast<Velum::MTabCtrl*>(manager_.AddControl(std::move(strip)));
  tab_bar->SetTabType(Velum::TAB_VERTICAL);
  tab_bar->SetTabCtrlWidth(kTabSize);
  tab_bar->SetTabCtrlHeight(kTabSize);
  tab_bar->SetItemWidth(kTabSize, 0, 0);
  tab_bar->SetFontWidth(13);
  for (int position = 0; position < Page::kCount; ++position) {
    const TabSpec& tab = kTabs[position];
    tab_bar->InsertItem(tab.id, GetText(kDialogSection, tab.text), tab.picture, pages[position], 3, kTabSize);
  }
  tab_bar->SetSelectItem(Page::kHome);
}

// The column from (1, 60) to (79, bottom - 10), the config tab at its foot;
// the page containers from (80, 50) to (right - 1, bottom - 1).
void KeyboardDlg::LayoutTabBar(CRect client) {
  tab_bar->SetRect(CRect(1, 60, 79, client.bottom - 10));
  PlaceConfigTab();
  CRect page_area(80, 50, client.right - 1, client.bottom - 1);
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    pages[position]->SetRect(page_area);
    if (MainPage* page = GetPage(position)) page->Layout(page_area);
  }
}

// Every layout of the strip stacks the tabs from the top; the config tab is
// moved to the foot of the column after each.
void KeyboardDlg::PlaceConfigTab() {
  if (tab_bar == nullptr) return;
  Velum::TabItemInfo* config = tab_bar->GetItemInfo(Page::kConfig);
  if (config == nullptr || !config->visible) return;
  int bottom = client_.bottom;
  config->rect = CRect(1, bottom - 106, 79, bottom - 36);
  tab_bar->UpdateControl(1);
}

void KeyboardDlg::SetTabVisible(int position, bool visible) {
  layout_view_.SetTabVisible(position, visible);
  PlaceConfigTab();
}

void KeyboardDlg::SelectPage(int position) {
  if (tab_bar == nullptr) return;
  tab_bar->SetSelectItem(position);  // its code 2 comes back through OnMessage
  OnTabSelected(position);
}

// By the selected tab's id: home hides the tab bar and the page area and
// clears the page title and icon, so that the home page shows alone; the
// others show their page with its title and icon.
void KeyboardDlg::OnTabSelected(int position) {
  unsigned id = tab_bar->GetItemID(position);
  if (id == 0xFFFFFFFFu) return;
  state_.current_page = position;
  Wake();  // the light page may want colour frames
  if (id == 0) {
    ShowPages(false);
    ClearPageTitle();
    return;
  }
  ShowPages(true);
  ShowPageTitle(id);
}

void KeyboardDlg::ShowPageTitle(unsigned tab_id) {
  page_title->SetTitle(GetText(kDialogSection, TitleTextOf(tab_id)));
  if (const char16_t* icon = PageIconOf(tab_id)) {
    page_icon->SetImage(icon, 1);
    page_icon->SetVisible(1);
  }
}

void KeyboardDlg::ShowPages(bool show) {
  if (tab_bar == nullptr) return;
  tab_bar->SetVisible(show ? 1 : 0);
  int selected = tab_bar->GetSelectItem();
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    pages[position]->SetVisible(show && position == selected ? 1 : 0);
  }
  // The home page lies under the page area, which draws nothing of its own.
  for (Velum::MControl* home : std::initializer_list<Velum::MControl*>{status_text, device_list, information_text,
                                                                       version_text, store_link}) {
    if (home != nullptr) home->SetVisible(show ? 0 : 1);
  }
  if (device_area != nullptr && show) device_area->SetVisible(0);
  if (device_area != nullptr && !show && device_area_shown_) device_area->SetVisible(1);
}

void KeyboardDlg::ClearPageTitle() {
  page_title->SetTitle(u"");
  page_icon->SetVisible(0);
}

void KeyboardDlg::ApplyTabTexts() {
  if (tab_bar == nullptr) return;
  for (int position = 0; position < tab_bar->GetItemCount(); ++position) {
    unsigned id = tab_bar->GetItemID(position);
    tab_bar->SetItemText(position, GetText(kDialogSection, id == 0 ? 50 : TitleTextOf(id)));
  }
  unsigned current = tab_bar->GetItemID(tab_bar->GetSelectItem());
  page_title->SetTitle(current == 0 || current == 0xFFFFFFFFu ? u"" : GetText(kDialogSection, TitleTextOf(current)));
  tab_bar->UpdateControl(1);
}

}  // namespace Orvane
