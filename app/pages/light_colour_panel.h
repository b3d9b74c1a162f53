// LightColourPanel: the light page's free colour -- the colour wheel (116),
// the red, green and blue sliders (120..122) with their numbers (123..125),
// the ready colours (126..134), the colour button that shows the colour (112)
// and the colourful box (113).
//
// It turns its controls' notifications into what the user did and keeps its
// controls in step with each other; the page decides what that means for
// the effect row. A colour the user is still making -- the wheel or a slider
// being dragged, a number being typed -- is reported as not final, and the
// end of that gesture (the release, the number's editor closing) as let go:
//
//   control        notification          report
//   wheel 116      27 (0, colour)        colour, final unless the marker is dragged;
//                                        let go once the drag has ended
//   ready colours  2                     colour, final
//   sliders        8 (position)          colour, not final (its number follows)
//                  2                     colour, final when the value changed, else let go
//   numbers        26 (text changed)     the number clamped to 0..255 (shown again
//                                        when clamping changed it), its slider
//                                        follows; colour, not final
//                  29 (editor closed)    let go
//   box 113        2                     colourful (the check)
//
// Window thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "app/pages/page_timer.h"
#include "ui/c_rect.h"

namespace Velum {
class CCheckButton;
class CColorButton;
class CirclePalette;
class MEdit;
class MSlider;
class MTabLayout;
class MText;
}  // namespace Velum

namespace Orvane {

class LightColourPanel {
 public:
  struct Reports {
    std::function<void(uint32_t colour, bool final)> colour;  // 0x00BBGGRR
    std::function<void(bool colourful)> colourful;
    std::function<void()> let_go;
  };
  // How often a dragged wheel is looked at for its release.
  static constexpr unsigned kDragPollMs = 30;

  explicit LightColourPanel(Reports reports) : reports_(std::move(reports)) {}

  void Build(Velum::MTabLayout& container);
  void Layout(const Velum::CRect& area);
  void ApplyTexts();
  // Shows what the effect's attribute asks for: the wheel and the ready
  // colours for any free colour, the sliders with kColourSliders, the button
  // and the box with kColourButton.
  void Show(int32_t config_func);
  // The colour button 112.
  void ShowButtonColour(uint32_t colour);
  // The sliders and numbers.
  void ShowComponents(uint32_t colour);
  void ShowColourful(bool colourful);
  // Hides every control (the page is torn down with an effect of no colour).
  // A notification of a control of the panel: non-zero when it was one.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam);

  // The colour the sliders show.
  uint32_t Components() const;
  bool Colourful() const;

 private:
  void OnWheel(uint32_t colour);
  void OnSlider(int index, unsigned code);
  void OnEditChanged(int index);
  void SetEditNumber(int index, int value);
  void WatchWheelDrag();

  Reports reports_;
  Velum::MText* caption_ = nullptr;
  Velum::CirclePalette* wheel_ = nullptr;
  std::array<Velum::MText*, 3> labels_{};
  std::array<Velum::MSlider*, 3> sliders_{};
  std::array<Velum::MEdit*, 3> edits_{};
  std::array<int, 3> reported_{};  // slider positions last reported
  std::array<Velum::CColorButton*, 9> ready_{};
  Velum::CColorButton* button_ = nullptr;
  Velum::CCheckButton* colourful_ = nullptr;
  bool updating_ = false;  // the panel sets its numbers: their change notices are its own
  PageTimer drag_watch_;
};

}  // namespace Orvane
