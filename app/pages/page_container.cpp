/*
 * Lets the page answer each notification of the container's controls first; only what the page
 * leaves, a zero return, reaches the tab layout's own handling.
 */
#include "app/pages/page_container.h"

#include "app/pages/main_page.h"

namespace Orvane {

PageContainer::PageContainer(Velum::MObject* parent, unsigned id, MainPage& page)
    : Velum::MTabLayout(parent, id, Velum::CRect(), 0), page_(page) {}

int PageContainer::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  if (page_.OnMessage(id, code, wParam, lParam) != 0) return 1;
  return MTabLayout::OnMessage(id, code, wParam, lParam);
}

}  // namespace Orvane
