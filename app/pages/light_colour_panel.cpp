/*
 * Builds the free-colour controls and keeps them showing one colour. These are a wheel, a row per
 * red, green and blue component (label, 0..255 slider, three-digit edit), nine ready colours, the
 * colour button and the colourful box. User changes go out through reports_: colour(value, flag)
 * with true for a finished choice and false while dragging or typing, let_go when that ends, and
 * colourful(flag). reported_ holds each component's last reported value, so a notice that changes
 * nothing sends nothing. updating_ marks the panel's own writes into an edit. Show picks the
 * visible groups from the effect's flag bits.
 */
#include "app/pages/light_colour_panel.h"

#include <string>

#include "app/pages/light_controls.h"
#include "app/pages/light_effect.h"
#include "files/language_texts.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/circle_palette.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/notify_codes.h"

namespace Orvane {

namespace Id = LightControl;
using Velum::CRect;

namespace {

using namespace NamedColour;
// Ready colours 126..134.
constexpr std::array<uint32_t, Id::kReadyColourCount> kReadyColours = {kBlack, kRed,  kGreen, kBlue, kYellow,
                                                                        kMagenta, kCyan, kWhite, kBlack};
constexpr std::array<int, 3> kComponentTexts = {Id::Text::kRed, Id::Text::kGreen, Id::Text::kBlue};

// Index 0 gives red, 1 gives green, and any other index gives blue.
int Component(uint32_t colour, int index) {
  return index == 0 ? RedOf(colour) : index == 1 ? GreenOf(colour) : BlueOf(colour);
}

void SetVisible(Velum::MControl* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible ? 1 : 0);
}

}  // namespace

void LightColourPanel::Build(Velum::MTabLayout& container) {
  caption_ = Id::CreateCaption(container, Id::kColourCaption);
  wheel_ = Id::Create<Velum::CirclePalette>(container, u"CirclePalette", Id::kWheel);
  if (wheel_ != nullptr) wheel_->SetImage(u"img_circle_palette.png");
  for (int i = 0; i < 3; ++i) {
    labels_[i] = Id::CreateCaption(container, Id::kRedLabel + i, 13);
    sliders_[i] = Id::Create<Velum::MSlider>(container, u"MSlider", Id::kRedSlider + i);
    if (sliders_[i] != nullptr) {
      sliders_[i]->SetImage(u"img_slider_back.png", 1);
      sliders_[i]->SetThumbImage(u"img_thumb.png");
      sliders_[i]->SetMinProgress(0);
      sliders_[i]->SetMaxProgress(255);
      sliders_[i]->SetShowText(0);
    }
    edits_[i] = Id::Create<Velum::MEdit>(container, u"MEdit", Id::kRedEdit + i, u"0");
    if (edits_[i] != nullptr) {
      edits_[i]->SetImage(u"img_edit.png", 4);
      edits_[i]->SetNumberOnly(1);
      edits_[i]->SetLimitText(3);
      edits_[i]->SetFontWidth(14);
      edits_[i]->SetTextColor(Id::kCaptionColour);
      edits_[i]->SetAlignment(1, 4);
    }
  }
  for (int i = 0; i < Id::kReadyColourCount; ++i) {
    // Ready colour ids are consecutive, so OnMessage finds the colour by the id's offset into
    // kReadyColours.
    ready_[i] = Id::Create<Velum::CColorButton>(container, u"CColorButton", Id::kReadyColours + i);
    if (ready_[i] == nullptr) continue;
    ready_[i]->SetColor(kReadyColours[i]);
    ready_[i]->SetGroupName(Id::kReadyGroup);
    ready_[i]->SetVisibleBorder(true);
  }
  button_ = Id::Create<Velum::CColorButton>(container, u"CColorButton", Id::kColourButton);
  if (button_ != nullptr) {
    button_->SetGroupName(Id::kColourGroup);
    button_->SetColor(kRed);
    button_->SetVisibleBorder(true);
  }
  colourful_ = Id::Create<Velum::CCheckButton>(container, u"CCheckButton", Id::kColourful);
  if (colourful_ != nullptr) {
    colourful_->SetImage(u"btn_checkbox.png", 8);
    colourful_->SetFontWidth(14);
    colourful_->SetTextColor(Id::kCaptionColour);
  }
  ApplyTexts();
  // A zero flag set hides every group until the effect's flags call for them.
  Show(0);
}

