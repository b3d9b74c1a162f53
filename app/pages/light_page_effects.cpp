// LightPage: the effect rows, showing an effect, and every change the user makes.
#include <algorithm>
#include <string>

#include "app/main_window_state.h"
#include "app/pages/light_controls.h"
#include "app/pages/light_preview.h"
#include "app/pages/light_page.h"
#include "app/pages/page_host.h"
#include "device/keyboard_protocol.h"
#include "files/device_catalogue.h"
#include "files/language_texts.h"
#include "files/layout_model.h"
#include "store/light_store.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_text.h"
#include "ui/notify_codes.h"

namespace Orvane {

namespace Id = LightControl;
using Velum::KeyboardCtrl;

namespace {

constexpr int32_t kProfile = MainWindowState::kLightingProfile;

// The text id an effect row names, as a number (0 when it is not one).
// The settings UpdateLight writes.
bool SameSettings(const LightRecord& a, const LightRecord& b) {
  // UpdatePreview and Hold are skipped when these fields are unchanged. A slider step that lands
  // on the stored value is therefore neither written nor held.
  return a.brightness == b.brightness && a.speed == b.speed && a.direction == b.direction &&
         a.colorful == b.colorful && a.colorindex == b.colorindex && a.color_value == b.color_value &&
         a.config_func == b.config_func && a.reserved == b.reserved;
}

void SetVisible(Velum::MControl* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible ? 1 : 0);
}

// An area effect keeps area colours in the high nibble of its speed.
int32_t SpeedOf(const LightRecord& row) {
  // Only the low nibble is the speed here: a stored speed of 0x53 shows as 3.
  return (row.config_func & EffectFlag::kAreas) ? (row.speed & 0x0F) : row.speed;
}

}  // namespace

// The family decides which stored numbers mean left and right.
bool LightPage::FamilyA() const { return FamilyOf(host_.State().current_model) == ProtocolFamily::A; }

// ---------------------------------------------------------------------------
// The effect list
// ---------------------------------------------------------------------------

void LightPage::FillEffectList() {
  // Without a list nothing is filled and nothing is shown.
  if (list_ == nullptr) return;
  list_->DeleteAllItems();
  // Rows are made only for an empty profile. MakeRows also stores the active mode that SetCurData
  // looks for below.
  if (CountLights(kProfile) == 0) MakeRows();
  std::vector<LightRecord> rows;
  ListLights(kProfile, rows);
  const int connection = host_.ConnectionMode();
  for (const LightRecord& row : rows) {
    // Rows the current connection mode does not list stay stored but get no list item.
    if (!ListedOver(row.config_func, connection)) continue;
    // The item data is the effect's mode, which ShowEffect reads back to fetch the row.
    list_->AddString(GetText(kDialogSection, EffectNameText(row.name)), static_cast<long>(row.mode), -1);
  }
  // The active effect may be one the connection does not list: then the first.
  if (list_->SetCurData(GetActiveLightMode(kProfile)) < 0 && list_->GetItemCount() > 0) list_->SetCurSel(0);
  // ShowEffect fails with no selection or an unreadable row.
  if (!ShowEffect()) ShowNothing();
}

// No effect to show (no layout, no rows): none of the effect controls either.
void LightPage::ShowNothing() {
  // With mode_ 0, ReadRow fails, so every change handler returns before writing or sending.
  mode_ = 0;
  flags_ = 0;
  ShowControls(LightRecord{});
}

// One row per effect of the layout, with the layout's defaults; then its
// default effect is the active one.
void LightPage::MakeRows() {
  const LayoutModel& layout = host_.Catalogue().Layout();
  for (const LightEffectEntry& effect : layout.effects) {
    LightRecord row;
    row.profile = kProfile;
    row.name = effect.name;
    row.mode = effect.mode;
    row.brightness = layout.default_brightness;
    row.speed = layout.default_speed;
    row.direction = 0;
    row.colorful = 1;
    row.colorindex = 0;
    // A new row starts colourful, so the red here only shows once the colourful box is cleared.
    row.color_value = static_cast<int32_t>(NamedColour::kRed);
    row.config_func = effect.attribute;
    AddLight(row);
  }
  // This runs once after all rows exist, so the default effect's row is there to be read.
  SelectLightMode(kProfile, layout.default_mode);
}

bool LightPage::ShowEffect() {
  const int selected = list_->GetCurSel();
  LightRecord row;
  // On failure mode_, flags_ and the stored active mode keep their old values.
  if (selected < 0 || !GetLight(kProfile, static_cast<int32_t>(list_->GetItemData(selected)), row)) return false;
  mode_ = row.mode;
  flags_ = row.config_func;
  SelectLightMode(kProfile, mode_);
  host_.SetCurrentLightingMode(mode_);
  // The view is reset to lighting mode first; ShowControls switches it to paint mode for a per-key
  // effect.
  if (view_ != nullptr) view_->SetKeyboardCtrlMode(KeyboardCtrl::kModeLighting);
  ShowControls(row);
  return true;
}

