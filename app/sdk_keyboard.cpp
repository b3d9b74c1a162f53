/*
 * Presents the lighting profile's effect rows and the layout's lit keys to SDK clients, and writes
 * what clients change back through the store. Leds() builds the LED list once per layout object,
 * and Describe and SetColours both depend on it: colours_ is resized to it whenever it is rebuilt,
 * and the zone matrix numbers LEDs in the same order. ModeOf turns a row into an Sdk::Mode, and
 * TakeParameters copies a mode back into a row, limited to the parameters that the row's
 * config_func has. ApplyMode then stores the row, and Choose selects it and notifies the window
 * hook. The profile operations find a profile by its UTF-8 name.
 */
#include "app/sdk_keyboard.h"

#include <algorithm>
#include <array>

#include "app/main_window_state.h"
#include "app/pages/light_effect.h"
#include "app/pages/profile_list.h"
#include "device/keyboard_protocol.h"
#include "files/language_texts.h"
#include "keys/key_code_table.h"
#include "store/key_assignment_store.h"
#include "store/light_store.h"
#include "store/profile_store.h"
#include "ui/text.h"

namespace Orvane {

namespace {

constexpr int32_t kProfile = MainWindowState::kLightingProfile;

// The effect's name text, or its row's name when that is no text number.
std::string EffectName(const LightRecord& row) {
  // A name that EffectNameText maps to a positive id is looked up in the dialog texts; an id of 0
  // or less, or an empty text, falls back to the row's own name.
  const int id = EffectNameText(row.name);
  const std::u16string text = id > 0 ? GetText(kDialogSection, id) : std::u16string();
  return Velum::Utf16ToUtf8(text.empty() ? row.name : text);
}

// An area effect keeps area colours in the high nibble of its speed.
int32_t SpeedOf(const LightRecord& row) {
  // For example, an area effect with speed 0x35 reports 5, and any other effect reports the whole
  // value.
  return (row.config_func & EffectFlag::kAreas) ? (row.speed & 0x0F) : row.speed;
}

constexpr int32_t kAnyPalette = EffectFlag::kPalette1 | EffectFlag::kPalette2 | EffectFlag::kPalette3;
// Palettes 1 and 3 offer the colourful setting in place of their first colour.
constexpr int32_t kColourfulPalettes = EffectFlag::kPalette1 | EffectFlag::kPalette3;

// The choice among `choices` nearest to `colour` (0x00BBGGRR), from `first` on.
template <size_t N>
int Nearest(uint32_t colour, const std::array<uint32_t, N>& choices, int first = 0) {
  // Squared distance is enough because it is only compared. The strict < below keeps the earlier
  // index on a tie.
  auto distance = [colour](uint32_t other) {
    const int r = RedOf(colour) - RedOf(other), g = GreenOf(colour) - GreenOf(other),
              b = BlueOf(colour) - BlueOf(other);
    return r * r + g * g + b * b;
  };
  int best = first;
  for (int i = first; i < static_cast<int>(N); ++i) {
    if (distance(choices[static_cast<size_t>(i)]) < distance(choices[static_cast<size_t>(best)])) best = i;
  }
  return best;
}

// The colour branches are checked in order (per-key, colour button or sliders, palette, areas),
// and only the first that matches sets colours. The mode's value is the row's effect number, while
// clients address modes by their position in Describe's list.
Sdk::Mode ModeOf(const LightRecord& row, const LayoutModel& layout, bool family_a) {
  const int32_t f = row.config_func;
  Sdk::Mode mode;
  mode.name = EffectName(row);
  mode.value = row.mode;
  if (f & EffectFlag::kSpeed) {
    mode.flags |= Sdk::ModeFlag::kSpeed;
    // max with 0 keeps a negative limit from wrapping to a huge unsigned value.
    mode.speed_max = static_cast<uint32_t>(std::max(layout.speed_max, 0));
    mode.speed = static_cast<uint32_t>(std::clamp(SpeedOf(row), 0, layout.speed_max));
  }
  if (f & EffectFlag::kBrightness) {
    mode.flags |= Sdk::ModeFlag::kBrightness;
    mode.brightness_max = static_cast<uint32_t>(std::max(layout.brightness_max, 0));
    mode.brightness = static_cast<uint32_t>(std::clamp(row.brightness, 0, layout.brightness_max));
  }
  // The page offers left/right before up/down when an effect names both.
  if (f & EffectFlag::kLeftRight) {
    mode.flags |= Sdk::ModeFlag::kDirectionLeftRight;
    // Any stored value other than the family's left value reads as right.
    mode.direction = row.direction == LeftRightValues(family_a).left ? Sdk::Direction::kLeft : Sdk::Direction::kRight;
  } else if (f & EffectFlag::kUpDown) {
    mode.flags |= Sdk::ModeFlag::kDirectionUpDown;
    // Any stored value other than kDirectionUp reads as down.
    mode.direction = row.direction == kDirectionUp ? Sdk::Direction::kUp : Sdk::Direction::kDown;
  }
  if (f & EffectFlag::kPerKey) {
    mode.flags |= Sdk::ModeFlag::kPerLedColour;
    mode.colour_mode = Sdk::ColourMode::kPerLed;
  } else if (f & (EffectFlag::kColourButton | EffectFlag::kColourSliders)) {
    mode.flags |= Sdk::ModeFlag::kModeSpecificColour;
    mode.colours_min = 1;
    mode.colours_max = 1;
    // The mask drops the top byte, so 0x01FF8000 is reported as 0xFF8000.
    mode.colours = {static_cast<uint32_t>(row.color_value) & 0xFFFFFF};
    mode.colour_mode = Sdk::ColourMode::kModeSpecific;
    if (f & EffectFlag::kColourButton) {
      mode.flags |= Sdk::ModeFlag::kRandomColour;
      // The stored colour is still reported alongside random, so a client switching back to
      // mode-specific sees it.
      if (row.colorful == 1) mode.colour_mode = Sdk::ColourMode::kRandom;
    }
  } else if (f & kAnyPalette) {
    // One of the palette's fixed colours; a client's colour becomes the nearest.
    const int index = std::clamp(row.colorindex, 0, static_cast<int>(NamedColour::kPaletteColours.size()) - 1);
    mode.flags |= Sdk::ModeFlag::kModeSpecificColour;
    mode.colours_min = mode.colours_max = 1;
    mode.colours = {NamedColour::kPaletteColours[static_cast<size_t>(index)]};
    mode.colour_mode = Sdk::ColourMode::kModeSpecific;
    if (f & kColourfulPalettes) {
      mode.flags |= Sdk::ModeFlag::kRandomColour;
      // In these palettes index 0 is the colourful setting, so it is shown as random.
      if (index == 0) mode.colour_mode = Sdk::ColourMode::kRandom;
    }
  } else if (f & EffectFlag::kAreas) {
    // Six colours, one an area, each from its area's own choices.
    mode.flags |= Sdk::ModeFlag::kModeSpecificColour;
    mode.colours_min = mode.colours_max = kAreaCount;
    for (int area = 1; area <= kAreaCount; ++area) {
      // Each area's stored index is clamped into that area's own list of colours.
      const int index = std::clamp(AreaIndex(row, area), 0, kAreaColours - 1);
      mode.colours.push_back(AreaColours(area)[static_cast<size_t>(index)]);
    }
    mode.colour_mode = Sdk::ColourMode::kModeSpecific;
  }
  return mode;
}

// The mode's parameters into the row, as far as the effect has them.
void TakeParameters(const Sdk::Mode& mode, const LayoutModel& layout, bool family_a, LightRecord& row) {
  const int32_t f = row.config_func;
  if (f & EffectFlag::kBrightness) {
    row.brightness = static_cast<int32_t>(std::min<uint32_t>(mode.brightness, static_cast<uint32_t>(std::max(layout.brightness_max, 0))));
  }
  if (f & EffectFlag::kSpeed) {
    const int32_t speed = static_cast<int32_t>(std::min<uint32_t>(mode.speed, static_cast<uint32_t>(std::max(layout.speed_max, 0))));
    // Area effects replace only the low nibble, which keeps the area colours: speed 0x35 set to 2
    // becomes 0x32.
    row.speed = (f & EffectFlag::kAreas) ? ((row.speed & ~0x0F) | (speed & 0x0F)) : speed;
  }
  if (f & EffectFlag::kLeftRight) {
    const DirectionValues values = LeftRightValues(family_a);
    // Any client direction other than kLeft stores the family's right value.
    row.direction = mode.direction == Sdk::Direction::kLeft ? values.left : values.right;
  } else if (f & EffectFlag::kUpDown) {
    row.direction = mode.direction == Sdk::Direction::kUp ? kDirectionUp : kDirectionDown;
  }
  if (f & EffectFlag::kPerKey) return;
  if (f & (EffectFlag::kColourButton | EffectFlag::kColourSliders)) {
    // Random is accepted only with a colour button; random on a sliders-only effect, or a mode
    // with no colours, leaves the row's colour unchanged.
    if (mode.colour_mode == Sdk::ColourMode::kRandom && (f & EffectFlag::kColourButton)) {
      row.colorful = 1;
    } else if (mode.colour_mode == Sdk::ColourMode::kModeSpecific && !mode.colours.empty()) {
      row.colorful = 0;
      row.color_value = static_cast<int32_t>(mode.colours.front() & 0xFFFFFF);
    }
  } else if (f & kAnyPalette) {
    const bool colourful = f & kColourfulPalettes;
    if (mode.colour_mode == Sdk::ColourMode::kRandom && colourful) {
      row.colorindex = 0;
    } else if (mode.colour_mode == Sdk::ColourMode::kModeSpecific && !mode.colours.empty()) {
      // Where the first place is the colourful setting, a colour is one of the others.
      row.colorindex = Nearest(mode.colours.front() & 0xFFFFFF, NamedColour::kPaletteColours, colourful ? 1 : 0);
    }
  } else if (f & EffectFlag::kAreas) {
    // A non-specific colour mode leaves the area colours as stored.
    if (mode.colour_mode != Sdk::ColourMode::kModeSpecific) return;
    // Areas 1 and 6 share one value on the keyboard: the later colour wins.
    for (size_t i = 0; i < mode.colours.size() && i < static_cast<size_t>(kAreaCount); ++i) {
      const int area = static_cast<int>(i) + 1;
      // Colours past kAreaCount are ignored, and a shorter list updates only the first areas.
      SetAreaIndex(row, area, Nearest(mode.colours[i] & 0xFFFFFF, AreaColours(area)));
    }
  }
}

// A linear search in which the first profile with an equal name wins, so duplicate names always
// resolve to the earliest listed.
bool FindProfile(const std::string& name, ProfileRecord& found) {
  std::vector<ProfileRecord> profiles;
  ListProfiles(profiles);
  for (const ProfileRecord& p : profiles) {
    if (Velum::Utf16ToUtf8(p.name) == name) {
      found = p;
      return true;
    }
  }
  return false;
}

}  // namespace

SdkKeyboard::SdkKeyboard(MainWindowState& state, SdkKeyboardHooks hooks) : state_(state), hooks_(std::move(hooks)) {}

// The cache is keyed on the layout pointer, not its contents. A new layout object rebuilds the
// list by scanning rows, then columns, within both the layout's counts and the grid's bounds, and
// it keeps codes that are not kNoKey and have a light index.
const std::vector<int32_t>& SdkKeyboard::Leds() {
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  if (layout == leds_layout_) return leds_;
  leds_.clear();
  for (int r = 0; r < layout->row_count && r < kKeyGridRows; ++r) {
    for (int c = 0; c < layout->col_count && c < kKeyGridColumns; ++c) {
      const uint8_t code = layout->key_grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (code != kNoKey && layout->light_index_map.count(code) != 0) leds_.push_back(code);
    }
  }
  // Rebuilding forgets every client colour and sizes colours_ to match leds_, so SetColours
  // indexes stay in range.
  colours_.assign(leds_.size(), 0);
  // Holding the pointer keeps the layout alive for Describe's dereference and makes the next call
  // a cache hit.
  leds_layout_ = std::move(layout);
  return leds_;
}

uint32_t SdkKeyboard::LedCount() { return static_cast<uint32_t>(Leds().size()); }

// If several rows share the active effect number the last one is reported; if none does,
// active_mode keeps the Controller default.
Sdk::Controller SdkKeyboard::Describe() {
  const std::vector<int32_t>& leds = Leds();
  const LayoutModel& layout = *leds_layout_;
  const bool family_a = FamilyOf(state_.current_model) == ProtocolFamily::A;

  Sdk::Controller c;
  c.name = hooks_.model_name ? hooks_.model_name() : std::string();
  c.description = "Keyboard";
  std::vector<LightRecord> rows;
  ListLights(kProfile, rows);
  const int32_t active = GetActiveLightMode(kProfile);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].mode == active) c.active_mode = static_cast<int32_t>(i);
    c.modes.push_back(ModeOf(rows[i], layout, family_a));
  }

  Sdk::Zone zone;
  zone.name = "Keyboard";
  zone.leds_min = zone.leds_max = zone.leds_count = static_cast<uint32_t>(leds.size());
  // These clamps give the same bounds as the loops in Leds(), so the scan below visits the same
  // cells.
  zone.matrix_height = static_cast<uint32_t>(std::clamp(layout.row_count, 0, kKeyGridRows));
  zone.matrix_width = static_cast<uint32_t>(std::clamp(layout.col_count, 0, kKeyGridColumns));
  zone.matrix.assign(size_t{zone.matrix_height} * zone.matrix_width, Sdk::kNoLed);
  uint32_t led = 0;
  for (uint32_t r = 0; r < zone.matrix_height; ++r) {
    for (uint32_t c2 = 0; c2 < zone.matrix_width; ++c2) {
      const uint8_t code = layout.key_grid[r][c2];
      // The same filter and order as Leds() make each matrix value the index of that key in c.leds
      // and colours_.
      if (code != kNoKey && layout.light_index_map.count(code) != 0) zone.matrix[r * zone.matrix_width + c2] = led++;
    }
  }
  c.zones.push_back(std::move(zone));

  for (int32_t code : leds) {
    const std::u16string label = KeyCodeLabel(code);
    // A key without a label is named by its decimal code.
    c.leds.push_back({"Key: " + (label.empty() ? std::to_string(code) : Velum::Utf16ToUtf8(label)),
                      static_cast<uint32_t>(code)});
  }
  c.colours = colours_;
  return c;
}

