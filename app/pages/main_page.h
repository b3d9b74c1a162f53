// MainPage: one page of the main window (home, custom key, macro, light,
// config), built into its container and reached only through the window's
// page set.
//
// The window calls the page on its own thread: to build and place its
// controls, when it is shown and hidden, to refresh it from the store (worker
// command 5, when the change mask holds the page's bit), to take its texts
// again (message 0x7E6), with the notifications of its controls and with the
// window messages it owns. A page reaches the rest of the program only through
// its PageHost. Window thread only.
#pragma once

#include <cstdint>
#include <span>

#include "ui/c_rect.h"
#include "ui/host/messages.h"

namespace Velum {
class KeyboardCtrl;
class MDialog;
class MTabLayout;
}  // namespace Velum

namespace Orvane {

// What the frame shows of a page: its tab, its title and icon, the change-mask
// bit that refreshes it and the window messages it owns. Written once per page.
struct PageDescription {
  int position = 0;                       // tab position: 0 home, 1 custom key, 2 macro, 3 light, 4 config
  unsigned tab_id = 0;                    // the tab item's id (0, 1, 2, 3, 5)
  const char16_t* tab_picture = u"";      // skin picture of the tab item
  int tab_text = 0;                       // language text of the tab item
  int title_text = 0;                     // language text of the page title; 0: no title (home)
  const char16_t* icon = nullptr;         // caption icon while the page shows; null: none
  uint32_t change_bit = 0;                // the change-mask bit that refreshes it; 0: never
  std::span<const Velum::UINT> messages;  // window messages routed to the page
};

class MainPage {
 public:
  virtual ~MainPage() = default;

  virtual const PageDescription& Description() const = 0;
  // Builds the page's controls inside `container`, or on the window itself
  // when there is none (the home page). During InitUI.
  virtual void Build(Velum::MDialog& window, Velum::MTabLayout* container) = 0;
  // Places them for the window's client rectangle; `area` is the page area.
  virtual void Layout(const Velum::CRect& client, const Velum::CRect& area) = 0;
  // The page became the current one, or stopped being it.
  virtual void OnShown() {}
  virtual void OnHidden() {}
  // Shows what the store holds for the current profile.
  virtual void Refresh() {}
  // Takes every text again from the current language.
  virtual void ApplyTexts() {}
  // A notification of one of the page's controls; non-zero when taken.
  virtual int OnMessage(unsigned /*id*/, unsigned /*code*/, unsigned /*wParam*/, intptr_t /*lParam*/) { return 0; }
  // One of the window messages the description names.
  virtual Velum::LRESULT OnWindowMessage(Velum::UINT /*msg*/, Velum::WPARAM /*wParam*/, Velum::LPARAM /*lParam*/) {
    return 0;
  }

  // The keyboard view the layout fills, if the page has one.
  virtual Velum::KeyboardCtrl* KeyboardView() { return nullptr; }
  // Only the config page has a firmware update button.
  virtual void SetFirmwareButtonVisible(bool) {}
};

}  // namespace Orvane
