#include "app/pages/light_page.h"

#include "app/main_window_state.h"
#include "files/layout_model.h"

namespace Orvane {

namespace {

const PageDescription kDescription{
    .position = Page::kLight,
    .tab_id = 3,
    .tab_picture = u"icon\\tab_light.png",
    .tab_text = 53,
    .title_text = 53,
    .icon = u"icon\\icon_lightmode.png",
    .change_bit = kChangeLight,
};

}  // namespace

const PageDescription& LightPage::Description() const { return kDescription; }

void LightPage::Build(Velum::MDialog&, Velum::MTabLayout*) {}

void LightPage::Layout(const Velum::CRect&, const Velum::CRect&) {}

}  // namespace Orvane
