// LightAreaPanel: the six areas of the area effect, each a caption and seven
// colour buttons in a group of its own (157..204; area n's caption is
// 157 + 8 (n - 1), its buttons the seven ids after it).
//
// It shows the indices stored in the effect row and tells which area and
// index the user clicked; the page stores and sends. Window thread only.
#pragma once

#include <array>
#include <optional>

#include "app/pages/light_effect.h"
#include "ui/c_rect.h"

namespace Velum {
class CArea;
class CColorButton;
class MTabLayout;
class MText;
}  // namespace Velum

namespace Orvane {

class LightAreaPanel {
 public:
  struct Choice {
    int area = 0;   // 1..6
    int index = 0;  // 0..6
  };

  void Build(Velum::MTabLayout& container);
  void Layout(const Velum::CRect& area);
  void ApplyTexts();
  void Show(bool show);
  // Selects each area's stored index (an index past the last colour selects none).
  void ShowIndices(const LightRecord& row);
  // A notification of one of its buttons: the choice on a click; nothing
  // otherwise. `taken` tells whether the id was the panel's.
  std::optional<Choice> OnMessage(unsigned id, unsigned code, bool& taken);

  // The area's button showing as selected, -1 when none (tests).
  int SelectedIndex(int area) const;

 private:
  struct Area {
    Velum::MText* caption = nullptr;
    Velum::CArea* tray = nullptr;
    std::array<Velum::CColorButton*, kAreaColours> buttons{};
  };
  std::array<Area, kAreaCount> areas_;
};

}  // namespace Orvane