// The wheel on the left; right of it one row per component: label, slider,
// number; below, the ready colours, then the colour button with the box.
void LightColourPanel::Layout(const CRect& area) {
  if (wheel_ == nullptr) return;
  const int x = area.left + 16;
  const int y = area.top + 12;
  caption_->SetRect(CRect(x, y, area.right - 16, y + 22));
  wheel_->SetRect(CRect(x, y + 32, x + 140, y + 172));
  const int label_x = x + 164;
  const int edit_right = area.right - 18;
  for (int i = 0; i < 3; ++i) {
    // Component rows lie 46 pixels apart, starting 36 below the top. Each edit is 70 wide, leaving
    // 12 pixels after the slider.
    const int row = y + 36 + i * 46;
    labels_[i]->SetRect(CRect(label_x, row, label_x + 84, row + 32));
    sliders_[i]->SetRect(CRect(label_x + 88, row - 2, edit_right - 82, row + 34));
    edits_[i]->SetRect(CRect(edit_right - 70, row, edit_right, row + 32));
  }
  for (int i = 0; i < Id::kReadyColourCount; ++i) {
    // Ready colours are 28 pixels wide and 36 apart, in one row under the wheel.
    const int left = x + i * 36;
    ready_[i]->SetRect(CRect(left, y + 190, left + 28, y + 218));
  }
  button_->SetRect(CRect(x, y + 238, x + 64, y + 266));
  colourful_->SetRect(CRect(x + 80, y + 241, area.right - 16, y + 263));
}

void LightColourPanel::ApplyTexts() {
  if (caption_ == nullptr) return;
  caption_->SetTitle(GetText(kDialogSection, Id::Text::kCustomColour));
  for (int i = 0; i < 3; ++i) labels_[i]->SetTitle(GetText(kDialogSection, kComponentTexts[i]));
  colourful_->SetTitle(GetText(kDialogSection, Id::Text::kColourful));
}

void LightColourPanel::Show(int32_t config_func) {
  // The three flags are independent: each turns one group on or off.
  const bool free_colour = (config_func & EffectFlag::kFreeColour) != 0;
  const bool components = (config_func & EffectFlag::kColourSliders) != 0;
  const bool button = (config_func & EffectFlag::kColourButton) != 0;
  SetVisible(caption_, free_colour);
  SetVisible(wheel_, free_colour);
  for (Velum::CColorButton* ready : ready_) SetVisible(ready, free_colour);
  for (int i = 0; i < 3; ++i) {
    SetVisible(labels_[i], components);
    SetVisible(sliders_[i], components);
    SetVisible(edits_[i], components);
  }
  SetVisible(button_, button);
  SetVisible(colourful_, button);
  // A hidden wheel no longer needs its drag watched, so the poll is stopped without sending
  // let_go.
  if (!free_colour) drag_watch_.Stop();
}

void LightColourPanel::ShowButtonColour(uint32_t colour) {
  if (button_ != nullptr) button_->SetColor(colour);
}

void LightColourPanel::ShowComponents(uint32_t colour) {
  for (int i = 0; i < 3; ++i) {
    if (sliders_[i] == nullptr) continue;
    const int value = Component(colour, i);
    sliders_[i]->SetProgress(value);
    // Recording the value here means a later scroll notice at the same position reports nothing.
    reported_[i] = value;
    SetEditNumber(i, value);
  }
}

void LightColourPanel::ShowColourful(bool colourful) {
  if (colourful_ != nullptr) colourful_->SetCheck(colourful ? 1 : 0);
}

uint32_t LightColourPanel::Components() const {
  if (sliders_[0] == nullptr) return 0;
  // The colour is built from the slider positions, not from the edit texts.
  return ColourOf(sliders_[0]->GetProgress(), sliders_[1]->GetProgress(), sliders_[2]->GetProgress());
}

bool LightColourPanel::Colourful() const { return colourful_ != nullptr && colourful_->GetCheck() != 0; }

