// The custom key page's actions: select a key, choose its function (the store
// write and the intercept table rebuild included), switch profile; and
// switching page with the tab bar.
#include <cstdio>

#include "app/keyboard_dlg.h"
#include "app/main_window_state.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/custom_key_support.h"
#include "bench/ui_latency/ui_latency.h"
#include "store/key_assignment_store.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_tab_layout.h"

namespace {

using Orvane::CustomKeyPage;
using UiLatency::Session;
namespace Page = Orvane::Page;

// kKeyA and kKeyS are the keys clicked on the keyboard view. kKeyA is also the key whose function
// is chosen, and kKeyB and kKeyC are the picker items it alternates between.
constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6, kKeyS = 22;

// The cast requires the page at kCustomKey to be a CustomKeyPage.
CustomKeyPage& Keys(Session& s) { return *static_cast<CustomKeyPage*>(s.Page(Page::kCustomKey)); }

// Used as a prepare step: true only when the window settled and the custom key page really became
// current.
bool ShowCustomKeyPage(Session& s) {
  s.Window().SelectPage(Page::kCustomKey);
  return s.Settle() && s.Window().CurrentPage() == Page::kCustomKey;
}

// Samples alternate between two keys, items, rows or tabs, so that each one
// changes what the window shows.
int Either(int sample, int even, int odd) { return sample % 2 == 0 ? even : odd; }

// The point is 80 px in from the list's left edge, at the vertical middle of the row. For example,
// row 1 with a row height of h lies at top + 1.5 h.
Velum::CPoint RowCentre(Session& s, int row) {
  Velum::CRect r = Keys(s).Profiles().List()->GetRect();
  return {r.left + 80, r.top + row * Velum::DListBox::kRowHeight + Velum::DListBox::kRowHeight / 2};
}

// With no tab at that position, the click goes to kNowhere and the sample then times out unshown.
Velum::CPoint TabCentre(Session& s, int position) {
  Velum::TabItemInfo* item = s.Window().tab_bar->GetItemInfo(position);
  return item != nullptr ? item->rect.CenterPoint() : OrvaneTest::kNowhere;
}

[[maybe_unused]] const bool kRegistered = UiLatency::RegisterActions({
    {.name = "custom key: select a key",
     .prepare = ShowCustomKeyPage,
     .inject = [](Session& s, int i) { s.Click(OrvaneTest::KeyCentre(*Keys(s).KeyboardView(), Either(i, kKeyA, kKeyS))); },
     .shown =
         [](Session& s, int i) {
           // Even samples select kKeyA and odd ones kKeyS. Both the page's current key and the
           // view's highlighted item must agree before the frame counts.
           const int code = Either(i, kKeyA, kKeyS);
           return Keys(s).CurrentKey() == code &&
                  Keys(s).KeyboardView()->GetSelectItem() == OrvaneTest::KeyIndex(*Keys(s).KeyboardView(), code);
         }},
    {.name = "custom key: choose a function",
     .prepare =
         [](Session& s) {
           if (!ShowCustomKeyPage(s)) return false;
           // The picker applies to the selected key, so kKeyA is selected once here, untimed,
           // before any function is chosen.
           s.Click(OrvaneTest::KeyCentre(*Keys(s).KeyboardView(), kKeyA));
           return s.Settle() && Keys(s).CurrentKey() == kKeyA;
         },
     .inject = [](Session& s, int i) { s.Click(OrvaneTest::PickerCentre(*Keys(s).Picker(), Either(i, kKeyB, kKeyC))); },
     .shown =
         [](Session& s, int i) {
           const int code = Either(i, kKeyB, kKeyC);
           Orvane::KeyAssignmentRecord row;
           const Orvane::MainWindowState& state = s.Window().State();
           // The stored assignment for kKeyA in the current profile and fn layer must hold the new
           // code. The intercept table must map exactly one key, and the picker must show the code
           // checked.
           return Orvane::GetKeyAssignment(state.current_profile, state.fn_layer, kKeyA, row) &&
                  row.macro_value == code && s.Window().KeyEvents().MappedKeys() == 1 &&
                  Keys(s).Picker()->GetCheckedIndex() == OrvaneTest::PickerIndex(*Keys(s).Picker(), code);
         }},
    {.name = "custom key: switch profile",
     .prepare = ShowCustomKeyPage,
     .inject = [](Session& s, int i) { s.Click(RowCentre(s, Either(i, 1, 0))); },
     .shown =
         [](Session& s, int i) {
           Velum::DListBox* list = Keys(s).Profiles().List();
           const int row = Either(i, 1, 0);
           // Sample 0 clicks row 1 and sample 1 clicks row 0. The list selection and the window's
           // current profile, taken from that row's item data, must both match.
           return list->GetCurSel() == row && s.Window().State().current_profile == list->GetItemData(row);
         }},
    {.name = "switch page",
     .prepare = ShowCustomKeyPage,
     .inject = [](Session& s, int i) { s.Click(TabCentre(s, Either(i, Page::kMacro, Page::kCustomKey))); },
     .shown =
         [](Session& s, int i) {
           const int position = Either(i, Page::kMacro, Page::kCustomKey);
           Velum::MTabLayout* container = s.Window().pages[position];
           // The pages are indexed by tab position, so the container of the clicked tab must exist
           // and be visible.
           return s.Window().CurrentPage() == position && container != nullptr && container->IsVisible();
         }},
});

}  // namespace
