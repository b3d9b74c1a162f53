// LoadingWnd: the animated loading window.
//
// A layered pop-up ("Loading Window") showing a logo above an animated bar
// ("loading\loading.gif", one time frame every second 18 ms tick) and a close
// button in its top right corner that only changes its picture: the window
// cannot be closed by the user (CloseWindow and OnUserCloseWindow do nothing);
// its owner destroys it.
// Thread: the window's thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/m_layered_popup.h"

namespace Velum {

class LoadingWnd : public MLayeredPopup {
 public:
  static constexpr UINT kAnimationTimer = 100;
  static constexpr UINT kTickMs = 18;
  static constexpr int kSlots = 19;
  static constexpr int kAnimationWidth = 232;   // pixels
  static constexpr int kAnimationHeight = 58;
  static constexpr int kLogoGap = 20;           // pixels between the logo and the animation
  static constexpr int kCloseRight = 39;        // close button's left, from the right edge
  static constexpr int kCloseTop = 10;
  static constexpr uint32_t kPlainBack = 0xF0FFFFFF;  // ARGB without a background picture

  LoadingWnd();
  ~LoadingWnd() override;

  // Loads the animation and the logo and creates the window over `rect`
  // (screen coordinates); null when it cannot.
  HWND CreateDlg(HWND owner, CRect rect);
  // A picture into one of the 19 animation slots; 1 on success.
  int LoadAnimateImage(const std::u16string& file, int slot);
  // The animated picture; 1 on success.
  int LoadGifImage(const std::u16string& file);
  void DrawWindow() { Render(); }
  void CloseWindow() {}
  LRESULT OnUserCloseWindow(WPARAM, LPARAM) { return 0; }

  int OnInitDialog() override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  bool IsRunning() const { return running_; }
  int GetCurrentFrame() const { return frame_; }
  int GetFrameCount() const { return frame_count_; }
  int GetCloseState() const { return close_state_; }
  CRect GetCloseRect() const { return close_rect_; }

 protected:
  void Paint(cairo_t* cr, const CRect& client) override;
  void OnTimer(UINT id) override;
  bool TakesActivation() const override { return true; }

 private:
  void SetCloseState(int state);

  std::shared_ptr<Image> logo_;
  std::shared_ptr<Image> gif_;
  int frame_count_ = 0;            // time frames of the animation
  int frame_ = 0;                  // current time frame
  std::shared_ptr<Image> close_;   // four frames: normal, hover, pressed, disabled
  CRect close_rect_;               // client coordinates
  int close_state_ = 0;
  std::array<std::shared_ptr<Image>, kSlots> slots_;
  bool running_ = false;
  int ticks_ = 0;
  int ticks_per_frame_ = 2;
  bool tracking_ = false;
};

}  // namespace Velum
