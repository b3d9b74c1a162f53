// KeyboardDlg: the tab bar, the page containers and page selection.
#include "app/keyboard_dlg.h"
#include "app/music_lighting.h"
#include "app/pages/home_page.h"
#include "files/language_texts.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr int kTabSize = 80;  // item width and height
constexpr unsigned kNoItem = 0xFFFFFFFFu;

}  // namespace

// Every page's tab, in position order, from its description.
void KeyboardDlg::BuildTabBar() {
  auto strip = std::make_unique<Velum::MTabCtrl>(this, FrameId::kTabBar, CRect(), 0);
  tab_bar = static_cast<Velum::MTabCtrl*>(manager_.AddControl(std::move(strip)));
  tab_bar->SetTabType(Velum::TAB_VERTICAL);
  tab_bar->SetTabCtrlWidth(kTabSize);
  tab_bar->SetTabCtrlHeight(kTabSize);
  tab_bar->SetItemWidth(kTabSize, 0, 0);
  tab_bar->SetFontWidth(13);
  for (int position = 0; position < Page::kCount; ++position) {
    const PageDescription& page = pages_.At(position)->Description();
    tab_bar->InsertItem(page.tab_id, GetText(kDialogSection, page.tab_text), page.tab_picture, pages[position], 3,
                        kTabSize);
  }
  tab_bar->SetSelectItem(Page::kHome);
}

// The column from (1, 60) to (79, bottom - 10), the config tab at its foot;
// the page containers from (80, 50) to (right - 1, bottom - 1).
void KeyboardDlg::LayoutTabBar(CRect client) {
  tab_bar->SetRect(CRect(1, 60, 79, client.bottom - 10));
  PlaceConfigTab();
  pages_.Layout(client, CRect(80, 50, client.right - 1, client.bottom - 1));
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

void KeyboardDlg::ShowAllTabs() {
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) SetTabVisible(position, true);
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
  if (tab_bar->GetItemID(position) == kNoItem) return;
  state_.current_page = position;
  Wake();  // the light page may want colour frames
  if (position == Page::kHome) {
    ShowPages(false);
    ClearPageTitle();
    return;
  }
  ShowPages(true);
  ShowPageTitle(position);
}

void KeyboardDlg::ShowPageTitle(int position) {
  MainPage* page = pages_.At(position);
  if (page == nullptr) return;
  const PageDescription& description = page->Description();
  page_title->SetTitle(description.title_text != 0 ? GetText(kDialogSection, description.title_text) : u"");
  if (description.icon != nullptr) {
    page_icon->SetImage(description.icon, 1);
    page_icon->SetVisible(1);
  }
}

void KeyboardDlg::ShowPages(bool show) {
  if (tab_bar == nullptr) return;
  pages_shown_ = show;
  tab_bar->SetVisible(show ? 1 : 0);
  // The home page lies under the page area, which draws nothing of its own.
  home_->ShowControls(!show);
  UpdateSeenPage();
}

void KeyboardDlg::UpdateSeenPage() {
  if (tab_bar == nullptr) return;
  pages_.Show(state_.window_visible, pages_shown_, tab_bar->GetSelectItem());
  music_->SetLightPageSeen(pages_.Seen() == Page::kLight);
}

void KeyboardDlg::ClearPageTitle() {
  page_title->SetTitle(u"");
  page_icon->SetVisible(0);
}

void KeyboardDlg::ApplyTabTexts() {
  if (tab_bar == nullptr) return;
  for (int position = 0; position < tab_bar->GetItemCount(); ++position) {
    if (MainPage* page = pages_.At(position)) {
      tab_bar->SetItemText(position, GetText(kDialogSection, page->Description().tab_text));
    }
  }
  int current = tab_bar->GetSelectItem();
  MainPage* page = pages_shown_ ? pages_.At(current) : nullptr;
  int title = page != nullptr ? page->Description().title_text : 0;
  page_title->SetTitle(title != 0 ? GetText(kDialogSection, title) : u"");
  tab_bar->UpdateControl(1);
}

}  // namespace Orvane
