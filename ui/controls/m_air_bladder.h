// MAirBladder: the balloon message a window shows beside a control.
//
// A layered pop-up titled "AirBladder Window" that fits itself around its
// text, placed from an anchor point by one of five placement modes:
//
//   mode  left            top              right          bottom
//   1     x               y - H/2 - 10     x + W + 40     top + H + 20
//   2     x - W - 40      y - 27           x              y + H - 7
//   3     x - 25          y                x + W + 15     y + H + 30
//   4     x - (W+30)/2    y - H - 20       left + W + 30  y
//   5     x               y - 10           x + W + 40     y + H - 45
//
// (W the text width, H the line count x the line height, in the library's
// typeface at 14 pixels.) Unless its type is 4 a balloon hides itself 5 s
// after it was given a new message or shown again. The paint manager owns one
// per window (PaintManager::SetAirBladderMsg, ShowAirBladder).
// Thread: the window's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/balloon.h"
#include "ui/controls/m_layered_popup.h"

namespace Velum {

enum AIRBLADDER_TYPE : int {
  kAirBladderTypeNormal = 1,  // hides itself after 5 s
  kAirBladderTypeStay = 4,    // stays until hidden
  kAirBladderTypeHover = 5,   // the balloon of a hovered button
};

enum AIRBLADDER_MODE : int {
  kAirBladderRight = 1,     // right of the anchor, centred on it
  kAirBladderLeft = 2,      // left of the anchor
  kAirBladderBelow = 3,     // below the anchor
  kAirBladderAbove = 4,     // above the anchor, centred on it
  kAirBladderRightLow = 5,  // right of the anchor, from 10 pixels above it
};

class MAirBladder : public MLayeredPopup, public Balloon {
 public:
  static constexpr UINT kHideTimer = 10;
  static constexpr UINT kHideAfterMs = 5000;
  static constexpr int kFontSize = 14;      // pixels
  static constexpr int kTextInset = 8;      // pixels from the left and right edges
  // The balloon's text colour. The skin's balloon picture is dark, so the text
  // is near white (the same alpha as the rest of the toolkit's text).
  static constexpr uint32_t kTextColour = 0xFEF0F0F0;

  MAirBladder();
  ~MAirBladder() override;

  // Creates the balloon window owned by `owner` with the skin's pictures;
  // null when it cannot.
  HWND CreateBalloon(HWND owner);

  // Stores the message and fits the window; nothing when text, anchor, type
  // and mode are all unchanged. 1 when the balloon holds the message, 0 when
  // it has no window.
  int SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type, int mode) override;
  // Shows or hides the balloon; showing starts the hide timer again when it
  // is not running (type 4 never hides itself).
  void Show(bool show) override;
  bool IsOpen() override;
  bool IsShown() const;
  // Posts WM_CLOSE: the window goes; a later message creates a new one.
  void CloseWindow();

  bool LoadArrowLImage(const std::u16string& file);
  bool LoadArrowLImage(unsigned resource_id, const std::u16string& type);
  bool LoadArrowRImage(const std::u16string& file);
  bool LoadArrowRImage(unsigned resource_id, const std::u16string& type);
  bool LoadArrowTImage(const std::u16string& file);
  bool LoadArrowTImage(unsigned resource_id, const std::u16string& type);
  // Places the window for the message (the table above) and paints it.
  void AutoFit();

  // The window rectangle the table gives for a text of W x H pixels.
  static CRect FitRect(int mode, CPoint anchor, int width, int height);

  const std::u16string& GetText() const { return text_; }
  CPoint GetAnchor() const { return anchor_; }
  int GetType() const { return type_; }
  int GetMode() const { return mode_; }
  int GetLineCount() const { return lines_; }
  bool IsTimerRunning() const { return timer_running_; }

 protected:
  void Paint(cairo_t* cr, const CRect& client) override;
  void OnTimer(UINT id) override;

 private:
  Font TextFont() const;
  void StartHideTimer();
  void StopHideTimer();

  std::u16string text_;
  CPoint anchor_;             // screen coordinates
  int type_ = kAirBladderTypeNormal;
  int mode_ = kAirBladderBelow;
  int lines_ = 1;             // lines drawn (mode 5 draws two fewer)
  int line_height_ = 0;       // pixels
  bool centred_ = true;       // one line, or mode 4: centred; else top left
  bool timer_running_ = false;
  std::shared_ptr<Image> arrow_left_;
  std::shared_ptr<Image> arrow_right_;
  std::shared_ptr<Image> arrow_top_;
};

}  // namespace Velum
