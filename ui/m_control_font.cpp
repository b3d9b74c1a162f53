/*
 * Implements a control with a title, font settings, alignment and a state image strip taken from
 * the window's image cache. Setters that change what is shown request a redraw of the whole
 * rectangle with refresh 1 when visible. Font changes drop the cached Font so GetGDIFont builds a
 * new one on next use. Both SetImage overloads go through KeepImage, and DrawImageFrame then cuts
 * frames from the kept strip.
 */
#include "ui/m_control_font.h"

#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/paint_manager.h"

namespace Velum {

// Font name and size are copied from the process-wide settings once, at construction.
MControlFont::MControlFont(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                           int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      title_(title),
      font_name_(Manager::GetFontName()),
      font_size_(Manager::GetFontWidth()) {}

MControlFont::~MControlFont() = default;

void MControlFont::SetTextFont(const std::u16string& name) {
  font_name_ = name;
  ClearGDIFont();
}

void MControlFont::SetTextColor(uint32_t argb) { text_colour_ = argb; }

// Returns 0 and leaves every field unchanged when the cache gave no entry or no picture.
int MControlFont::KeepImage(ImgResInfo* info, int count, const std::u16string& path) {
  if (info == nullptr || !info->image) return 0;
  image_ = info;
  image_width_ = info->image->Width();
  image_height_ = info->image->Height();
  SetImageCount(count);
  image_path_ = path;
  // Refresh 1 drops the cached image so the new strip is drawn.
  if (visible_) RequestRedraw(rect_, 1);
  return 1;
}

int MControlFont::SetImage(unsigned resource_id, const char16_t* type, int count) {
  if (manager_ == nullptr || type == nullptr) return 0;
  return KeepImage(manager_->AddImgResInfo(resource_id, type, count, 0), count, {});
}

int MControlFont::SetImage(const std::u16string& file, int count) {
  if (manager_ == nullptr) return 0;
  return KeepImage(manager_->AddImgResInfo(file, count), count, file);
}

void MControlFont::SetControlTitle(const std::u16string& title) { title_ = title; }

std::u16string MControlFont::GetControlTitle() { return title_; }

void MControlFont::SetTitle(const std::u16string& title) {
  SetControlTitle(title);
  ClearGDIFont();
  if (visible_) RequestRedraw(rect_, 1);
}

void MControlFont::SetAlignment(unsigned h_align) {
  h_align_ = h_align;
  if (visible_) RequestRedraw(rect_, 1);
}

void MControlFont::SetVAlignment(unsigned v_align) {
  v_align_ = v_align;
  if (visible_) RequestRedraw(rect_, 1);
}

void MControlFont::SetAlignment(unsigned h_align, unsigned v_align) {
  h_align_ = h_align;
  v_align_ = v_align;
  if (visible_) RequestRedraw(rect_, 1);
}

// A null name keeps the current name; size and style are always replaced.
void MControlFont::SetFont(const char16_t* name, int size, int style) {
  if (name != nullptr) font_name_ = name;
  font_size_ = size;
  font_style_ = style;
  ClearGDIFont();
}

const FontFamily* MControlFont::GetFontFamily(const std::u16string& name) {
  if (manager_ == nullptr) return nullptr;
  const FontFamily* family = manager_->FindTempFont(name);
  if (family == nullptr) return nullptr;
  // The control owns a copy, so the returned pointer stays valid until the next call replaces it.
  font_family_ = std::make_unique<FontFamily>(*family);
  return font_family_.get();
}

const Font* MControlFont::GetGDIFont() {
  if (!gdi_font_) {
    // The face always comes from the process-wide name, cut to 32 characters; font_name_ is never
    // read here.
    std::u16string face = Manager::GetFontName().substr(0, 32);
    gdi_font_ = std::make_unique<Font>(face, font_size_, font_style_);
  }
  return gdi_font_.get();
}

void MControlFont::ClearGDIFont() { gdi_font_.reset(); }

void MControlFont::SetFontWidth(int size) {
  font_size_ = size;
  ClearGDIFont();
}

void MControlFont::SetFontStyle(int style) {
  font_style_ = style;
  ClearGDIFont();
}

void MControlFont::DrawImageFrame(cairo_t* dc, int index, const CRect& dst, int corner) const {
  if (image_ == nullptr || !image_->image) return;
  int frame_w = GetFrameWidth();
  // Integer division gives 0 when the strip is narrower than the frame count.
  if (frame_w <= 0) return;
  // For example, a strip 400 wide with 4 frames gives frame_w 100, so index 2 starts at x 200 and
  // spans the full strip height.
  int sx = index * frame_w;
  if (corner > 0) {
    MRender::DrawImageFrame(dc, image_->image.get(), dst, sx, 0, frame_w, image_height_, corner);
  } else {
    MRender::DrawImage(dc, image_->image.get(), dst, sx, 0, frame_w, image_height_);
  }
}

}  // namespace Velum
