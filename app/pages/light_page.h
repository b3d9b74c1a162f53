// LightPage: lighting effects and their parameters, per-key and area colours.
//
// The effect list (71) holds one row per stored effect of the lighting
// profile (always 1; made from the layout's effects the first time); the
// keyboard view (72) previews the effect (mode 102) or is painted key by key
// (mode 103). Below the view the controls the effect's attribute asks for:
// brightness, speed and direction with the palettes and the custom colour
// slots on the left; the free colour (LightColourPanel) or the six areas
// (LightAreaPanel) on the right. Music and screen lighting add their own
// controls there (LightEffectExtension).
//
// Every change is stored in the effect's row at once and then sent through
// the worker by LightSender, which coalesces: while a lighting command waits,
// nothing more is queued, and that command sends the newest row. A drag or a
// number being typed is sent when the user lets go.
//
//   control             change                               send
//   list 71 (code 2)    the effect shown and made active     effect (with the wait dialog)
//   sliders 75, 77      brightness, speed (view speed)       with the wait dialog, on release
//   79, 80 / 81, 82     direction                            with the wait dialog
//   palettes            colour index                         with the wait dialog
//   box 113             colourful; cleared: colour red       quiet
//   free colour         colour (per-key: the paint colour)   quiet (per-key: none)
//   view 72, painting   the key's colour, all keys stored    key colours (8, wait dialog)
//   button 111          all keys stored                      key colours
//   slot list 110       the slot's colours shown             quiet; below 200 with the
//                                                            custom lighting selection
//   area buttons        the area's nibble                    quiet
//
// Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/pages/light_area_panel.h"
#include "app/pages/light_colour_panel.h"
#include "app/pages/light_effect_extension.h"
#include "app/pages/light_sender.h"
#include "app/pages/main_page.h"
#include "store/store_records.h"

namespace Velum {
class CArea;
class CColorButton;
class CRadioButton;
class DListBox;
class MButton;
class MComboBox;
class MControl;
class MSlider;
class MText;
}  // namespace Velum

namespace Orvane {

class PageHost;

class LightPage final : public MainPage {
 public:
  explicit LightPage(PageHost& host);
  ~LightPage() override;

  const PageDescription& Description() const override;
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override;
  void Layout(const Velum::CRect& client, const Velum::CRect& area) override;
  void OnShown() override;
  void OnHidden() override;
  void Refresh() override;
  void ApplyTexts() override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::KeyboardCtrl* KeyboardView() override { return view_; }

  // Adds the controls of another lighting feature; before Build.
  void AddExtension(std::unique_ptr<LightEffectExtension> extension);

  // ---- what the page shows ----
  int32_t ShownMode() const { return mode_; }  // 0 before an effect was shown
  bool Painting() const { return painting_; }
  int Slot() const { return slot_; }           // custom colour slot 0..2
  const LightAreaPanel& Areas() const { return areas_; }
  const LightColourPanel& Colours() const { return colour_; }

 private:
  // ---- building (light_page.cpp) ----
  void BuildParameters(Velum::MTabLayout& container);
  void BuildPalette(Velum::MTabLayout& container, int palette);
  // The controls of the left column that the effect shows, packed from the top.
  void LayoutParameters();
  // The layout's keyboard goes where the page wants it, its limits on the sliders.
  void TakeLayout();
  void ShowFrames();

  // ---- effects (light_page_effects.cpp) ----
  void FillEffectList();
  void MakeRows();
  // Shows the list's selected effect and makes it the active one; false when
  // its row cannot be read.
  bool ShowEffect();
  void ShowNothing();
  void ShowControls(const LightRecord& row);
  void ShowPaintView(const LightRecord& row);
  void LeavePaintView();
  void LoadSlotColours();
  // The view's animation of the effect (mode 102).
  void UpdatePreview(const LightRecord& row);
  void ChooseEffect();

  // ---- changes (light_page_effects.cpp) ----
  bool ReadRow(LightRecord& row) const;
  void WriteRow(const LightRecord& row);
  void OnSlider(unsigned id, unsigned code);
  void OnDirection(unsigned id);
  void OnPalette(unsigned id);
  void OnColourful(bool colourful);
  void OnColour(uint32_t colour, bool final);
  void OnKeyClick(intptr_t key_value);
  void SaveKeyColours();
  void OnSlot(int index);
  void OnArea(const LightAreaPanel::Choice& choice);
  bool FamilyA() const;

  PageHost& host_;
  LightSender sender_;
  LightColourPanel colour_;
  LightAreaPanel areas_;
  std::vector<std::unique_ptr<LightEffectExtension>> extensions_;

  Velum::MTabLayout* container_ = nullptr;
  Velum::CArea* effect_frame_ = nullptr;
  Velum::CArea* view_frame_ = nullptr;
  Velum::CArea* parameter_frame_ = nullptr;
  Velum::CArea* colour_frame_ = nullptr;
  Velum::MText* effect_caption_ = nullptr;
  Velum::DListBox* list_ = nullptr;
  Velum::KeyboardCtrl* view_ = nullptr;
  Velum::MText* brightness_caption_ = nullptr;
  Velum::MSlider* brightness_ = nullptr;
  Velum::MText* speed_caption_ = nullptr;
  Velum::MSlider* speed_ = nullptr;
  Velum::MText* direction_caption_ = nullptr;
  std::array<Velum::CRadioButton*, 4> directions_{};  // left, right, up, down
  std::array<Velum::MText*, 3> palette_captions_{};
  std::array<Velum::CArea*, 3> palette_trays_{};
  std::array<std::array<Velum::CColorButton*, 8>, 3> palettes_{};
  Velum::MComboBox* slots_ = nullptr;
  Velum::MButton* save_ = nullptr;

  Velum::CRect view_rect_;   // where the keyboard view goes
  Velum::CRect band_;        // below the view
  Velum::CRect left_;        // the band's left column
  Velum::CRect right_;       // the band's right part

  int32_t mode_ = 0;         // the effect shown
  int32_t flags_ = 0;        // its attribute
  bool painting_ = false;    // per-key painting is on
  int slot_ = 0;             // custom colour slot 0..2
};

}  // namespace Orvane
