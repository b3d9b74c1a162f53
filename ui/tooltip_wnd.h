// TooltipWnd: the small pop-up that shows a window's tooltip text.
//
// One per paint manager, owned by the host window. It covers one tool
// rectangle of the host's client area; the host relays its mouse messages
// (RelayEvent) and the tip appears when the pointer rests on the tool for
// 500 ms, stays up to 5 s, and goes on a press, a wheel turn or when the
// pointer leaves the tool. Tips are at most 256 pixels wide, wrapping longer
// text, black on white. UI thread only.
#pragma once

#include <string>

#include "ui/bitmap.h"
#include "ui/m_window.h"

namespace Velum {

class TooltipWnd : public MWindow {
 public:
  static constexpr UINT kInitialDelayMs = 500;
  static constexpr UINT kAutoPopMs = 5000;
  static constexpr int kMaxWidth = 256;

  TooltipWnd() = default;
  ~TooltipWnd() override;

  const char16_t* GetWindowClassName() override { return u"VelumTooltip"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  bool Create(HWND host);
  void SetText(const std::u16string& text);
  const std::u16string& GetText() const { return text_; }
  // The tool's rectangle in the host's client coordinates.
  void SetToolRect(CRect rect) { tool_ = rect; }
  void Activate(bool active);
  bool IsActive() const { return active_; }
  bool IsShown() const { return shown_; }
  void RelayEvent(const MSG& msg);
  // Shows the tip now with its top left corner at the screen point.
  void ShowAt(POINT screen);
  void Hide();

 private:
  static constexpr UINT kInitialTimer = 1;
  static constexpr UINT kAutoPopTimer = 2;

  void Render();

  HWND host_ = nullptr;
  std::u16string text_;
  CRect tool_;             // host client coordinates
  bool active_ = false;
  bool shown_ = false;
  POINT last_ = {-1, -1};  // last relayed pointer position, screen
  Bitmap picture_;
};

}  // namespace Velum