void LightPage::ShowControls(const LightRecord& row) {
  const int32_t f = row.config_func;
  const bool brightness = f & EffectFlag::kBrightness;
  const bool speed = f & EffectFlag::kSpeed;
  SetVisible(brightness_caption_, brightness);
  SetVisible(brightness_, brightness);
  brightness_->SetEnabled(1);
  // A hidden slider is set to 0 rather than left at the previous effect's value.
  brightness_->SetProgress(brightness ? row.brightness : 0);
  SetVisible(speed_caption_, speed);
  SetVisible(speed_, speed);
  speed_->SetProgress(speed ? SpeedOf(row) : 0);
  if (speed && view_ != nullptr) view_->SetLightSpeed(SpeedOf(row));

  // Directions: the selected button is the one the stored value stands for.
  const bool left_right = f & EffectFlag::kLeftRight;
  // When both direction flags are set, left/right wins and the up/down buttons stay hidden.
  const bool up_down = !left_right && (f & EffectFlag::kUpDown);
  SetVisible(direction_caption_, left_right || up_down);
  for (int i = 0; i < 4; ++i) SetVisible(directions_[i], i < 2 ? left_right : up_down);
  const DirectionValues values = LeftRightValues(FamilyA());
  // One button of each pair is checked whatever the effect shows. Any stored value other than the
  // family's left checks right, and any value other than up checks down.
  directions_[row.direction == values.left ? 0 : 1]->SetCheck(1);
  directions_[row.direction == kDirectionUp ? 2 : 3]->SetCheck(1);

  colour_.Show(f);
  if (f & EffectFlag::kColourButton) {
    colour_.ShowButtonColour(static_cast<uint32_t>(row.color_value));
    colour_.ShowColourful(row.colorful == 1);
    if (view_ != nullptr) view_->SetLightModeColor(row.colorful == 1, static_cast<uint32_t>(row.color_value));
  }
  if (f & EffectFlag::kColourSliders) {
    // A colourful row shows red on the sliders, not its stored colour value.
    colour_.ShowComponents(row.colorful == 1 ? NamedColour::kRed : static_cast<uint32_t>(row.color_value));
  }

  constexpr std::array<int32_t, 3> kPaletteFlags = {EffectFlag::kPalette1, EffectFlag::kPalette2,
                                                    EffectFlag::kPalette3};
  for (int palette = 0; palette < 3; ++palette) {
    const bool shown = f & kPaletteFlags[palette];
    SetVisible(palette_captions_[palette], shown);
    for (int i = 0; i < Id::kPaletteSize; ++i) {
      SetVisible(palettes_[palette][i], shown);
      // Every palette's check follows colorindex, hidden palettes included, so switching effects
      // needs no separate reset.
      palettes_[palette][i]->SetControlCheck(i == row.colorindex ? 1 : 0);
    }
  }

  if (f & EffectFlag::kPerKey) {
    ShowPaintView(row);
  } else {
    LeavePaintView();
  }
  // A per-key effect gets no preview frames, so the view shows the painted keys.
  UpdatePreview(row);
  areas_.Show(f & EffectFlag::kAreas);
  if (f & EffectFlag::kAreas) areas_.ShowIndices(row);
  for (auto& extension : extensions_) extension->ShowEffect(row);
  // LayoutParameters packs only the visible controls, so it must come after all the visibility
  // changes above.
  LayoutParameters();
  ShowFrames();
}

void LightPage::UpdatePreview(const LightRecord& row) {
  if (view_ == nullptr) return;
  std::vector<uint8_t> frames;
  if (!(row.config_func & EffectFlag::kPerKey)) {
    std::vector<Velum::CRect> keys;
    for (const Velum::KEY_INFO* key : view_->GetKeyItems()) keys.push_back(key->rect);
    // For a left/right effect, a stored left means the sweep runs right to left. Otherwise a
    // stored up runs it bottom to top.
    const bool towards_start = (row.config_func & EffectFlag::kLeftRight)
                                   ? row.direction == LeftRightValues(FamilyA()).left
                                   : row.direction == kDirectionUp;
    // A dim keyboard would hide its own picture: the view keeps a quarter of its light.
    double level = 1.0;
    const int limit = brightness_->GetMaxProgress();
    if ((row.config_func & EffectFlag::kBrightness) && limit > 0) {
      // A brightness of 2 out of a limit of 4 gives 0.25 + 0.75 * 0.5 = 0.625; brightness 0 still
      // leaves a quarter.
      level = 0.25 + 0.75 * std::clamp(row.brightness, 0, limit) / limit;
    }
    frames = PreviewFrames(keys, row.config_func, towards_start, level);
  }
  // An empty frame list is passed as null with a size of 0.
  view_->SetLightModeData(frames.empty() ? nullptr : frames.data(), static_cast<int>(frames.size()));
}