// Writes are clipped to the LED count: with 100 LEDs, first 98 and 5 colours, only LEDs 98 and 99
// change. The whole frame is then published, not just the changed range.
void SdkKeyboard::SetColours(uint32_t first, const std::vector<uint32_t>& colours) {
  // Called first so that a layout change resets colours_ to the new size before it is indexed.
  const std::vector<int32_t>& leds = Leds();
  for (size_t i = 0; i < colours.size() && first + i < colours_.size(); ++i) {
    colours_[first + i] = colours[i] & 0xFFFFFF;
  }
  KeyColours keys;
  // Only as many LEDs as KeyColours can hold are published.
  keys.count = static_cast<int>(std::min(leds.size(), keys.keys.size()));
  for (int i = 0; i < keys.count; ++i) keys.keys[static_cast<size_t>(i)] = {leds[static_cast<size_t>(i)], colours_[static_cast<size_t>(i)]};
  if (hooks_.publish) hooks_.publish(keys);
}

void SdkKeyboard::Choose(int32_t mode) {
  // Read before SelectLightMode changes it: true when switching to another row, false when
  // reapplying the current one.
  const bool new_effect = GetActiveLightMode(kProfile) != mode;
  SelectLightMode(kProfile, mode);
  if (hooks_.lighting_changed) hooks_.lighting_changed(mode, new_effect);
}

