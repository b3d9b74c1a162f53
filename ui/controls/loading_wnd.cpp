/*
 * Runs a layered pop-up that shows a centred animation with a logo above it and a close button in
 * the top right corner. CreateDlg loads the animation and logo and creates the window.
 * OnInitDialog starts the tick timer and places the close button. Each timer tick may advance the
 * animation frame and re-render, and mouse messages switch the close button's picture between
 * normal, hover and pressed.
 */
#include "ui/controls/loading_wnd.h"

#include "ui/controls/backdrop.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"

namespace Velum {

LoadingWnd::LoadingWnd() { frame_size_ = 10; }

LoadingWnd::~LoadingWnd() { DestroyDetached(); }

HWND LoadingWnd::CreateDlg(HWND owner, CRect rect) {
  LoadGifImage(u"loading\\loading.gif");
  logo_ = LoadSkinImage(u"logo\\logo_loading.png");
  return Create(owner, u"Loading Window", WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW, rect);
}

// Out-of-range slots and failed loads return 0 and leave the slot as it was.
int LoadingWnd::LoadAnimateImage(const std::u16string& file, int slot) {
  if (slot < 0 || slot >= kSlots) return 0;
  std::shared_ptr<Image> image = LoadSkinImage(file);
  if (!image) return 0;
  slots_[slot] = std::move(image);
  return 1;
}

int LoadingWnd::LoadGifImage(const std::u16string& file) {
  std::shared_ptr<Image> image = LoadSkinImage(file);
  if (!image) return 0;
  gif_ = std::move(image);
  // Restarting at frame 0 keeps frame_ inside the new animation's frame count.
  frame_count_ = gif_->GetFrameCount();
  frame_ = 0;
  return 1;
}

int LoadingWnd::OnInitDialog() {
  MLayeredPopup::OnInitDialog();
  SetTimer(kAnimationTimer, kTickMs);
  running_ = true;
  close_ = LoadSkinImage(u"img_sys_close.png");
  CRect client = GetClientRect();
  // The close picture holds four frames side by side, so one button is a quarter of its width;
  // without the picture the rectangle is empty and Paint skips it.
  int w = close_ ? close_->Width() / 4 : 0;
  int h = close_ ? close_->Height() : 0;
  close_rect_ = CRect(client.right - kCloseRight, kCloseTop, client.right - kCloseRight + w, kCloseTop + h);
  return 1;
}

void LoadingWnd::OnTimer(UINT id) {
  if (id != kAnimationTimer || !running_) return;
  // With ticks_per_frame_ 2 and 18 ms ticks, the first tick only counts to 1 and the second resets
  // and advances, so the frame changes every 36 ms.
  if (++ticks_ < ticks_per_frame_) return;
  ticks_ = 0;
  // Without frames, frame_ stays at 0 but the window still re-renders.
  if (frame_count_ > 0) frame_ = (frame_ + 1) % frame_count_;
  Render();
}

void LoadingWnd::SetCloseState(int state) {
  if (state == close_state_) return;
  close_state_ = state;
  Render();
}

LRESULT LoadingWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (msg) {
    case WM_MOUSEMOVE:
      // Leave tracking is requested once per entry; WM_MOUSELEAVE clears tracking_ so the next
      // move asks again.
      if (!tracking_) {
        TRACKMOUSEEVENT tme{};
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd_;
        tracking_ = Velum::TrackMouseEvent(&tme) != 0;
      }
      // While the button is pressed (state 2), moves keep the pressed picture until the release.
      if (close_state_ != 2) SetCloseState(close_rect_.PtInRect(point) ? 1 : 0);
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetCloseState(0);
      return 0;
    case WM_LBUTTONDOWN:
      if (close_rect_.PtInRect(point)) SetCloseState(2);
      return 0;
    case WM_LBUTTONUP:
      SetCloseState(close_rect_.PtInRect(point) ? 1 : 0);
      return 0;
    case WM_CLOSE:
    case WM_DESTROY:
      running_ = false;
      KillTimer(kAnimationTimer);
      // Falls through to the base handler after stopping the animation.
      break;
    default:
      break;
  }
  return MLayeredPopup::OnWindowMessage(msg, wParam, lParam);
}

void LoadingWnd::Paint(cairo_t* cr, const CRect& client) {
  if (HasBackground()) {
    DrawBackground(cr, client);
  } else {
    MRender::DrawColor(cr, client, kPlainBack);
  }
  int anim_left = (client.Width() - kAnimationWidth) / 2;
  int anim_top = (client.Height() - kAnimationHeight) / 2;
  if (logo_) {
    int left = (client.Width() - logo_->Width()) / 2;
    // The logo's bottom sits kLogoGap above the animation: with a client height of 300, anim_top
    // is (300 - 58) / 2 = 121 and the logo ends at 101.
    int bottom = anim_top - kLogoGap;
    MRender::DrawImage(cr, logo_.get(), CRect(left, bottom - logo_->Height(), left + logo_->Width(), bottom), 0, 0,
                       logo_->Width(), logo_->Height());
  }
  if (gif_) {
    CRect dst(anim_left, anim_top, anim_left + kAnimationWidth, anim_top + kAnimationHeight);
    MRender::DrawImage(cr, gif_->Surface(frame_), dst, 0, 0, gif_->Width(), gif_->Height());
  }
  if (close_ && !close_rect_.IsRectEmpty()) {
    int w = close_rect_.Width();
    // The state picks the frame: with a 96-pixel picture w is 24, and state 2 draws from source x
    // 48.
    MRender::DrawImage(cr, close_.get(), close_rect_, close_state_ * w, 0, w, close_->Height());
  }
}

}  // namespace Velum