// ---------------------------------------------------------------------------
// Per-key painting
// ---------------------------------------------------------------------------

void LightPage::ShowPaintView(const LightRecord& row) {
  painting_ = true;
  SetVisible(slots_, true);
  SetVisible(save_, true);
  slots_->SetEnabled(1);
  save_->SetEnabled(1);
  // The paint colour is red while the row is colourful, else its stored colour value.
  const uint32_t colour = row.colorful == 1 ? NamedColour::kRed : static_cast<uint32_t>(row.color_value);
  colour_.ShowButtonColour(static_cast<uint32_t>(row.color_value));
  colour_.ShowComponents(colour);
  if (view_ == nullptr) return;
  view_->SetKeyboardCtrlMode(KeyboardCtrl::kModePaint);
  view_->SetCustomColor(colour);
  LoadSlotColours();
}

void LightPage::LeavePaintView() {
  painting_ = false;
  SetVisible(slots_, false);
  SetVisible(save_, false);
}

// Every key dark, then the colours stored for the slot.
void LightPage::LoadSlotColours() {
  if (view_ == nullptr) return;
  // All keys are cleared first, so keys missing from the slot's set show dark.
  view_->SetLightModeColor(0, 0);
  std::vector<KeyLightRecord> colours;
  // Each slot 0..2 has its own set id, kCustomKeyLightSet plus the slot.
  ListKeyLights(kCustomKeyLightSet + slot_, colours);
  for (const KeyLightRecord& key : colours) {
    view_->SetKeyColor(static_cast<uint32_t>(key.key_code), static_cast<uint32_t>(key.key_rgb));
  }
  view_->UpdateControl();
}

// The view has toggled the clicked key already; the whole table is stored and written.
void LightPage::OnKeyClick(intptr_t key_value) {
  // A click that hits no key reports 0 and is ignored, as is any click outside painting.
  if (!painting_ || key_value == 0) return;
  SaveKeyColours();
  sender_.KeyColours();
}

void LightPage::SaveKeyColours() {
  if (view_ == nullptr) return;
  const int32_t set = kCustomKeyLightSet + slot_;
  std::vector<KeyLightRecord> rows;
  for (const Velum::KEY_INFO* key : view_->GetKeyItems()) {
    KeyLightRecord row;
    row.profile = kProfile;
    row.light_id = set;
    // Every key of the view is stored, dark ones included, with the colour the view now holds.
    row.key_code = static_cast<int32_t>(key->key_value);
    row.key_rgb = static_cast<int32_t>(key->colour);
    rows.push_back(row);
  }
  // The set is deleted and then rewritten, so the stored table always matches the whole view.
  DeleteKeyLights(set);
  AddKeyLights(rows);
}

// Below 200 the keyboard is told the slot now (select custom lighting);
// family B takes it with the lighting command.
void LightPage::OnSlot(int index) {
  // An out-of-range index, or reselecting the current slot, changes nothing and sends nothing.
  if (index < 0 || index >= Id::kSlotCount || index == slot_) return;
  slot_ = index;
  // The window state keeps the slot for the sender and other pages.
  host_.State().light_sub_option = slot_;
  LoadSlotColours();
  if (HasColourStream(host_.State().current_model)) {
    sender_.CustomLighting();
  } else {
    sender_.Quiet();
  }
}

// ---------------------------------------------------------------------------
// Choosing and changing
// ---------------------------------------------------------------------------

void LightPage::ChooseEffect() {
  if (!ShowEffect()) return;
  // Effects that SendsEffect accepts go to the keyboard with the wait dialog. The others are
  // handed to every extension with their stored row.
  if (SendsEffect(flags_)) {
    sender_.Effect();
    return;
  }
  LightRecord row;
  if (!ReadRow(row)) return;
  for (auto& extension : extensions_) extension->ChooseEffect(row);
}

// mode_ 0 means no effect is shown, so there is no row to read.
bool LightPage::ReadRow(LightRecord& row) const { return mode_ != 0 && GetLight(kProfile, mode_, row); }

void LightPage::WriteRow(const LightRecord& row) { UpdateLight(row); }

