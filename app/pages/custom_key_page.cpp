#include "app/pages/custom_key_page.h"

#include "app/main_window_messages.h"
#include "app/main_window_state.h"
#include "files/layout_model.h"

namespace Orvane {

namespace {

// The key menu reports its choice with this message.
constexpr Velum::UINT kMessages[] = {MainWindowMessage::kKeyMenu};

const PageDescription kDescription{
    .position = Page::kCustomKey,
    .tab_id = 1,
    .tab_picture = u"icon\\tab_customkey.png",
    .tab_text = 51,
    .title_text = 51,
    .icon = u"icon\\icon_keyboard.png",
    .change_bit = kChangeCustomKey,
    .messages = kMessages,
};

}  // namespace

const PageDescription& CustomKeyPage::Description() const { return kDescription; }

void CustomKeyPage::Build(Velum::MDialog&, Velum::MTabLayout*) {}

void CustomKeyPage::Layout(const Velum::CRect&, const Velum::CRect&) {}

}  // namespace Orvane
