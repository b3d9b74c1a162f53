/*
 * Holds the pages by tab position and drives each present page in position order. Build builds
 * home on the window without a container, makes a container on the window for each later position,
 * and builds those pages only once every container exists. Show keeps the page the user sees in
 * seen_, so OnHidden and OnShown run only when that changes; Refresh, ApplyTexts and
 * RouteWindowMessage fan out over the present pages.
 */
#include "app/pages/page_set.h"

#include <algorithm>
#include <utility>

#include "app/pages/page_container.h"
#include "ui/m_dialog.h"

namespace Orvane {

PageSet::PageSet() = default;
PageSet::~PageSet() = default;

void PageSet::Add(std::unique_ptr<MainPage> page) {
  int position = page->Description().position;
  // A position outside 0..kCount-1 drops the page, which is then destroyed; an in-range one
  // replaces any page already there.
  if (position >= 0 && position < Page::kCount) pages_[position] = std::move(page);
}

MainPage* PageSet::At(int position) const {
  return position >= 0 && position < Page::kCount ? pages_[position].get() : nullptr;
}

MainPage* PageSet::ByTabId(unsigned tab_id) const {
  for (const auto& page : pages_) {
    if (page && page->Description().tab_id == tab_id) return page.get();
  }
  return nullptr;
}

// The home page first: it lies on the window, under the page containers.
void PageSet::Build(Velum::MDialog& window, unsigned first_container_id) {
  if (pages_[Page::kHome]) pages_[Page::kHome]->Build(window, nullptr);
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    if (!pages_[position]) continue;
    // Ids count from first_container_id at position 1, e.g. with 500, position 1 gets 500 and
    // position 3 gets 502.
    auto container = std::make_unique<PageContainer>(&window, first_container_id + position - 1, *pages_[position]);
    containers_[position] =
        static_cast<Velum::MTabLayout*>(window.GetPaintManager().AddControl(std::move(container)));
  }
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    if (pages_[position]) pages_[position]->Build(window, containers_[position]);
  }
}

void PageSet::Layout(const Velum::CRect& client, const Velum::CRect& area) {
  for (int position = 0; position < Page::kCount; ++position) {
    if (containers_[position] != nullptr) containers_[position]->SetRect(area);
    if (pages_[position]) pages_[position]->Layout(client, area);
  }
}

void PageSet::Show(bool window_visible, bool pages_shown, int selected) {
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    if (containers_[position] != nullptr) containers_[position]->SetVisible(pages_shown && position == selected ? 1 : 0);
  }
  // A visible window with the pages hidden gives kHome whatever is selected; a hidden window gives
  // -1, for which At returns null, so no page is told it is shown.
  int seen = !window_visible ? -1 : pages_shown ? selected : Page::kHome;
  if (seen == seen_) return;
  int was = std::exchange(seen_, seen);
  if (MainPage* old = At(was)) old->OnHidden();
  if (MainPage* now = At(seen)) now->OnShown();
}

void PageSet::Refresh(uint32_t mask) {
  for (const auto& page : pages_) {
    if (page && (page->Description().change_bit & mask) != 0) page->Refresh();
  }
}

void PageSet::ApplyTexts() {
  for (const auto& page : pages_) {
    if (page) page->ApplyTexts();
  }
}

bool PageSet::RouteWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam,
                                 Velum::LRESULT* result) {
  for (const auto& page : pages_) {
    if (!page) continue;
    const auto& owned = page->Description().messages;
    // The first page in position order whose list names the message takes it; later pages never
    // see it.
    if (std::find(owned.begin(), owned.end(), msg) == owned.end()) continue;
    Velum::LRESULT answer = page->OnWindowMessage(msg, wParam, lParam);
    if (result != nullptr) *result = answer;
    return true;
  }
  return false;
}

}  // namespace Orvane
