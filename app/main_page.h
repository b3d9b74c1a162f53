// MainPage: one page of the main window (custom key, macro, light, config),
// built into its container by the part that owns it.
//
// The window calls the page on its own thread: to build and place its
// controls, to refresh them from the store (worker command 5, by the change
// mask), to take its texts again (message 0x7E6) and with the notifications
// of its controls. The layout loader reaches the page's keyboard view and the
// firmware button through it. Window thread only.
#pragma once

#include <cstdint>

#include "ui/c_rect.h"

namespace Velum {
class KeyboardCtrl;
class MTabLayout;
}  // namespace Velum

namespace Orvane {

class MainPage {
 public:
  virtual ~MainPage() = default;

  // Builds the page's controls inside its container (during InitUI).
  virtual void Build(Velum::MTabLayout* container) = 0;
  // Places them inside the page area (client coordinates).
  virtual void Layout(const Velum::CRect& area) = 0;
  // Shows what the store holds for the current profile.
  virtual void Refresh() = 0;
  // Takes every text again from the current language.
  virtual void ApplyTexts() = 0;
  // A notification of one of the page's controls; non-zero when taken.
  virtual int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) = 0;

  // The keyboard view the layout fills, if the page has one.
  virtual Velum::KeyboardCtrl* KeyboardView() { return nullptr; }
  // Only the config page has a firmware update button.
  virtual void SetFirmwareButtonVisible(bool) {}
};

}  // namespace Orvane
