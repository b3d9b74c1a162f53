// PageContainer: a tab's page container that hands the notifications of its
// controls to its page first; what the page leaves goes on to the window.
// Window thread only.
#pragma once

#include "ui/controls/m_tab_layout.h"

namespace Orvane {

class MainPage;

class PageContainer final : public Velum::MTabLayout {
 public:
  PageContainer(Velum::MObject* parent, unsigned id, MainPage& page);

  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;

 private:
  MainPage& page_;
};

}  // namespace Orvane
