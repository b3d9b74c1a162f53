/*
 * Draws a soft drop shadow in a separate layered, click-through popup window that tracks a host
 * window. Create registers the class, makes the popup, stores `this` as a property on the host and
 * subclasses the host's procedure with HostProc. HostProc forwards each message to the saved
 * procedure, then calls Follow on move, size, position and show messages. Follow places the popup
 * just below the host, hides it when the host is hidden or minimized, and renders picture_ through
 * RenderInto when asked or when the size changed. Setters store the value and call Redraw, which
 * renders only while the shadow window exists.
 */
#include "ui/m_shadow.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/host/window_system.h"
#include "ui/image_cache.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/resources.h"

namespace Velum {

namespace {

constexpr const char16_t* kClassName = u"ShadowWnd";
constexpr const char16_t* kShadowProp = u"VelumShadow";
// Set once the class is registered or found; Initialize then returns at once unless `again`.
std::atomic<bool> g_registered{false};

CRect FromRECT(const RECT& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// Signed distance of a pixel centre from the rectangle's edge: positive
// inside, negative outside.
double SignedDistance(double px, double py, const CRect& r) {
  // Example: core (5,5,95,45) and pixel centre (2.5,20.5) give dx 2.5, dy 0, so -2.5; centre
  // (10.5,20.5) is inside and gives min(5.5, 84.5, 15.5, 24.5) = 5.5.
  double dx = std::max({r.left - px, 0.0, px - r.right});
  double dy = std::max({r.top - py, 0.0, py - r.bottom});
  if (dx > 0 || dy > 0) return -std::sqrt(dx * dx + dy * dy);
  return std::min({px - r.left, r.right - px, py - r.top, r.bottom - py});
}

}  // namespace

MShadow::MShadow() = default;

MShadow::~MShadow() { Destroy(); }

bool MShadow::Initialize(bool again) {
  if (g_registered && !again) return true;
  WNDCLASSEX wc;
  wc.lpfnWndProc = &MShadow::ShadowProc;
  wc.hInstance = Manager::GetInstance();
  wc.lpszClassName = kClassName;
  // Registration fails when a class of this name already exists; that still counts as success if
  // GetClassInfoEx finds the class for this instance.
  if (RegisterClassEx(&wc) == 0) {
    WNDCLASSEX existing;
    if (!GetClassInfoEx(Manager::GetInstance(), kClassName, &existing)) return false;
  }
  g_registered = true;
  return true;
}

bool MShadow::Create(HWND host) {
  // A second Create on a live shadow window makes nothing new and answers true only for the same
  // host.
  if (hwnd_ != nullptr && IsWindow(hwnd_)) return host == host_;
  if (!IsWindow(host) || !Initialize()) return false;
  // Not owned by the host: owned windows stay above their owner, and the
  // shadow must stay below.
  hwnd_ = CreateWindowEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, u"",
                         WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, Manager::GetInstance(), nullptr);
  if (hwnd_ == nullptr) return false;
  host_ = host;
  // The property is set before subclassing so that HostProc finds the shadow on the very first
  // message it sees.
  SetProp(host_, kShadowProp, this);
  host_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MShadow::HostProc)));
  shown_ = true;
  Follow(true);
  return true;
}

void MShadow::Destroy() {
  if (host_ != nullptr && IsWindow(host_)) {
    if (GetProp(host_, kShadowProp) == this) RemoveProp(host_, kShadowProp);
    // Restores the old procedure only while HostProc is still installed; if another subclass was
    // added later, writing the old one back would drop it.
    if (host_proc_ != nullptr &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtr(host_, GWLP_WNDPROC)) == &MShadow::HostProc) {
      SetWindowLongPtr(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(host_proc_));
    }
  }
  if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  host_ = nullptr;
  host_proc_ = nullptr;
}

bool MShadow::SetSize(int size) {
  if (size < -35 || size > 35) return false;
  size_ = size;
  Redraw();
  return true;
}

bool MShadow::SetSharpness(unsigned sharpness) {
  if (sharpness > 35) return false;
  sharpness_ = sharpness;
  Redraw();
  return true;
}

bool MShadow::SetDarkness(unsigned darkness) {
  if (darkness > 255) return false;
  darkness_ = darkness;
  Redraw();
  return true;
}

bool MShadow::SetPosition(int x, int y) {
  if (x < -35 || x > 35 || y < -35 || y > 35) return false;
  x_ = x;
  y_ = y;
  Redraw();
  return true;
}

bool MShadow::SetColor(COLORREF colour) {
  colour_ = colour & 0x00FFFFFF;
  Redraw();
  return true;
}

bool MShadow::SetImage(const std::u16string& file, CRect corner) {
  std::shared_ptr<Image> image = Image::FromFile(ImageCache::SkinPath(file));
  if (!image) return false;
  image_ = std::move(image);
  corner_ = corner;
  Redraw();
  return true;
}

