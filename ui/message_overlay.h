// MessageOverlay: the fading message and progress box a window draws last.
//
// A message shows at full strength for 3 s (timer 66), then fades by 10 every
// 50 ms (timer 88) and disappears below 20. A progress bar moves to its target
// at once when the step is below 6, else 2 percent every 10 ms (timer 99);
// reaching 100 starts the fade.
//
//   timer  interval  on tick
//   66     3000 ms   stops itself, starts 88
//   88     50 ms     alpha -= 10; below 20: alpha 0, progress 0, stops, whole window repaints
//   99     10 ms     shown += 2 up to the target (then stops); box repaints; at 100 starts 88
//
// The owner runs the timers and repaints through the Host interface, so the
// state machine runs without a window in tests. UI thread only.
#pragma once

#include <cairo.h>

#include <string>

#include "ui/c_rect.h"
#include "ui/host/messages.h"

namespace Velum {

enum MsgLevel { kMsgInfo = 0, kMsgWarning = 1, kMsgError = 2 };

class MessageOverlay {
 public:
  static constexpr UINT kShowTimer = 66;
  static constexpr UINT kFadeTimer = 88;
  static constexpr UINT kStepTimer = 99;

  class Host {
   public:
    virtual ~Host() = default;
    virtual void StartOverlayTimer(UINT id, UINT elapse_ms) = 0;
    virtual void StopOverlayTimer(UINT id) = 0;
    // Null: the whole window.
    virtual void InvalidateOverlay(const CRect* rect) = 0;
  };

  explicit MessageOverlay(Host* host) : host_(host) {}

  void SetMessage(const std::u16string& text, const CRect& box, int level);
  // `box` is the resolved rectangle (the caller supplies the default).
  void SetProgress(int percent, const std::u16string& text, const CRect& box);
  // Handles an overlay timer; false for any other id.
  bool OnTimer(UINT id);
  // Draws the box when it is visible (alpha above 10 and some text).
  void Draw(cairo_t* cr, const std::u16string& font_name) const;
  bool IsVisible() const { return alpha_ > 10 && !text_.empty(); }

  int GetAlpha() const { return alpha_; }
  int GetShownProgress() const { return shown_; }
  int GetTargetProgress() const { return target_; }
  const std::u16string& GetText() const { return text_; }
  const CRect& GetRect() const { return rect_; }
  int GetLevel() const { return level_; }

 private:
  void StopAll();

  Host* host_;              // not owned
  std::u16string text_;
  int level_ = kMsgInfo;    // kept; does not change the drawing
  int alpha_ = 0;           // 0..255
  int shown_ = 0;           // progress on show, percent
  int target_ = 0;          // progress to reach, percent
  bool progress_ = false;   // the box shows a bar
  CRect rect_;              // client coordinates
};

}  // namespace Velum
