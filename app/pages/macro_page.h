// MacroPage: record, edit, name and play macros.
//
// Its controls come with the page's own work; until then it is an empty page
// with its tab, title and icon. Window thread only.
#pragma once

#include "app/pages/main_page.h"

namespace Orvane {

class PageHost;

class MacroPage final : public MainPage {
 public:
  explicit MacroPage(PageHost& host) : host_(host) {}

  const PageDescription& Description() const override;
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override;
  void Layout(const Velum::CRect& client, const Velum::CRect& area) override;

 private:
  [[maybe_unused]] PageHost& host_;
};

}  // namespace Orvane
