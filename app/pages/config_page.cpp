#include "app/pages/config_page.h"

#include "app/main_window_state.h"
#include "files/layout_model.h"

namespace Orvane {

namespace {

const PageDescription kDescription{
    .position = Page::kConfig,
    .tab_id = 5,
    .tab_picture = u"icon\\tab_config.png",
    .tab_text = 56,
    .title_text = 56,
    .icon = u"icon\\icon_config.png",
    .change_bit = 0,
};

}  // namespace

const PageDescription& ConfigPage::Description() const { return kDescription; }

void ConfigPage::Build(Velum::MDialog&, Velum::MTabLayout*) {}

void ConfigPage::Layout(const Velum::CRect&, const Velum::CRect&) {}

}  // namespace Orvane
