/*
 * Shows the music and screen lighting settings under a keyboard view and passes them to the
 * analyser through the shared MusicSettings of the host state. For protocol family A, two pattern
 * lists and two sliders edit music layer 1 of the store; each stored change, and each slider drag,
 * is copied into MusicSettings and the layer version is bumped. For family B, the effect, gain,
 * interval and colour controls write into MusicSettings directly and are not stored. For screen
 * lighting without screen access, only a note is shown. Build must run first, since every other
 * method reads the controls it creates; ShowEffect then picks the group to show, OnMessage follows
 * the controls, and Refresh reads the layer back from the store.
 */
#include "app/pages/music_panel.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "app/main_window_state.h"
#include "app/pages/page_host.h"
#include "device/keyboard_protocol.h"
#include "files/device_catalogue.h"
#include "files/language_texts.h"
#include "store/music_layer_store.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"

namespace Orvane {

using Velum::CRect;

namespace {

// Every read and write of the layer uses this one id; Refresh creates a layer only when the store
// has none.
constexpr int32_t kLayerId = 1;
constexpr int kGainMax = 200;             // slider 138 shows amplitude / 5, slider 146 gain x 50
// Amplitude is slider × 5, so 0..200 covers 0..1000; a slider of 60 stores 300, and a stored 302
// reads back as 60 and is written again as 300.
constexpr int kAmplitudePerStep = 5;
// Gain is slider / 50 as a float, so 0..200 covers 0..4 and a slider of 75 gives 1.5.
constexpr int kLevelGainPerUnit = 50;
constexpr int kBackBrightnessMax = 100;
constexpr int kResetGain = 60;            // slider 138 before the layer is read
constexpr int kResetLevelGain = 100;      // slider 146 at the start: a gain of 2 once read

// Dragging a slider reports code 8; its release and a wheel step code 2.
constexpr unsigned kCodeDrag = 8;
// A colour swatch is taken on press, not on commit.
constexpr unsigned kCodePress = 1;
constexpr unsigned kCodeCommit = 2;

struct PatternLabel {
  int pattern;
  int text;
};
// Every pattern in the foreground and background lists below has a label here; PatternText gives
// an empty string for any other number.
constexpr std::array<PatternLabel, 12> kPatternLabels = {{
    {0, 117}, {1, 111}, {2, 112}, {3, 113}, {4, 114}, {5, 115},
    {7, 118}, {9, 106}, {13, 107}, {14, 108}, {17, 109}, {19, 110},
}};
// The order of each array is the order of its list; the background list also offers pattern 0.
constexpr std::array<int, 11> kForePatterns = {9, 13, 14, 17, 19, 1, 2, 3, 4, 5, 7};
constexpr std::array<int, 12> kBackPatterns = {0, 1, 2, 3, 4, 7, 5, 9, 13, 14, 17, 19};

struct EffectItem {
  int text;
  long data;
};
// The item data is the effect number itself; OnMessage and TakeLevelSettings take it only when it
// is above 0.
constexpr std::array<EffectItem, 2> kEffects = {{{120, 1}, {121, 2}}};

struct IntervalItem {
  const char16_t* text;
  long ms;
};
// The item data is the interval in milliseconds, copied as it stands into MusicSettings.
constexpr std::array<IntervalItem, 3> kIntervals = {{{u"33ms", 33}, {u"66ms", 66}, {u"99ms", 99}}};

// Red, green, blue, yellow, magenta, cyan, white (0x00BBGGRR).
constexpr std::array<uint32_t, 7> kLevelColours = {255, 65280, 16711680, 65535, 16711935, 16776960, 16777215};
constexpr const char16_t* kColourGroup = u"IDC_LIGHT_STC_MUSICCOLORS";

// The colours are 32-bit values with 0xFF in the top byte.
constexpr uint32_t kCaptionColour = 0xFFDCDCDC;
constexpr uint32_t kNoteColour = 0xFFFFC04D;
constexpr int kCaptionSize = 14;

// Placement, relative to the panel's area: two columns, each a caption and
// a control; the columns share the width, the captions take what the
// controls leave.
constexpr int kCaptionMax = 190;
// Caption width stays in 110..190 and the control is at most 260 wide; Layout shows how the two
// share a column.
constexpr int kCaptionMin = 110;
constexpr int kControlMax = 260;
constexpr int kGap = 10;
constexpr int kListHeight = 38;        // the combo box picture's height
constexpr int kSliderTop = 58;         // the second row
constexpr int kSliderHeight = 56;      // the thumb and the value under it
constexpr int kSwatch = 30;
constexpr int kSwatchStep = 40;

std::u16string PatternText(int pattern) {
  for (const PatternLabel& label : kPatternLabels) {
    if (label.pattern == pattern) return GetText(kDialogSection, label.text);
  }
  return {};
}

}  // namespace

MusicPanel::MusicPanel(PageHost& host) : host_(host) {}

// ---------------------------------------------------------------------------
// Building and placing
// ---------------------------------------------------------------------------

Velum::MText* MusicPanel::MakeCaption(unsigned id) {
  // A control that cannot be made, or is not an MText, gives null; every later use of a caption
  // checks for null.
  auto* caption = dynamic_cast<Velum::MText*>(container_->CreateControl(u"MText", id, CRect(), u"", 0));
  if (caption == nullptr) return nullptr;
  caption->SetFontWidth(kCaptionSize);
  caption->SetTextColor(kCaptionColour);
  caption->SetAlignment(0, 4);
  caption->SetRresponse(0);
  return caption;
}

Velum::MComboBox* MusicPanel::MakeList(unsigned id) {
  // The same null rule holds for the lists and, below, the sliders.
  auto* list = dynamic_cast<Velum::MComboBox*>(container_->CreateControl(u"MComboBox", id, CRect(), u"", 0, 1));
  if (list == nullptr) return nullptr;
  list->SetImage(u"img_combobox.png", 4);
  list->SetBackImage(u"img_dropdown_bk.png");
  list->SetFontWidth(kCaptionSize);
  list->SetTextColor(0xFFFFFFFF);
  return list;
}

Velum::MSlider* MusicPanel::MakeSlider(unsigned id, int max) {
  auto* slider = dynamic_cast<Velum::MSlider*>(container_->CreateControl(u"MSlider", id, CRect(), u"", 0, 1));
  if (slider == nullptr) return nullptr;
  slider->SetImage(u"img_slider_back.png", 1);
  slider->SetThumbImage(u"img_thumb.png");
  slider->SetMinProgress(0);
  slider->SetMaxProgress(max);
  slider->SetFontWidth(12);
  slider->SetTextColor(kCaptionColour);
  return slider;
}

void MusicPanel::Build(Velum::MTabLayout& container, Velum::KeyboardCtrl& view) {
  container_ = &container;
  view_ = &view;
  pattern_caption_ = MakeCaption(kPatternCaption);
  pattern_list_ = MakeList(kPatternList);
  gain_caption_ = MakeCaption(kGainCaption);
  gain_slider_ = MakeSlider(kGainSlider, kGainMax);
  back_caption_ = MakeCaption(kBackCaption);
  back_list_ = MakeList(kBackList);
  back_brightness_caption_ = MakeCaption(kBackBrightnessCaption);
  back_brightness_slider_ = MakeSlider(kBackBrightnessSlider, kBackBrightnessMax);

  effect_caption_ = MakeCaption(kEffectCaption);
  effect_list_ = MakeList(kEffectList);
  level_gain_caption_ = MakeCaption(kLevelGainCaption);
  level_gain_slider_ = MakeSlider(kLevelGainSlider, kGainMax);
  interval_caption_ = MakeCaption(kIntervalCaption);
  interval_list_ = MakeList(kIntervalList);
  colour_caption_ = MakeCaption(kColourCaption);
  // Each swatch id from kFirstColour to kLastColour indexes kLevelColours and colours_, so the
  // range can span at most seven ids.
  for (unsigned id = kFirstColour; id <= kLastColour; ++id) {
    auto* swatch = dynamic_cast<Velum::CColorButton*>(container_->CreateControl(u"CColorButton", id, CRect(), u"", 0, 1));
    if (swatch == nullptr) continue;
    swatch->SetColor(kLevelColours[id - kFirstColour]);
    swatch->SetGroupName(kColourGroup);
    colours_[id - kFirstColour] = swatch;
  }

  screen_note_ = MakeCaption(kScreenNote);
  if (screen_note_ != nullptr) screen_note_->SetTextColor(kNoteColour);

  // Initial positions: an amplitude of 300, full back brightness, and a level gain of 2 until the
  // store or the user changes them.
  if (gain_slider_ != nullptr) gain_slider_->SetProgress(kResetGain);
  if (back_brightness_slider_ != nullptr) back_brightness_slider_->SetProgress(kBackBrightnessMax);
  if (level_gain_slider_ != nullptr) level_gain_slider_->SetProgress(kResetLevelGain);
  // ApplyTexts also fills the lists, so it must come after every list is created.
  ApplyTexts();
  // The first swatch starts checked, so TakeLevelSettings reports colour 0 until another swatch is
  // pressed.
  if (colours_[0] != nullptr) colours_[0]->SetCheck(1);
}

// Two columns of two rows: a list on the first row, a slider (or the
// swatches) on the second, each behind its caption.
void MusicPanel::Layout(const CRect& area, const CRect&) {
  if (container_ == nullptr) return;
  const int left = area.left;
  const int top = area.top;
  const int column_width = area.Width() / 2;
  // Example for a 1000-wide area: a column of 500, a control of min(260, 500 − 110 − 20) = 260,
  // and a caption of clamp(500 − 260 − 20) = 190; for a 600-wide area, 300 gives a control of 170
  // and a caption of 110.
  const int control_width = std::min(kControlMax, column_width - kCaptionMin - 2 * kGap);
  const int caption_width = std::clamp(column_width - control_width - 2 * kGap, kCaptionMin, kCaptionMax);
  auto place = [](Velum::MControl* control, CRect rect) {
    if (control != nullptr) control->SetRect(rect);
  };
  auto row = [&](int column, int y, int height, Velum::MControl* caption, Velum::MControl* control) {
    const int x = left + column * column_width;
    const int control_left = x + caption_width + kGap;
    // The caption always has the list height, so next to a 56-high slider it lines up with the
    // slider's top.
    place(caption, CRect(x, top + y, x + caption_width, top + y + kListHeight));
    place(control, CRect(control_left, top + y, control_left + control_width, top + y + height));
  };
  row(0, 0, kListHeight, pattern_caption_, pattern_list_);
  row(0, kSliderTop, kSliderHeight, gain_caption_, gain_slider_);
  row(1, 0, kListHeight, back_caption_, back_list_);
  row(1, kSliderTop, kSliderHeight, back_brightness_caption_, back_brightness_slider_);

  // Family B's controls take the same cells as family A's; Show never makes both groups visible.
  row(0, 0, kListHeight, effect_caption_, effect_list_);
  row(0, kSliderTop, kSliderHeight, level_gain_caption_, level_gain_slider_);
  row(1, 0, kListHeight, interval_caption_, interval_list_);
  row(1, kSliderTop, kListHeight, colour_caption_, nullptr);
  const int swatches = left + column_width + caption_width + kGap;
  // The step shrinks when seven swatches would not fit: with a 260-wide control it is min(40, 37)
  // = 37.
  const int step = std::min(kSwatchStep, control_width / 7);
  // The swatches, 30 high, are centred in the 38-high row: 58 + (38 − 30) / 2 puts their top 62
  // below the area top.
  const int swatch_top = top + kSliderTop + (kListHeight - kSwatch) / 2;
  for (int i = 0; i <= static_cast<int>(kLastColour - kFirstColour); ++i) {
    place(colours_[i], CRect(swatches + i * step, swatch_top, swatches + i * step + kSwatch, swatch_top + kSwatch));
  }
  // The note spans the whole first row; Show shows it only when both control groups are hidden.
  place(screen_note_, CRect(left, top, area.right, top + kListHeight));
}

void MusicPanel::ApplyTexts() {
  auto title = [](Velum::MText* caption, int text) {
    if (caption != nullptr) caption->SetTitle(GetText(kDialogSection, text));
  };
  title(pattern_caption_, 100);
  title(gain_caption_, 102);
  title(back_caption_, 103);
  title(back_brightness_caption_, 104);
  title(effect_caption_, 105);
  title(level_gain_caption_, 102);
  title(interval_caption_, 119);
  title(colour_caption_, 89);
  title(screen_note_, kScreenNoteText);
  FillLists();
}

// The lists' items in the current language, keeping their selections.
void MusicPanel::FillLists() {
  auto fill = [](Velum::MComboBox* list, auto items, auto text_of, auto data_of) {
    if (list == nullptr) return;
    // Keeps the selected item's data, or the first item's data when nothing is selected; after the
    // refill that data is selected again, falling back to row 0. For example, 66ms stays selected
    // across a language change.
    const long selected = list->GetCurSel() >= 0 ? list->GetCurData() : data_of(*items.begin());
    list->DelAllItems();
    for (const auto& item : items) list->AddItem(text_of(item), data_of(item));
    if (!list->SelectData(selected)) list->SetCurSel(0);
  };
  auto pattern_text = [](int pattern) { return PatternText(pattern); };
  auto pattern_data = [](int pattern) { return static_cast<long>(pattern); };
  fill(pattern_list_, kForePatterns, pattern_text, pattern_data);
  fill(back_list_, kBackPatterns, pattern_text, pattern_data);
  fill(
      effect_list_, kEffects, [](const EffectItem& e) { return GetText(kDialogSection, e.text); },
      [](const EffectItem& e) { return e.data; });
  fill(
      interval_list_, kIntervals, [](const IntervalItem& i) { return std::u16string(i.text); },
      [](const IntervalItem& i) { return i.ms; });
}

// ---------------------------------------------------------------------------
// Effects and settings
// ---------------------------------------------------------------------------

void MusicPanel::ShowEffect(const LightRecord& effect) {
  const int32_t attribute = effect.config_func;
  // Both flags may be set; music lighting then decides and the screen flag is not looked at.
  const bool music = (attribute & kMusicLightingFlag) != 0;
  const bool screen = (attribute & kScreenLightingFlag) != 0;
  if (music) {
    switch (FamilyOf(host_.State().current_model)) {
      case ProtocolFamily::A: Show(Shown::kFamilyA); break;
      case ProtocolFamily::B:
        Show(Shown::kFamilyB);
        // Copies family B's current control values into MusicSettings, so the analyser starts from
        // what the panel shows.
        TakeLevelSettings();
        break;
      default: Show(Shown::kNone); break;
    }
  } else if (screen) {
    // The note appears only when screen access is negative; otherwise nothing is shown.
    Show(host_.State().music.screen_access < 0 ? Shown::kScreenNote : Shown::kNone);
  } else {
    Show(Shown::kNone);
  }
  // With neither flag set, the view's mode is left as it was.
  if ((music || screen) && view_ != nullptr) view_->SetKeyboardCtrlMode(Velum::KeyboardCtrl::kModeMusic);
}

void MusicPanel::Show(Shown shown) {
  // Each group is shown or hidden as a whole, so at most one of the three groups is ever visible.
  shown_ = shown;
  auto show = [](std::initializer_list<Velum::MControl*> controls, bool visible) {
    for (Velum::MControl* control : controls) {
      if (control != nullptr) control->SetVisible(visible ? 1 : 0);
    }
  };
  show({pattern_caption_, pattern_list_, gain_caption_, gain_slider_, back_caption_, back_list_,
        back_brightness_caption_, back_brightness_slider_},
       shown == Shown::kFamilyA);
  show({effect_caption_, effect_list_, level_gain_caption_, level_gain_slider_, interval_caption_, interval_list_,
        colour_caption_},
       shown == Shown::kFamilyB);
  for (Velum::CColorButton* swatch : colours_) show({swatch}, shown == Shown::kFamilyB);
  show({screen_note_}, shown == Shown::kScreenNote);
}

int MusicPanel::OnMessage(unsigned id, unsigned code, unsigned, intptr_t) {
  if (container_ == nullptr) return 0;
  MusicSettings& music = host_.State().music;
  switch (id) {
    case kPatternList:
    case kBackList:
      // Only a commit stores the layer; other codes return 0 and are not taken.
      if (code != kCodeCommit) return 0;
      StoreLayer();
      return 1;
    case kGainSlider:
    case kBackBrightnessSlider:
      if (code == kCodeDrag) {
        // The picture follows the drag; the row is written when it ends.
        TellAnalyser(static_cast<int>(pattern_list_->GetCurData()), gain_slider_->GetProgress() * kAmplitudePerStep,
                     static_cast<int>(back_list_->GetCurData()), back_brightness_slider_->GetProgress());
        return 1;
      }
      if (code != kCodeCommit) return 0;
      StoreLayer();
      return 1;
    case kEffectList:
      if (code != kCodeCommit) return 0;
      // An item with data 0 or less leaves the stored effect unchanged; the message is still
      // taken.
      if (effect_list_->GetCurData() > 0) music.effect = static_cast<int32_t>(effect_list_->GetCurData());
      return 1;
    case kLevelGainSlider:
      if (code != kCodeDrag && code != kCodeCommit) return 0;
      // Unlike the layer sliders, both drag and commit write the gain, since it is never stored.
      music.gain = static_cast<float>(level_gain_slider_->GetProgress()) / kLevelGainPerUnit;
      return 1;
    case kIntervalList:
      if (code != kCodeCommit) return 0;
      if (interval_list_->GetCurData() > 0) music.interval_ms = static_cast<int32_t>(interval_list_->GetCurData());
      return 1;
    default:
      break;
  }
  // Swatch ids are checked after the switch because they form a range rather than single cases.
  if (id >= kFirstColour && id <= kLastColour && code == kCodePress) {
    music.colour_index = static_cast<int32_t>(id - kFirstColour);
    return 1;
  }
  return 0;
}

void MusicPanel::TakeLevelSettings() {
  MusicSettings& music = host_.State().music;
  if (effect_list_ != nullptr && effect_list_->GetCurData() > 0) {
    music.effect = static_cast<int32_t>(effect_list_->GetCurData());
  }
  if (level_gain_slider_ != nullptr) {
    music.gain = static_cast<float>(level_gain_slider_->GetProgress()) / kLevelGainPerUnit;
  }
  if (interval_list_ != nullptr && interval_list_->GetCurData() > 0) {
    music.interval_ms = static_cast<int32_t>(interval_list_->GetCurData());
  }
  for (int i = 0; i <= static_cast<int>(kLastColour - kFirstColour); ++i) {
    // If more than one swatch is checked, the last one in id order sets the index.
    if (colours_[i] != nullptr && colours_[i]->GetCheck()) music.colour_index = i;
  }
}

// The row as stored, with the values the controls show, written back; the
// analyser draws with them from its next frame.
void MusicPanel::StoreLayer() {
  const int fore = static_cast<int>(pattern_list_->GetCurData());
  const int amplitude = gain_slider_->GetProgress() * kAmplitudePerStep;
  const int back = static_cast<int>(back_list_->GetCurData());
  const int back_brightness = back_brightness_slider_->GetProgress();
  MusicLayerRecord layer;
  // A layer that cannot be read leaves the store unchanged, but the analyser is still told the
  // values the controls show.
  if (GetMusicLayer(kLayerId, layer)) {
    layer.foremode = fore;
    layer.fore_amplitude = amplitude;
    layer.backmode = back;
    layer.backb_right = back_brightness;
    UpdateMusicLayer(layer);
  }
  TellAnalyser(fore, amplitude, back, back_brightness);
}

void MusicPanel::TellAnalyser(int fore_mode, int amplitude, int back_mode, int back_brightness) {
  MusicSettings& music = host_.State().music;
  music.fore_mode = fore_mode;
  music.amplitude = amplitude;
  music.back_mode = back_mode;
  music.back_brightness = back_brightness;
  // The version is bumped after all four fields are written, so a reader that compares it sees a
  // finished change.
  music.layer_version.fetch_add(1);
}

void MusicPanel::Refresh() {
  if (container_ == nullptr) return;
  // The defaults are set first, so they stay on screen when layer 1 cannot be read; in that case
  // the analyser is not told.
  pattern_list_->SetCurSel(0);
  back_list_->SetCurSel(0);
  gain_slider_->SetProgress(kResetGain);
  back_brightness_slider_->SetProgress(kBackBrightnessMax);
  if (CountMusicLayers() == 0) {
    // An empty store gets a first layer named from text 101 plus " 1", with foreground pattern 17
    // on an RGB keyboard and 1 otherwise; it is selected only when the add returns non-zero.
    const int32_t fore = host_.Catalogue().Layout().rgb_keyboard ? 17 : 1;
    if (AddMusicLayer(GetText(kDialogSection, 101) + u" 1", fore) != 0) SelectMusicLayer();
  }
  MusicLayerRecord layer;
  if (GetMusicLayer(kLayerId, layer)) {
    pattern_list_->SelectData(layer.foremode);
    gain_slider_->SetProgress(layer.fore_amplitude / kAmplitudePerStep);
    back_list_->SelectData(layer.backmode);
    back_brightness_slider_->SetProgress(layer.backb_right);
    // The analyser gets the stored amplitude itself, not the slider's value × 5, so a stored 302
    // reaches it as 302.
    TellAnalyser(layer.foremode, layer.fore_amplitude, layer.backmode, layer.backb_right);
  }
}

}  // namespace Orvane