int LightColourPanel::OnMessage(unsigned id, unsigned code, unsigned, intptr_t lParam) {
  if (id == Id::kWheel) {
    // The wheel's notice carries the picked colour in lParam. Every wheel id is claimed, even for
    // other codes.
    if (code == Velum::kNotifyColorPicked) OnWheel(static_cast<uint32_t>(lParam));
    return 1;
  }
  if (id >= Id::kRedSlider && id < Id::kRedSlider + 3) {
    OnSlider(static_cast<int>(id - Id::kRedSlider), code);
    return 1;
  }
  if (id >= Id::kRedEdit && id < Id::kRedEdit + 3) {
    if (code == Velum::kNotifyEditChanged) OnEditChanged(static_cast<int>(id - Id::kRedEdit));
    // Closing an edit ends a run of typed changes, each of which was reported as unfinished.
    if (code == Velum::kNotifyEditClosed) reports_.let_go();
    return 1;
  }
  if (id >= Id::kReadyColours && id < Id::kReadyColours + Id::kReadyColourCount) {
    if (code == Velum::kNotifyClick) {
      const uint32_t colour = kReadyColours[id - Id::kReadyColours];
      // The sliders and edits are set first, so Components() agrees with the reported colour.
      ShowComponents(colour);
      reports_.colour(colour, true);
    }
    return 1;
  }
  if (id == Id::kColourful) {
    if (code == Velum::kNotifyClick) reports_.colourful(Colourful());
    return 1;
  }
  // The colour button's notices are claimed but cause nothing here. Any other id returns 0 so the
  // caller can pass it on.
  return id == Id::kColourButton ? 1 : 0;
}

void LightColourPanel::OnWheel(uint32_t colour) {
  ShowComponents(colour);
  const bool dragged = wheel_ != nullptr && wheel_->IsDragging();
  // During a drag the colour is reported as unfinished, and a watch starts to find the drag's end.
  reports_.colour(colour, !dragged);
  if (dragged) WatchWheelDrag();
}

// The wheel says nothing when its drag ends: the panel looks for it.
void LightColourPanel::WatchWheelDrag() {
  // Only one watch runs at a time. It polls every kDragPollMs until the wheel stops dragging, then
  // stops itself and sends let_go.
  if (drag_watch_.Running()) return;
  drag_watch_.Start(kDragPollMs, [this] {
    if (wheel_ != nullptr && wheel_->IsDragging()) return;
    drag_watch_.Stop();
    reports_.let_go();
  });
}

void LightColourPanel::OnSlider(int index, unsigned code) {
  const int value = sliders_[index]->GetProgress();
  // Changed compares the slider with the last value reported, not with the last notice.
  const bool changed = value != reported_[index];
  if (code == Velum::kNotifyScroll) {
    if (!changed) return;
    reported_[index] = value;
    SetEditNumber(index, value);
    reports_.colour(Components(), false);
  } else if (code == Velum::kNotifyClick) {
    // A release after a drag, or a wheel step (which changes the value).
    if (!changed) {
      reports_.let_go();
      return;
    }
    reported_[index] = value;
    SetEditNumber(index, value);
    reports_.colour(Components(), true);
  }
}

void LightColourPanel::OnEditChanged(int index) {
  // While SetEditNumber writes the text, a change notice it causes is ignored, so the edit is not
  // read back and reported again.
  if (updating_) return;
  const std::u16string text = edits_[index]->GetEditText();
  const int value = ColourComponent(text);
  // A text that gives 255 without reading "255" is replaced by "255", so the edit matches the
  // slider.
  if (value == 255 && text != u"255") SetEditNumber(index, value);  // clamped: the edit shows what counts
  sliders_[index]->SetProgress(value);
  reported_[index] = value;
  reports_.colour(Components(), false);
}

void LightColourPanel::SetEditNumber(int index, int value) {
  if (edits_[index] == nullptr) return;
  std::u16string text;
  // The decimal digits are ASCII, so each one is widened to a UTF-16 unit as it stands.
  for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
  updating_ = true;
  edits_[index]->SetTitle(text);
  updating_ = false;
}

}  // namespace Orvane
