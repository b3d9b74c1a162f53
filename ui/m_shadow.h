// MShadow: a soft drop shadow drawn by a second window behind a host window.
//
// The shadow window (class "ShadowWnd") is layered and click-through; it sits
// just below the host in the z-order and follows the host's moves, sizes,
// visibility and z-order by subclassing the host's window procedure.
//
//   parameter   range       default   meaning
//   size        -35..35     0         pixels the shadow extends beyond the host
//   sharpness   0..35       5         width of the soft edge (0: hard edge)
//   darkness    0..255      150       alpha of the shadow's core
//   x, y        -35..35     5, 5      offset from the host
//   colour      COLORREF    black
//
// Instead of the computed shadow an image may be drawn, as a nine-part frame
// with the given corner margins. Setters out of range answer false and change
// nothing; a valid change redraws a visible shadow. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/bitmap.h"
#include "ui/c_rect.h"
#include "ui/host/messages.h"
#include "ui/image.h"

namespace Velum {

class MShadow {
 public:
  MShadow();
  ~MShadow();
  MShadow(const MShadow&) = delete;
  MShadow& operator=(const MShadow&) = delete;

  // Registers the window class once per process (again when `again`).
  static bool Initialize(bool again = false);

  // Creates the shadow window for the host; false when it cannot.
  bool Create(HWND host);
  void Destroy();
  HWND GetHwnd() const { return hwnd_; }
  HWND GetHost() const { return host_; }

  bool SetSize(int size);
  bool SetSharpness(unsigned sharpness);
  bool SetDarkness(unsigned darkness);
  bool SetPosition(int x, int y);
  bool SetColor(COLORREF colour);
  // A picture of the skin folder, or a resource of the program (then of the
  // library), drawn as a nine-part frame with corner margins (left, top,
  // right, bottom of `corner`).
  bool SetImage(const std::u16string& file, CRect corner);
  bool SetImage(unsigned resource_id, CRect corner);
  // Shows or hides the shadow with its host.
  void Show(bool show);
  bool IsShown() const { return shown_; }

  int GetSize() const { return size_; }
  unsigned GetSharpness() const { return sharpness_; }
  unsigned GetDarkness() const { return darkness_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  COLORREF GetColor() const { return colour_; }
  // The shadow window's rectangle for a host rectangle (screen coordinates).
  CRect ShadowRect(const CRect& host) const;
  // Draws the shadow for a host of the given size into `out` (for tests).
  void RenderInto(Bitmap& out, int host_width, int host_height) const;

 private:
  static LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ShadowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Places the shadow below the host; draws it again when asked or resized.
  void Follow(bool render);
  void Redraw();

  HWND host_ = nullptr;
  HWND hwnd_ = nullptr;
  WNDPROC host_proc_ = nullptr;  // the host's procedure before we subclassed it
  int size_ = 0;
  unsigned sharpness_ = 5;
  unsigned darkness_ = 150;
  int x_ = 5;
  int y_ = 5;
  COLORREF colour_ = 0;
  std::shared_ptr<Image> image_;  // replaces the computed shadow when set
  CRect corner_;
  bool shown_ = false;
  Bitmap picture_;
};

}  // namespace Velum
