/*
 * Builds six rows, each a caption, a tray and seven colour buttons sharing a group named by a
 * prefix plus the area's digit. Control ids follow one arithmetic layout, so the panel maps an id
 * to an area and index and back without tables. ShowIndices checks the button for each area's
 * stored index. OnMessage turns a button click back into an area and index, and SelectedIndex
 * reads the check state. Build must run first; every other method skips controls that were not
 * created.
 */
#include "app/pages/light_area_panel.h"

#include <string>

#include "app/pages/light_controls.h"
#include "files/language_texts.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/notify_codes.h"

namespace Orvane {

namespace Id = LightControl;
using Velum::CRect;

namespace {

// Area captions. The second area has a caption of its own ("Area 2").
constexpr std::array<int, kAreaCount> kCaptionTexts = {541, 545, 542, 543, 544, 546};

// With the header's numbers, area 3's caption is 157 + 8 * 2 = 173, and its buttons are 174..180.
unsigned CaptionId(int area) { return Id::kAreaFirst + Id::kAreaStride * static_cast<unsigned>(area - 1); }

}  // namespace

void LightAreaPanel::Build(Velum::MTabLayout& container) {
  for (int area = 1; area <= kAreaCount; ++area) {
    Area& a = areas_[area - 1];
    a.caption = Id::CreateCaption(container, CaptionId(area), 13);
    a.tray = Id::CreateTray(container, Id::kAreaTray + static_cast<unsigned>(area - 1));
    // A single digit char follows the prefix, so each area 1..6 gets its own group, for example
    // the prefix followed by "3".
    const std::u16string group = std::u16string(Id::kAreaGroupPrefix) + static_cast<char16_t>(u'0' + area);
    for (int i = 0; i < kAreaColours; ++i) {
      // Button i of an area has id CaptionId(area) + 1 + i, which is the layout OnMessage decodes.
      auto* button = Id::Create<Velum::CColorButton>(container, u"CColorButton", CaptionId(area) + 1 + i);
      a.buttons[i] = button;
      if (button == nullptr) continue;
      button->SetColor(AreaColours(area)[i]);
      button->SetGroupName(group);
    }
  }
  // Texts are set at once, and the panel stays hidden until the page asks for it.
  ApplyTexts();
  Show(false);
}

// One row per area: its caption, then its seven colours.
void LightAreaPanel::Layout(const CRect& area) {
  const int x = area.left + 16;
  for (int n = 0; n < kAreaCount; ++n) {
    Area& a = areas_[n];
    if (a.caption == nullptr) continue;
    // Rows lie 48 pixels apart. Buttons are 32 pixels square and 44 apart, and the tray is drawn
    // around all seven.
    const int y = area.top + 14 + n * 48;
    a.caption->SetRect(CRect(x, y, x + 130, y + 32));
    if (a.tray != nullptr) a.tray->SetRect(Id::TrayAround(x + 140, y, kAreaColours, 32, 44));
    for (int i = 0; i < kAreaColours; ++i) {
      const int left = x + 140 + i * 44;
      if (a.buttons[i] != nullptr) a.buttons[i]->SetRect(CRect(left, y, left + 32, y + 32));
    }
  }
}

void LightAreaPanel::ApplyTexts() {
  for (int n = 0; n < kAreaCount; ++n) {
    if (areas_[n].caption != nullptr) areas_[n].caption->SetTitle(GetText(kDialogSection, kCaptionTexts[n]));
  }
}

void LightAreaPanel::Show(bool show) {
  for (Area& a : areas_) {
    if (a.caption != nullptr) a.caption->SetVisible(show ? 1 : 0);
    if (a.tray != nullptr) a.tray->SetVisible(show ? 1 : 0);
    for (Velum::CColorButton* button : a.buttons) {
      if (button != nullptr) button->SetVisible(show ? 1 : 0);
    }
  }
}

void LightAreaPanel::ShowIndices(const LightRecord& row) {
  for (int area = 1; area <= kAreaCount; ++area) {
    // No button matches an index outside 0..6, so such an area shows none checked.
    const int index = AreaIndex(row, area);
    for (int i = 0; i < kAreaColours; ++i) {
      Velum::CColorButton* button = areas_[area - 1].buttons[i];
      if (button != nullptr) button->SetControlCheck(i == index ? 1 : 0);
    }
  }
}

std::optional<LightAreaPanel::Choice> LightAreaPanel::OnMessage(unsigned id, unsigned code, bool& taken) {
  taken = false;
  if (id < Id::kAreaFirst || id > Id::kAreaLast) return std::nullopt;
  const unsigned offset = id - Id::kAreaFirst;
  // A remainder of 0 is the caption and gives -1. For id 176: offset 19, 19 % 8 = 3 gives index 2,
  // and 19 / 8 = 2 gives area 3.
  const int index = static_cast<int>(offset % Id::kAreaStride) - 1;
  if (index < 0) return std::nullopt;  // a caption
  // Any button id is claimed, even for a notification other than a click, so the page does not
  // pass it on.
  taken = true;
  if (code != Velum::kNotifyClick) return std::nullopt;
  return Choice{static_cast<int>(offset / Id::kAreaStride) + 1, index};
}

int LightAreaPanel::SelectedIndex(int area) const {
  // An area outside 1..6 gives -1, the same as no button checked.
  if (area < 1 || area > kAreaCount) return -1;
  for (int i = 0; i < kAreaColours; ++i) {
    const Velum::CColorButton* button = areas_[area - 1].buttons[i];
    if (button != nullptr && button->GetCheck() != 0) return i;
  }
  return -1;
}

}  // namespace Orvane