// A drag stores every step and sends when it ends (code 2, which a wheel
// step sends alone).
void LightPage::OnSlider(unsigned id, unsigned code) {
  if (code != Velum::kNotifyScroll && code != Velum::kNotifyClick) return;
  LightRecord row;
  if (!ReadRow(row)) return;
  const LightRecord before = row;
  // The value comes from whichever slider sent the notification.
  const int value = (id == Id::kBrightness ? brightness_ : speed_)->GetProgress();
  if (id == Id::kBrightness) {
    row.brightness = value;
  } else {
    // For an area effect only the low nibble is replaced: stored 0x35 with slider value 7 becomes
    // 0x37, keeping the area colours.
    row.speed = (flags_ & EffectFlag::kAreas) ? ((row.speed & ~0x0F) | (value & 0x0F)) : value;
    // The view's animation speed follows each step even though the stored speed only changes when
    // it differs.
    if (view_ != nullptr) view_->SetLightSpeed(value);
  }
  if (!SameSettings(row, before)) {
    WriteRow(row);
    if (id == Id::kBrightness) UpdatePreview(row);
    sender_.Hold();
  }
  // The release is sent on a click even when nothing changed during the drag.
  if (code == Velum::kNotifyClick) sender_.Release(true);
}

void LightPage::OnDirection(unsigned id) {
  LightRecord row;
  if (!ReadRow(row)) return;
  const DirectionValues values = LeftRightValues(FamilyA());
  switch (id) {
    case Id::kLeft: row.direction = values.left; break;
    case Id::kRight: row.direction = values.right; break;
    case Id::kUp: row.direction = kDirectionUp; break;
    // Down, and any id that is none of the other three, stores down.
    default: row.direction = kDirectionDown; break;
  }
  WriteRow(row);
  UpdatePreview(row);
  sender_.WithDialog();
}

void LightPage::OnPalette(unsigned id) {
  LightRecord row;
  if (!ReadRow(row)) return;
  for (unsigned first : {Id::kPalette1, Id::kPalette2, Id::kPalette3}) {
    // The index is the offset within the palette's id range: the fourth button of palette 2 gives
    // 3. An id outside all three ranges leaves colorindex unchanged.
    if (id >= first && id < first + Id::kPaletteSize) row.colorindex = static_cast<int32_t>(id - first);
  }
  WriteRow(row);
  sender_.WithDialog();
}

// Clearing the box makes the colour red, not the colour the effect had.
void LightPage::OnColourful(bool colourful) {
  LightRecord row;
  if (!ReadRow(row)) return;
  row.colorful = colourful ? 1 : 0;
  if (!colourful) {
    row.color_value = static_cast<int32_t>(NamedColour::kRed);
    colour_.ShowButtonColour(NamedColour::kRed);
    colour_.ShowComponents(NamedColour::kRed);
  }
  if (view_ != nullptr) {
    if (flags_ & EffectFlag::kPerKey) {
      // When colourful, painting uses red; once cleared, it uses the row's colour, which the
      // branch above has just set to red.
      view_->SetCustomColor(colourful ? NamedColour::kRed : static_cast<uint32_t>(row.color_value));
    } else {
      view_->SetLightModeColor(row.colorful == 1, static_cast<uint32_t>(row.color_value));
    }
  }
  WriteRow(row);
  sender_.Quiet();
}

// For a per-key effect the colour is what a click paints, and nothing is sent.
void LightPage::OnColour(uint32_t colour, bool final) {
  LightRecord row;
  if (!ReadRow(row)) return;
  // The colour button follows even when the row is per-key.
  colour_.ShowButtonColour(colour);
  row.color_value = static_cast<int32_t>(colour);
  if (flags_ & EffectFlag::kPerKey) {
    if (view_ != nullptr) view_->SetCustomColor(colour);
    WriteRow(row);
    return;
  }
  // The preview shows the single colour at once, before the row is written.
  if (view_ != nullptr) view_->SetLightModeColor(0, colour);
  if (row.colorful != 0) {
    // The colourful box gives way to the chosen colour, which stays.
    row.colorful = 0;
    colour_.ShowColourful(false);
  }
  WriteRow(row);
  // A final choice is sent quietly; an intermediate one is held until the user lets go.
  if (final) {
    sender_.Quiet();
  } else {
    sender_.Hold();
  }
}

void LightPage::OnArea(const LightAreaPanel::Choice& choice) {
  LightRecord row;
  if (!ReadRow(row)) return;
  // SetAreaIndex writes the chosen index into that area's place in the row; the panel then shows
  // the row as stored.
  SetAreaIndex(row, choice.area, choice.index);
  WriteRow(row);
  areas_.ShowIndices(row);
  sender_.Quiet();
}

}  // namespace Orvane