// index is the row's position in ListLights order, matching Describe's mode list. The change is
// made on a copy and then stored with UpdateLight.
bool SdkKeyboard::ApplyMode(int32_t index, const Sdk::Mode& mode) {
  std::vector<LightRecord> rows;
  ListLights(kProfile, rows);
  // An unknown index stores nothing and reports failure.
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return false;
  LightRecord row = rows[static_cast<size_t>(index)];
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  TakeParameters(mode, *layout, FamilyOf(state_.current_model) == ProtocolFamily::A, row);
  UpdateLight(row);
  Choose(row.mode);
  return true;
}

void SdkKeyboard::SetCustomMode() {
  std::vector<LightRecord> rows;
  ListLights(kProfile, rows);
  // The first per-key row is chosen; with none, the current effect stays.
  const auto per_key = std::find_if(rows.begin(), rows.end(),
                                    [](const LightRecord& r) { return (r.config_func & EffectFlag::kPerKey) != 0; });
  if (per_key != rows.end()) Choose(per_key->mode);
}

std::vector<std::string> SdkKeyboard::Profiles() {
  std::vector<ProfileRecord> profiles;
  ListProfiles(profiles);
  std::vector<std::string> names;
  for (const ProfileRecord& p : profiles) names.push_back(Velum::Utf16ToUtf8(p.name));
  return names;
}

