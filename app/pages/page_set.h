// PageSet: the main window's five pages, by tab position.
//
// It builds each page into its container (home on the window itself), lays
// them out, shows the container of the selected page, tells a page when it
// becomes the one the user sees and when it stops being it, refreshes the
// pages whose change-mask bit is set, re-texts them, and hands a page the
// window messages its description names. Notifications of a page's controls
// reach the page through its container (PageContainer). Window thread only.
#pragma once

#include <array>
#include <memory>

#include "app/main_window_state.h"
#include "app/pages/main_page.h"
#include "ui/c_rect.h"
#include "ui/host/messages.h"

namespace Velum {
class MDialog;
class MTabLayout;
}  // namespace Velum

namespace Orvane {

class PageSet {
 public:
  PageSet();
  ~PageSet();
  PageSet(const PageSet&) = delete;
  PageSet& operator=(const PageSet&) = delete;

  // Takes a page at its description's position (replacing one there).
  void Add(std::unique_ptr<MainPage> page);
  MainPage* At(int position) const;
  // The page of a tab item id; null for an unknown id.
  MainPage* ByTabId(unsigned tab_id) const;
  // The page container of a position (null for home and before Build).
  Velum::MTabLayout* Container(int position) const { return containers_[position]; }

  // Creates the containers of positions 1..4 with ids first_container_id + position - 1,
  // hidden, and builds every page.
  void Build(Velum::MDialog& window, unsigned first_container_id);
  // Places the containers on the page area and lays every page out.
  void Layout(const Velum::CRect& client, const Velum::CRect& area);

  // Which page the user sees: none while the window is not visible, the home
  // page while the pages are hidden, else the selected one. Shows that page's
  // container and hides the others, and calls OnHidden and OnShown as the
  // seen page changes.
  void Show(bool window_visible, bool pages_shown, int selected);
  // The page the user sees, -1 when none.
  int Seen() const { return seen_; }

  // Refresh of every page whose change-mask bit is in `mask`.
  void Refresh(uint32_t mask);
  void ApplyTexts();
  // Hands a window message to the page whose description names it; false
  // when no page owns it.
  bool RouteWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam, Velum::LRESULT* result);

 private:
  std::array<std::unique_ptr<MainPage>, Page::kCount> pages_;
  std::array<Velum::MTabLayout*, Page::kCount> containers_{};  // [0] stays null
  int seen_ = -1;
};

}  // namespace Orvane
