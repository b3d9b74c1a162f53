#include "app/pages/macro_page.h"

#include "app/main_window_messages.h"
#include "app/main_window_state.h"
#include "files/layout_model.h"

namespace Orvane {

namespace {

// The macro list menu, the recorder's key events and the key box's raw input.
constexpr Velum::UINT kMessages[] = {MainWindowMessage::kMacroMenu, MainWindowMessage::kRecorderKey,
                                      Velum::WM_INPUT};

const PageDescription kDescription{
    .position = Page::kMacro,
    .tab_id = 2,
    .tab_picture = u"icon\\tab_macro.png",
    .tab_text = 52,
    .title_text = 52,
    .icon = u"icon\\icon_macro.png",
    .change_bit = kChangeMacro,
    .messages = kMessages,
};

}  // namespace

const PageDescription& MacroPage::Description() const { return kDescription; }

void MacroPage::Build(Velum::MDialog&, Velum::MTabLayout*) {}

void MacroPage::Layout(const Velum::CRect&, const Velum::CRect&) {}

}  // namespace Orvane
