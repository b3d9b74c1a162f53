// MControlFont: a control with a title, a typeface, a text colour, an
// alignment and a state image strip.
//
// The strip holds the control's visual states as equal frames side by side
// (frame count 4 by default: normal, hover, pressed, disabled) and comes from
// the window's image cache. The typeface the control draws with is always the
// process-wide one (Manager::GetFontName()); its own font name is kept for
// callers that read it back. UI thread (see MControl).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/font.h"
#include "ui/image_cache.h"
#include "ui/m_control.h"

namespace Velum {

class MControlFont : public MControl {
 public:
  MControlFont(MObject* parent, unsigned id, CRect rect, const std::u16string& title = {}, int visible = 1,
               int enabled = 1, int response = 1);
  ~MControlFont() override;

  // ---- virtual operations appended to MControl's, in slot order ----
  virtual void SetTextFont(const std::u16string& name);
  virtual void SetTextColor(uint32_t argb);
  // A resource strip of this library ("PNG"); 1 on success, 0 (and nothing
  // changed) without a manager or a picture.
  virtual int SetImage(unsigned resource_id, const char16_t* type, int count);
  // A strip from the skin folder; 1 on success, 0 otherwise.
  virtual int SetImage(const std::u16string& file, int count);
  virtual void SetControlTitle(const std::u16string& title);
  virtual std::u16string GetControlTitle();

  // ---- title and alignment (each repaints when visible) ----
  void SetTitle(const std::u16string& title);
  const std::u16string& GetTitle() const { return title_; }
  void SetAlignment(unsigned h_align);
  void SetVAlignment(unsigned v_align);
  void SetAlignment(unsigned h_align, unsigned v_align);
  void GetAlignment(unsigned& h_align, unsigned& v_align) const {
    h_align = h_align_;
    v_align = v_align_;
  }
  unsigned GetHAlignment() const { return h_align_; }
  unsigned GetVAlignment() const { return v_align_; }

  // ---- font ----
  void SetFont(const char16_t* name, int size, int style);
  // The process-wide family (private or installed), cached by the control.
  const FontFamily* GetFontFamily(const std::u16string& name);
  // The control's text font: the process-wide face at the control's size and
  // style; kept until ClearGDIFont or SetTitle.
  const Font* GetGDIFont();
  void ClearGDIFont();
  void SetTextRenderingHint(int hint) { rendering_hint_ = hint; }
  int GetTextRenderingHint() const { return rendering_hint_; }
  int GetFontWidth() const { return font_size_; }
  void SetFontWidth(int size);
  void SetFontStyle(int style);
  int GetFontStyle() const { return font_style_; }
  const std::u16string& GetTextFont() const { return font_name_; }
  uint32_t GetTextColor() const { return text_colour_; }

  // ---- image strip ----
  const std::u16string& GetImagePath() const { return image_path_; }
  CSize GetImageSize() const { return {image_width_, image_height_}; }
  void SetImageCount(int count) { image_count_ = count > 0 ? count : 1; }
  int GetImageCount() const { return image_count_; }
  ImgResInfo* GetImageInfo() const { return image_; }
  // Width of one frame of the strip (0 without a strip).
  int GetFrameWidth() const { return image_ && image_count_ > 0 ? image_width_ / image_count_ : 0; }
  // Draws frame `index` of the strip scaled onto `dst`, or as a nine-part
  // frame with `corner` pixels when corner > 0.
  void DrawImageFrame(cairo_t* dc, int index, const CRect& dst, int corner = 0) const;

 protected:
  std::u16string title_;                   // the control's text
  std::u16string font_name_;               // Manager::GetFontName() at construction
  int font_size_ = 14;                     // pixels; Manager::GetFontWidth() at construction
  uint32_t text_colour_ = 0xFFFFFFFF;      // ARGB
  int font_style_ = kFontStyleRegular;     // FontStyle bits
  std::unique_ptr<FontFamily> font_family_;  // filled by GetFontFamily
  unsigned h_align_ = 0;                   // 0 left, 1 centre, 2 right
  unsigned v_align_ = 4;                   // 0 top, 4 centre, 8 bottom
  int rendering_hint_ = kTextRenderingClearTypeGridFit;
  std::unique_ptr<Font> gdi_font_;         // created on demand by GetGDIFont
  ImgResInfo* image_ = nullptr;            // state strip, owned by the image cache
  int image_width_ = 0;                    // whole strip, pixels
  int image_height_ = 0;                   // pixels
  int image_count_ = 4;                    // equal frames in the strip
  std::u16string image_path_;              // file of the strip, empty for resources

 private:
  int KeepImage(ImgResInfo* info, int count, const std::u16string& path);
};

}  // namespace Velum
