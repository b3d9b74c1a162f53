// LightPage: its description, controls, layout and notifications.
#include "app/pages/light_page.h"

#include <algorithm>
#include <string>

#include "app/main_window_state.h"
#include "app/pages/light_controls.h"
#include "app/pages/page_host.h"
#include "files/device_catalogue.h"
#include "files/language_texts.h"
#include "files/layout_model.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/notify_codes.h"

namespace Orvane {

namespace Id = LightControl;
using Velum::CRect;

namespace {

// The page's fixed description returned by Description(); the tab and the title use the same text
// 53.
const PageDescription kDescription{
    .position = Page::kLight,
    .tab_id = 3,
    .tab_picture = u"icon\\tab_light.png",
    .tab_text = 53,
    .title_text = 53,
    .icon = u"icon\\icon_lightmode.png",
    .change_bit = kChangeLight,
    .messages = {},
};

using namespace NamedColour;
// Palette buttons take their colours by index from kPaletteColours, so the two sizes must match.
static_assert(kPaletteColours.size() == Id::kPaletteSize);
constexpr std::array<unsigned, 3> kPaletteFirst = {Id::kPalette1, Id::kPalette2, Id::kPalette3};
constexpr std::array<unsigned, 3> kPaletteCaption = {Id::kPalette1Caption, Id::kPalette2Caption,
                                                     Id::kPalette3Caption};
constexpr std::array<const char16_t*, 3> kPaletteGroup = {Id::kPalette1Group, Id::kPalette2Group,
                                                          Id::kPalette3Group};

// Until the layout gives its limits, both sliders reach 4.
constexpr int kInitialLimit = 4;
// Start positions lie within 1..kInitialLimit; TakeLayout may raise the limits later.
constexpr int kInitialBrightness = 4;
constexpr int kInitialSpeed = 3;

// Geometry of the page (pixels).
constexpr int kMargin = 16;         // around the page's frames
constexpr int kEffectWidth = 200;   // the effect column
constexpr int kViewHeight = 312;    // the keyboard's frame
constexpr int kLeftWidth = 388;     // the band's left column
constexpr int kRowCaption = 22;     // a caption above its controls
constexpr int kRowGap = 12;

// Null counts as hidden, so layout and frame checks may ask about controls that failed to build.
bool Shown(const Velum::MControl* control) { return control != nullptr && control->IsVisible() != 0; }

// A slider runs from 1 to kInitialLimit, without text, until TakeLayout applies the layout's
// maxima.
Velum::MSlider* MakeSlider(Velum::MTabLayout& container, unsigned id, int start) {
  auto* slider = Id::Create<Velum::MSlider>(container, u"MSlider", id);
  if (slider == nullptr) return nullptr;
  slider->SetImage(u"img_slider_back.png", 1);
  slider->SetThumbImage(u"img_thumb.png");
  slider->SetMinProgress(1);
  slider->SetMaxProgress(kInitialLimit);
  slider->SetShowText(0);
  slider->SetProgress(start);
  return slider;
}

Velum::CRadioButton* MakeDirection(Velum::MTabLayout& container, unsigned id, const char16_t* picture,
                                   const char16_t* group, bool on) {
  auto* button = Id::Create<Velum::CRadioButton>(container, u"CRadioButton", id);
  if (button == nullptr) return nullptr;
  button->SetImage(picture, 8);
  button->SetGroupName(group);
  // One button per group starts checked: left in the left-right group, up in the up-down group.
  button->SetCheck(on ? 1 : 0);
  return button;
}

}  // namespace

// The panel's reports come back to the page: colours to OnColour, the check to OnColourful, and
// the end of a gesture to the sender's Release with false.
LightPage::LightPage(PageHost& host)
    : host_(host),
      sender_(host),
      colour_(LightColourPanel::Reports{
          [this](uint32_t colour, bool final) { OnColour(colour, final); },
          [this](bool colourful) { OnColourful(colourful); },
          [this] { sender_.Release(false); },
      }) {}

LightPage::~LightPage() = default;

const PageDescription& LightPage::Description() const { return kDescription; }

// A null extension is dropped, so every stored extension can be called without a check.
void LightPage::AddExtension(std::unique_ptr<LightEffectExtension> extension) {
  if (extension) extensions_.push_back(std::move(extension));
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void LightPage::Build(Velum::MDialog&, Velum::MTabLayout* container) {
  // Without a container nothing is built and the control pointers stay null; Layout and ApplyTexts
  // check list_ and return early.
  if (container == nullptr) return;
  container_ = container;
  effect_frame_ = Id::CreateFrame(*container, Id::kEffectFrame);
  view_frame_ = Id::CreateFrame(*container, Id::kViewFrame);
  parameter_frame_ = Id::CreateFrame(*container, Id::kParameterFrame);
  colour_frame_ = Id::CreateFrame(*container, Id::kColourFrame);

  effect_caption_ = Id::CreateCaption(*container, Id::kEffectCaption, 15);
  list_ = Id::Create<Velum::DListBox>(*container, u"DListBox", Id::kEffectList);
  if (list_ != nullptr) {
    list_->SetImage(u"icon//icon_circle.png", 2);
    list_->SetFontWidth(14);
  }
  view_ = Id::Create<Velum::KeyboardCtrl>(*container, u"KeyboardCtrl", Id::kKeyboardView);
  if (view_ != nullptr) view_->SetKeyboardCtrlMode(Velum::KeyboardCtrl::kModeLighting);

  BuildParameters(*container);
  colour_.Build(*container);
  areas_.Build(*container);
  for (auto& extension : extensions_) {
    // An extension is built only when the keyboard view exists, because its Build takes the view
    // by reference.
    if (view_ != nullptr) extension->Build(*container, *view_);
  }
  // When the list has no rows yet, ApplyTexts skips its refill, so only the captions are set here
  // before ShowNothing runs.
  ApplyTexts();
  ShowNothing();
}

void LightPage::BuildParameters(Velum::MTabLayout& container) {
  brightness_caption_ = Id::CreateCaption(container, Id::kBrightnessCaption);
  brightness_ = MakeSlider(container, Id::kBrightness, kInitialBrightness);
  speed_caption_ = Id::CreateCaption(container, Id::kSpeedCaption);
  speed_ = MakeSlider(container, Id::kSpeed, kInitialSpeed);
  direction_caption_ = Id::CreateCaption(container, Id::kDirectionCaption);
  // directions_ holds left, right, up and down in that order; LayoutParameters relies on this
  // order through i % 2.
  directions_[0] = MakeDirection(container, Id::kLeft, u"btn_direction_left.png", Id::kLeftRightGroup, true);
  directions_[1] = MakeDirection(container, Id::kRight, u"btn_direction_right.png", Id::kLeftRightGroup, false);
  directions_[2] = MakeDirection(container, Id::kUp, u"btn_direction_top.png", Id::kUpDownGroup, true);
  directions_[3] = MakeDirection(container, Id::kDown, u"btn_direction_bottom.png", Id::kUpDownGroup, false);
  for (int palette = 0; palette < 3; ++palette) BuildPalette(container, palette);

  slots_ = Id::Create<Velum::MComboBox>(container, u"MComboBox", Id::kSlotList);
  if (slots_ != nullptr) {
    slots_->SetImage(u"img_combobox.png", 4);
    slots_->SetBackImage(u"img_dropdown_bk.png");
    slots_->SetFontWidth(14);
    slots_->SetTextColor(Id::kCaptionColour);
    // Items carry data 1..3 while their indexes run 0..2, and ApplyTexts names them by index.
    for (int slot = 1; slot <= Id::kSlotCount; ++slot) slots_->AddItem(u"", slot);
    slots_->SetCurSel(0);
  }
  save_ = Id::Create<Velum::MButton>(container, u"MButton", Id::kSaveKeys);
  if (save_ != nullptr) {
    save_->SetImage(u"btn_apply.png", 4);
    save_->SetFontWidth(14);
    save_->SetTextColor(Id::kCaptionColour);
  }
}

void LightPage::BuildPalette(Velum::MTabLayout& container, int palette) {
  palette_captions_[palette] = Id::CreateCaption(container, kPaletteCaption[palette]);
  palette_trays_[palette] = Id::CreateTray(container, Id::kPaletteTray + palette);
  for (int i = 0; i < Id::kPaletteSize; ++i) {
    // The button id is the palette's first id plus i, and the same i picks its colour from
    // kPaletteColours.
    auto* button = Id::Create<Velum::CColorButton>(container, u"CColorButton", kPaletteFirst[palette] + i);
    palettes_[palette][i] = button;
    // A failed button leaves a null slot, and the loop goes on with the rest.
    if (button == nullptr) continue;
    button->SetGroupName(kPaletteGroup[palette]);
    button->SetColor(kPaletteColours[i]);
    // The first button of palettes 1 and 3 stands for the colourful setting.
    if (i == 0 && palette != 1) button->SetImage(u"btn_colorful.png", 4);
  }
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

// The effect column on the left; right of it the keyboard, and below the
// keyboard the band: the effect's parameters on its left, colours or areas
// (or another feature's controls) on its right.
void LightPage::Layout(const CRect&, const CRect& area) {
  // list_ stands for a completed Build; without it nothing is placed.
  if (list_ == nullptr) return;
  // Example: an area from 0, 0 with bottom 700 gives an effect column from 16, 16 to 216, 684.
  const CRect effects(area.left + kMargin, area.top + kMargin, area.left + kMargin + kEffectWidth,
                      area.bottom - kMargin);
  effect_frame_->SetRect(effects);
  effect_caption_->SetRect(CRect(effects.left + 14, effects.top + 10, effects.right - 10, effects.top + 36));
  list_->SetRect(CRect(effects.left + 6, effects.top + 44, effects.right - 6, effects.bottom - 8));

  // Continuing the example: the keyboard frame starts at 232 and runs from 16 to 328, with 16
  // pixels kept from the right edge.
  const CRect keyboard(effects.right + kMargin, area.top + kMargin, area.right - kMargin,
                       area.top + kMargin + kViewHeight);
  view_frame_->SetRect(keyboard);
  // view_rect_ is kept so that TakeLayout can put the view back after the layout loader moves it.
  view_rect_ = CRect(keyboard.left + 8, keyboard.top + 6, keyboard.right - 8, keyboard.bottom - 6);
  view_->SetRect(view_rect_);

  // The band starts 14 below the keyboard frame (342 in the example); left_ then spans 232..620
  // and right_ starts at 632.
  band_ = CRect(keyboard.left, keyboard.bottom + 14, keyboard.right, area.bottom - kMargin);
  left_ = CRect(band_.left, band_.top, band_.left + kLeftWidth, band_.bottom);
  right_ = CRect(left_.right + 12, band_.top, band_.right, band_.bottom);
  parameter_frame_->SetRect(left_);
  colour_frame_->SetRect(right_);
  // LayoutParameters depends on left_, so it runs after the band is split.
  LayoutParameters();
  colour_.Layout(right_);
  areas_.Layout(right_);
  for (auto& extension : extensions_) extension->Layout(band_, right_);
}

// Stacks only the visible rows from the top; y tracks the next free row and finally sets the
// frame's bottom.
void LightPage::LayoutParameters() {
  if (brightness_ == nullptr) return;
  const int x = left_.left + kMargin;
  const int right = left_.right - kMargin;
  int y = left_.top + kRowGap;
  // Places a caption at y and returns the top for its controls, 26 pixels lower.
  auto caption_row = [&](Velum::MText* caption) {
    caption->SetRect(CRect(x, y, right, y + kRowCaption));
    return y + kRowCaption + 4;
  };
  // Example: with only brightness shown, the caption sits at top + 12, the slider at top + 38..74,
  // and y becomes top + 86.
  if (Shown(brightness_)) {
    const int top = caption_row(brightness_caption_);
    brightness_->SetRect(CRect(x, top, right, top + 36));
    y = top + 36 + kRowGap;
  }
  if (Shown(speed_)) {
    const int top = caption_row(speed_caption_);
    speed_->SetRect(CRect(x, top, right, top + 36));
    y = top + 36 + kRowGap;
  }
  if (Shown(direction_caption_)) {
    const int top = caption_row(direction_caption_);
    // i % 2 gives two slots, 52 apart, on one row: left and up share the first, right and down the
    // second.
    for (int i = 0; i < 4; ++i) {
      const int left = x + (i % 2) * 52;
      directions_[i]->SetRect(CRect(left, top, left + 40, top + 32));
    }
    y = top + 32 + kRowGap;
  }
  for (int palette = 0; palette < 3; ++palette) {
    // Each tray shows and hides with its palette's caption, so ShowFrames and LayoutParameters
    // need to check only the captions.
    palette_trays_[palette]->SetVisible(Shown(palette_captions_[palette]) ? 1 : 0);
    if (!Shown(palette_captions_[palette])) continue;
    // The 5-pixel shift, here and in x + 5, keeps the tray's 5-pixel padding clear of the caption
    // and of the frame's edge.
    const int top = caption_row(palette_captions_[palette]) + 5;
    palette_trays_[palette]->SetRect(Id::TrayAround(x + 5, top, Id::kPaletteSize, 32, 42));
    for (int i = 0; i < Id::kPaletteSize; ++i) {
      const int left = x + 5 + i * 42;
      palettes_[palette][i]->SetRect(CRect(left, top, left + 32, top + 32));
    }
    // 37 is the 32-pixel button plus the tray's 5-pixel padding below it.
    y = top + 37 + kRowGap;
  }
  if (Shown(slots_)) {
    slots_->SetRect(CRect(x, y + 4, x + 190, y + 42));
    save_->SetRect(CRect(x + 206, y + 5, right, y + 41));
    y += 42 + kRowGap;
  }
  // The frame holds what shows, no more.
  parameter_frame_->SetRect(CRect(left_.left, left_.top, left_.right, std::min(left_.bottom, y + 4)));
}

// The layout loader puts the keyboard view where the layout file says; the
// page keeps it in its own frame (the picture centres itself there).
void LightPage::TakeLayout() {
  if (view_ == nullptr) return;
  view_->SetRect(view_rect_);
  const LayoutModel& layout = host_.Catalogue().Layout();
  // A maximum of 1 or less is ignored, and the slider keeps its current limit.
  if (layout.brightness_max > 1) brightness_->SetMaxProgress(layout.brightness_max);
  if (layout.speed_max > 1) speed_->SetMaxProgress(layout.speed_max);
}

// A frame shows only when something of the page is in it.
void LightPage::ShowFrames() {
  if (parameter_frame_ == nullptr) return;
  // The parameter frame follows the visibility of its controls, each row checked through its
  // caption or slider.
  const bool parameters = Shown(brightness_) || Shown(speed_) || Shown(direction_caption_) ||
                          Shown(palette_captions_[0]) || Shown(palette_captions_[1]) ||
                          Shown(palette_captions_[2]) || Shown(slots_);
  parameter_frame_->SetVisible(parameters ? 1 : 0);
  // The colour frame follows the effect's bits instead: flags_ 0x0020 shows it, 0x0003 hides it.
  const bool colours = (flags_ & (EffectFlag::kFreeColour | EffectFlag::kAreas)) != 0;
  colour_frame_->SetVisible(colours ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Showing, texts, notifications
// ---------------------------------------------------------------------------

void LightPage::OnShown() {
  // Slider limits are set first, then the list is refilled, then the extensions are told.
  TakeLayout();
  FillEffectList();
  for (auto& extension : extensions_) extension->OnShown();
}

void LightPage::OnHidden() {
  for (auto& extension : extensions_) extension->OnHidden();
}

// Worker command 5: the same rows again (a profile switch changes nothing
// of the lighting), and nothing is sent.
void LightPage::Refresh() {
  TakeLayout();
  FillEffectList();
  for (auto& extension : extensions_) extension->Refresh();
}

// Nothing is set when Build made no list; the other captions are used unchecked after this test.
void LightPage::ApplyTexts() {
  if (list_ == nullptr) return;
  auto text = [](int id) { return GetText(kDialogSection, id); };
  effect_caption_->SetTitle(text(Id::Text::kEffects));
  brightness_caption_->SetTitle(text(Id::Text::kBrightness));
  speed_caption_->SetTitle(text(Id::Text::kSpeed));
  direction_caption_->SetTitle(text(Id::Text::kDirection));
  for (Velum::MText* caption : palette_captions_) caption->SetTitle(text(Id::Text::kPalette));
  const std::u16string custom = text(Id::Text::kCustomSlot);
  for (int slot = 0; slot < Id::kSlotCount; ++slot) {
    // A slot's name is the custom text, a space and a digit: the slot at index 2 gets the digit 3.
    slots_->SetItemText(slot, custom + u" " + static_cast<char16_t>(u'1' + slot));
  }
  save_->SetTitle(text(Id::Text::kSave));
  colour_.ApplyTexts();
  areas_.ApplyTexts();
  // The effect names: the same rows in the new language, the same one chosen.
  if (list_->GetItemCount() > 0) {
    FillEffectList();
  }
  for (auto& extension : extensions_) extension->ApplyTexts();
}

// The page's own ids come first, then the palette ranges, the colour panel, the areas, and each
// extension; the first one that takes the notice returns 1.
int LightPage::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  switch (id) {
    case Id::kEffectList:
      if (code == Velum::kNotifyClick) ChooseEffect();
      // Any code from the page's own ids is taken, so their other notices never reach the panels
      // or the extensions.
      return 1;
    case Id::kKeyboardView:
      if (code == Velum::kNotifyClick) OnKeyClick(lParam);
      return 1;
    case Id::kBrightness:
    case Id::kSpeed:
      // The sliders get every code, not only clicks, so OnSlider sees both dragging and release.
      OnSlider(id, code);
      return 1;
    case Id::kLeft:
    case Id::kRight:
    case Id::kUp:
    case Id::kDown:
      if (code == Velum::kNotifyClick) OnDirection(id);
      return 1;
    case Id::kSlotList:
      if (code == Velum::kNotifyClick) OnSlot(static_cast<int>(wParam));
      return 1;
    case Id::kSaveKeys:
      // A save click does something only while painting_ is set; otherwise it is still taken and
      // ignored.
      if (code == Velum::kNotifyClick && painting_) {
        SaveKeyColours();
        // The colours are saved before the sender sends them.
        sender_.KeyColours();
      }
      return 1;
    default:
      break;
  }
  for (unsigned first : kPaletteFirst) {
    // Example: id 95 falls within palette 2's range 93..100 and goes to OnPalette.
    if (id >= first && id < first + Id::kPaletteSize) {
      if (code == Velum::kNotifyClick) OnPalette(id);
      return 1;
    }
  }
  if (colour_.OnMessage(id, code, wParam, lParam) != 0) return 1;
  bool taken = false;
  // A choice goes to OnArea before the taken flag decides whether the search stops.
  if (auto choice = areas_.OnMessage(id, code, taken)) OnArea(*choice);
  if (taken) return 1;
  // Extensions are asked in the order they were added; the first that takes the notice stops the
  // rest.
  for (auto& extension : extensions_) {
    if (extension->OnMessage(id, code, wParam, lParam) != 0) return 1;
  }
  // 0 tells the caller that no part of the page took the notice.
  return 0;
}

}  // namespace Orvane