bool MShadow::SetImage(unsigned resource_id, CRect corner) {
  std::shared_ptr<Image> image = MRender::LoadImageFromIDResource(resource_id, u"PNG", ResourceModule::kProgram);
  if (!image) image = MRender::LoadImageFromIDResource(resource_id, u"PNG", ResourceModule::kLibrary);
  if (!image) return false;
  image_ = std::move(image);
  corner_ = corner;
  Redraw();
  return true;
}

void MShadow::Show(bool show) {
  shown_ = show;
  Follow(false);
}

CRect MShadow::ShadowRect(const CRect& host) const {
  CRect r = host;
  // Example: a 100x50 host with size 0, sharpness 5 and offset 5,5 gives a 110x60 rectangle, grown
  // 5 on each side, then moved 5 right and 5 down.
  r.InflateRect(size_ + static_cast<int>(sharpness_), size_ + static_cast<int>(sharpness_));
  r.OffsetRect(x_, y_);
  return r;
}

void MShadow::RenderInto(Bitmap& out, int host_width, int host_height) const {
  CRect window = ShadowRect(CRect(0, 0, host_width, host_height));
  out.Resize(window.Width(), window.Height());
  out.Clear(0);
  // Resize comes before the check, so a bitmap that cannot hold the size ends the call without
  // drawing.
  if (!out.IsValid()) return;
  CRect all(0, 0, window.Width(), window.Height());
  if (image_) {
    MRender::DrawImageFrameMID(out.Context(), image_.get(), all, 0, 0, image_->Width(), image_->Height(),
                               corner_.left, corner_.top, corner_.right, corner_.bottom);
    out.Flush();
    return;
  }
  // The core is the host grown by `size`; the soft edge fades over
  // `sharpness` pixels on each side of the core's edge with a smooth step.
  CRect core(sharpness_, sharpness_, window.Width() - static_cast<int>(sharpness_),
             window.Height() - static_cast<int>(sharpness_));
  double sharp = static_cast<double>(sharpness_);
  uint32_t r = colour_ & 0xFF;
  uint32_t g = (colour_ >> 8) & 0xFF;
  uint32_t b = (colour_ >> 16) & 0xFF;
  // Flush before writing the rows directly and MarkDirty after keep the drawing context and the
  // raw pixels in step.
  out.Flush();
  for (int y = 0; y < window.Height(); ++y) {
    uint32_t* row = out.Row(y);
    for (int x = 0; x < window.Width(); ++x) {
      double s = SignedDistance(x + 0.5, y + 0.5, core);
      double cover = 0;
      if (sharp <= 0) {
        cover = s >= 0 ? 1 : 0;
      } else {
        // Smooth step over [-sharp, sharp]: with sharp 5, s = -5 gives cover 0, s = 0 gives 0.5
        // and s = 5 gives 1. With darkness 150, the core's edge gets alpha 75.
        double t = std::clamp((s + sharp) / (2 * sharp), 0.0, 1.0);
        cover = t * t * (3 - 2 * t);
      }
      uint32_t a = static_cast<uint32_t>(std::lround(cover * darkness_));
      // Premultiplied ARGB: each channel is scaled by a/255, and COLORREF red, held in the low
      // byte, moves to bits 16 to 23.
      row[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
  }
  out.MarkDirty();
}

void MShadow::Redraw() {
  if (hwnd_ == nullptr || host_ == nullptr || !IsWindow(hwnd_)) return;
  Follow(true);
}

void MShadow::Follow(bool render) {
  if (hwnd_ == nullptr || host_ == nullptr || !IsWindow(hwnd_) || !IsWindow(host_)) return;
  // A hidden host, a minimized host or Show(false) hides the shadow, and only its window is
  // hidden; picture_ is kept.
  bool visible = shown_ && IsWindowVisible(host_) && !IsIconic(host_);
  if (!visible) {
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  RECT host_rect;
  GetWindowRect(host_, &host_rect);
  CRect host = FromRECT(host_rect);
  CRect window = ShadowRect(host);
  bool resized = picture_.Width() != window.Width() || picture_.Height() != window.Height();
  // Inserting after host_ places the shadow directly below the host in the z-order on every
  // Follow.
  SetWindowPos(hwnd_, host_, window.left, window.top, window.Width(), window.Height(), SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  // A change of size renders again even when `render` is false, since picture_ must match the
  // window size.
  if (resized || render) {
    RenderInto(picture_, host.Width(), host.Height());
    Present(hwnd_, picture_.Surface(), nullptr);
  }
}

LRESULT MShadow::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<MShadow*>(GetProp(hwnd, kShadowProp));
  WNDPROC next = self != nullptr ? self->host_proc_ : &DefWindowProc;
  LRESULT result = CallWindowProc(next, hwnd, msg, wParam, lParam);
  // The call may have destroyed the shadow (the host going away): look again.
  self = static_cast<MShadow*>(GetProp(hwnd, kShadowProp));
  if (self == nullptr) return result;
  switch (msg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
      self->Follow(false);
      break;
    default:
      break;
  }
  return result;
}

LRESULT MShadow::ShadowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Clicks do not activate the shadow, and hit tests pass through to the windows beneath it.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace Velum
