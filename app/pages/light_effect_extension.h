// LightEffectExtension: controls that another lighting feature adds to the
// light page -- the music lighting (its layer row and controls 135..156) and
// the screen lighting -- for the effects it drives.
//
// The page builds and places it with its own controls, tells it which effect
// the user sees and chose, hands it the notifications the page's own controls
// do not take, and passes on refreshes (worker command 5 reloads the music
// layer here), language changes and showing and hiding. Its controls live in
// the page's container; the band below the keyboard view is theirs while an
// effect of theirs is shown (the page's own controls for that effect, as its
// attribute asks, share it: brightness and speed on the left, colours and
// areas on the right). Window thread only.
#pragma once

#include <cstdint>

#include "store/store_records.h"
#include "ui/c_rect.h"

namespace Velum {
class KeyboardCtrl;
class MTabLayout;
}  // namespace Velum

namespace Orvane {

class LightEffectExtension {
 public:
  virtual ~LightEffectExtension() = default;

  // Creates its controls, hidden, in the page's container. The keyboard view
  // is the page's (mode 104 shows the music).
  virtual void Build(Velum::MTabLayout& container, Velum::KeyboardCtrl& view) = 0;
  // Places them: `band` is the page's area below the keyboard view, `right`
  // its right part (where the page's colour controls would be).
  virtual void Layout(const Velum::CRect& band, const Velum::CRect& right) = 0;
  // The page shows this effect (row of t_light_data, config_func its
  // attribute): show the controls it asks for, hide the others. Also after
  // every refresh and when the page comes into view.
  virtual void ShowEffect(const LightRecord& effect) = 0;
  // The user chose the effect in the list and the page does not send it
  // (music or screen lighting without per-key colours): take over the
  // keyboard if it is yours.
  virtual void ChooseEffect(const LightRecord& effect) = 0;
  // A notification of a control in the page's container the page does not
  // handle; non-zero when taken.
  virtual int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) = 0;

  // Worker command 5 reached the light page.
  virtual void Refresh() {}
  virtual void ApplyTexts() {}
  virtual void OnShown() {}
  virtual void OnHidden() {}
};

}  // namespace Orvane