// An unknown name, or no switch hook, does nothing.
void SdkKeyboard::LoadProfile(const std::string& name) {
  ProfileRecord profile;
  if (FindProfile(name, profile) && hooks_.switch_profile) hooks_.switch_profile(profile.profile);
}

// A new profile with the current profile's key assignments; a name that is
// taken, empty, or past the list's limit changes nothing.
void SdkKeyboard::SaveProfile(const std::string& name) {
  ProfileRecord existing;
  // The profile count is read through Profiles(), which lists the store again.
  if (name.empty() || FindProfile(name, existing) || static_cast<int>(Profiles().size()) >= kMaxProfiles) return;
  const int64_t id = AddProfile(Velum::Utf8ToUtf16(name));
  // An id of 0 or less is taken as a failed add, and nothing else is written.
  if (id <= 0) return;
  std::vector<KeyAssignmentRecord> rows;
  // Only the assignments of the current profile's current fn layer are copied.
  ListKeyAssignments(state_.current_profile, state_.fn_layer, rows);
  for (KeyAssignmentRecord row : rows) {
    // Each row is a copy, retargeted to the new profile, so the current profile's rows are not
    // changed.
    row.profile = static_cast<int32_t>(id);
    SaveKeyAssignment(row);
  }
  if (hooks_.profiles_changed) hooks_.profiles_changed();
}

// The current profile and the last one stay: the program always has one current.
void SdkKeyboard::DeleteProfile(const std::string& name) {
  ProfileRecord profile;
  if (!FindProfile(name, profile) || profile.profile == state_.current_profile || Profiles().size() <= 1) return;
  // Assignments go before the profile record; the Orvane:: qualifier reaches the store's free
  // function instead of this member of the same name.
  DeleteProfileKeyAssignments(profile.profile);
  Orvane::DeleteProfile(profile.profile);
  if (hooks_.profiles_changed) hooks_.profiles_changed();
}

}  // namespace Orvane
