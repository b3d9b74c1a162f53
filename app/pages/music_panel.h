// MusicPanel: the light page's controls of the music lighting, and its note
// when the screen lighting cannot read the screen.
//
// | ids       | shown for                      | sets                                   |
// |-----------|--------------------------------|----------------------------------------|
// | 135..142  | a music effect, family A       | the music layer: foreground pattern    |
// |           |                                | 136, input gain 138 (amplitude / 5),   |
// |           |                                | background pattern 140 and brightness  |
// |           |                                | 142; stored in layer 1 and handed to   |
// |           |                                | the analyser                           |
// | 143..156  | a music effect, family B       | music effect 144, gain 146 (/ 50),     |
// |           |                                | interval 148, colour 150..156          |
// | 1400      | a screen effect in a session   | nothing: says the screen cannot be     |
// |           | without an X11 display         | read                                   |
//
// The light page hosts it: it builds it into its container with its keyboard
// view, places it, shows it the effect it shows, and hands it its controls'
// notifications, its refresh (the layer load) and the language change. The
// settings reach the lighting through the main-window state. Window thread
// only.
#pragma once

#include <cstdint>

#include "app/pages/light_effect_extension.h"
#include "ui/c_rect.h"

namespace Velum {
class CColorButton;
class KeyboardCtrl;
class MComboBox;
class MControl;
class MSlider;
class MTabLayout;
class MText;
}  // namespace Velum

namespace Orvane {

class PageHost;

class MusicPanel final : public LightEffectExtension {
 public:
  // Control ids.
  static constexpr unsigned kPatternCaption = 135, kPatternList = 136, kGainCaption = 137, kGainSlider = 138,
                            kBackCaption = 139, kBackList = 140, kBackBrightnessCaption = 141,
                            kBackBrightnessSlider = 142;
  static constexpr unsigned kEffectCaption = 143, kEffectList = 144, kLevelGainCaption = 145,
                            kLevelGainSlider = 146, kIntervalCaption = 147, kIntervalList = 148,
                            kColourCaption = 149, kFirstColour = 150, kLastColour = 156;
  static constexpr unsigned kScreenNote = 1400;
  static constexpr int kScreenNoteText = 1400;
  // The height Layout needs at least.
  static constexpr int kHeight = 140;

  explicit MusicPanel(PageHost& host);

  // Creates the controls (hidden) in `container`; `view` is the page's
  // keyboard view, switched to mode 104 for music and screen effects.
  void Build(Velum::MTabLayout& container, Velum::KeyboardCtrl& view) override;
  // Places the controls inside `band` (container coordinates), both columns.
  void Layout(const Velum::CRect& band, const Velum::CRect& right) override;
  // The light page shows an effect with this attribute (config_func).
  void ShowEffect(const LightRecord& effect) override;
  // The music and screen lighting follow the current mode on their own.
  void ChooseEffect(const LightRecord&) override {}
  // A notification of one of the panel's controls; non-zero when taken.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  // The music layer load: makes the layer when there is none, shows it and
  // hands it to the analyser.
  void Refresh() override;
  void ApplyTexts() override;

 private:
  enum class Shown { kNone, kFamilyA, kFamilyB, kScreenNote };

  Velum::MText* MakeCaption(unsigned id);
  Velum::MComboBox* MakeList(unsigned id);
  Velum::MSlider* MakeSlider(unsigned id, int max);
  void FillLists();
  void Show(Shown shown);
  // The layer row with one value changed, stored, and the analyser told.
  void StoreLayer();
  // The family B settings as the controls show them.
  void TakeLevelSettings();
  void TellAnalyser(int fore_mode, int amplitude, int back_mode, int back_brightness);

  PageHost& host_;
  Velum::MTabLayout* container_ = nullptr;
  Velum::KeyboardCtrl* view_ = nullptr;
  Velum::MText* pattern_caption_ = nullptr;
  Velum::MComboBox* pattern_list_ = nullptr;
  Velum::MText* gain_caption_ = nullptr;
  Velum::MSlider* gain_slider_ = nullptr;
  Velum::MText* back_caption_ = nullptr;
  Velum::MComboBox* back_list_ = nullptr;
  Velum::MText* back_brightness_caption_ = nullptr;
  Velum::MSlider* back_brightness_slider_ = nullptr;
  Velum::MText* effect_caption_ = nullptr;
  Velum::MComboBox* effect_list_ = nullptr;
  Velum::MText* level_gain_caption_ = nullptr;
  Velum::MSlider* level_gain_slider_ = nullptr;
  Velum::MText* interval_caption_ = nullptr;
  Velum::MComboBox* interval_list_ = nullptr;
  Velum::MText* colour_caption_ = nullptr;
  Velum::CColorButton* colours_[kLastColour - kFirstColour + 1] = {};
  Velum::MText* screen_note_ = nullptr;
  Shown shown_ = Shown::kNone;
};

}  // namespace Orvane
