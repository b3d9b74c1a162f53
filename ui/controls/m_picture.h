// MPicture: a picture the control owns, drawn in one of six show modes.
//
//   0 natural size, placed by the alignment (left, centre or right; top,
//     centre or bottom)
//   1 tiled from the top-left corner, clipped at the right and bottom
//   2 stretched over the control
//   3 nine-part stretch with the corner size of SetShowMode
//   4 nine-part stretch with the four margins of SetShowModeMID
//   5 the source rectangle of SetCustomRect stretched over the control
//
// The picture is loaded by the control itself (skin folder or program
// resources), not through the window's image cache, and is released with
// the control; a picture of several frames side by side shows its first.
// A failed load leaves the control without a picture. UI thread.
#pragma once

#include <memory>
#include <string>

#include "ui/image.h"
#include "ui/m_control_font.h"

namespace Velum {

enum enumShowMode {
  kShowModeNormal = 0,
  kShowModeTile = 1,
  kShowModeStretch = 2,
  kShowModeFrame = 3,
  kShowModeFrameMID = 4,
  kShowModeCustom = 5,
};

class MPicture : public MControlFont {
 public:
  MPicture(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MPicture() override;

  // ---- MControlFont ----
  // A file of the skin folder (or an absolute path); repaints even when the
  // load fails. 1 on success.
  int SetImage(const std::u16string& file, int frames) override;
  // A resource of the program.
  int SetImage(unsigned resource_id, const char16_t* type, int frames) override;

  // 0 and nothing changed when the mode (and, for mode 3, the corner) is the
  // current one; else 1 and a repaint.
  int SetShowMode(enumShowMode mode, int corner = 4);
  // Selects mode 4 with these margins.
  void SetShowModeMID(int left, int top, int right, int bottom);
  // The source rectangle of mode 5, in the picture's pixels.
  void SetCustomRect(CRect source);
  enumShowMode GetShowMode() const { return mode_; }
  bool HasPicture() const { return picture_ != nullptr; }
  const Image* GetPicture() const { return picture_.get(); }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;

 protected:
  // Draws the picture over `dst` as the show mode says.
  void DrawPicture(cairo_t* dc, const CRect& dst) const;
  // Loads a picture the control owns: a skin file or a program resource.
  static std::shared_ptr<Image> LoadOwned(const std::u16string& file);
  static std::shared_ptr<Image> LoadOwned(unsigned resource_id, const char16_t* type);

 private:
  int KeepPicture(std::shared_ptr<Image> picture, int frames);

  std::shared_ptr<Image> picture_;  // owned; null when none
  int frames_ = 1;                  // frames side by side in the picture
  enumShowMode mode_ = kShowModeNormal;
  int corner_ = 4;       // mode 3, pixels
  int margin_left_ = 0;  // mode 4, pixels
  int margin_top_ = 0;
  int margin_right_ = 0;
  int margin_bottom_ = 0;
  CRect custom_;  // mode 5, picture pixels
};

}  // namespace Velum
