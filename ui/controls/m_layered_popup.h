// MLayeredPopup: a small pop-up window that draws itself with per-pixel
// alpha: the base of the key tip, the balloon and the loading window.
//
// The window is layered; Render() paints the whole client area into one ARGB
// picture (background image first, then whatever Paint adds) and presents it.
// The background is a skin or resource picture drawn at its natural size
// (mode 0) or as a nine-part frame (mode 1). The window never takes the
// activation from its owner unless a subclass says so.
// Thread: the window's thread.
#pragma once

#include <memory>
#include <string>

#include "ui/bitmap.h"
#include "ui/font.h"
#include "ui/image.h"
#include "ui/m_window.h"
#include "ui/paint_manager.h"

namespace Velum {

class MLayeredPopup : public MWindow {
 public:
  MLayeredPopup();
  ~MLayeredPopup() override;

  // ---- MWindow ----
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;

  // The background picture from the skin folder, or from a resource of the
  // program (then of the library); true on success.
  bool LoadBKImage(const std::u16string& file);
  bool LoadBKImage(unsigned resource_id, const std::u16string& type);
  void SetBackMode(enumBackMode mode, int frame_size);
  // The library's own typeface (resource 106), the face the pop-ups write in.
  bool LoadTempFont();
  const FontFamily& GetFontFamily() const { return family_; }
  // Paints and presents the window now.
  void Render();
  const Bitmap& GetPicture() const { return picture_; }

 protected:
  // Draws the window's content over the background (client coordinates).
  virtual void Paint(cairo_t* cr, const CRect& client) = 0;
  // WM_TIMER of the window.
  virtual void OnTimer(UINT id);
  // Whether a click activates the window (no by default).
  virtual bool TakesActivation() const { return false; }
  void DrawBackground(cairo_t* cr, const CRect& client) const;
  bool HasBackground() const { return back_ != nullptr; }

  std::shared_ptr<Image> back_;  // background picture, may be null
  enumBackMode back_mode_ = kBackModeFrame;
  int frame_size_ = 6;           // nine-part corners, pixels
  FontFamily family_;            // the library's typeface once loaded
  Bitmap picture_;               // the last rendered client area
};

}  // namespace Velum
