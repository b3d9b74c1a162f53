// SimKeyboardView: the simulated keyboard's picture: every key of the layout
// as a key cap lit in its colour, with its name; a left press on a key holds
// it down until the button comes up.
//
// Keys are placed in picture coordinates (as the layout gives them) and the
// picture is scaled to fit the control, centred. Window thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/m_control.h"

namespace Orvane {

class SimKeyboardView : public Velum::MControl {
 public:
  struct Key {
    uint32_t code = 0;    // HID usage
    std::u16string name;  // drawn on the cap
    Velum::CRect rect;    // picture coordinates
  };
  // Called with the key code when a key goes down and when it comes up.
  using KeyHandler = std::function<void(uint32_t code)>;

  static constexpr uint32_t kBackColour = 0xFF15171C;  // ARGB, the keyboard's body
  static constexpr uint32_t kCapEdge = 0xFF3A3E48;     // ARGB, around every cap
  static constexpr uint32_t kHeldEdge = 0xFFFFFFFF;    // ARGB, around the held key

  SimKeyboardView(Velum::MObject* parent, unsigned id, Velum::CRect rect);

  // The keys and the size of the picture they sit on; repaints.
  void SetKeys(std::vector<Key> keys, Velum::CSize picture);
  const std::vector<Key>& Keys() const { return keys_; }
  // One colour (0x00BBGGRR) per key in key order; repaints when any changed.
  void SetColours(const std::vector<uint32_t>& colours);
  const std::vector<uint32_t>& Colours() const { return colours_; }
  void SetKeyHandlers(KeyHandler down, KeyHandler up) {
    down_ = std::move(down);
    up_ = std::move(up);
  }
  // The key held by the mouse, 0 when none.
  uint32_t HeldKey() const { return held_; }
  // Lets the held key go (the button came up elsewhere, the window hid).
  void ReleaseHeldKey();
  // A key's cap in client coordinates; empty when no key has the code.
  Velum::CRect CapRect(uint32_t code) const;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const Velum::CRect& clip) override;
  int OnControlLButtonDown(unsigned flags, Velum::CPoint point) override;
  int OnControlLButtonUp(unsigned flags, Velum::CPoint point) override;

 private:
  Velum::CRect CapRect(const Key& key) const;

  std::vector<Key> keys_;
  std::vector<uint32_t> colours_;  // by key position; 0 (black) where missing
  Velum::CSize picture_{0, 0};     // pixels the key rectangles are laid out on
  uint32_t held_ = 0;              // key code held by the mouse, 0 none
  KeyHandler down_;
  KeyHandler up_;
};

}  // namespace Orvane
