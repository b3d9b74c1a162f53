/*
 * Copies a window's already-drawn pixels into a control's cache, and loads pictures either from
 * the skin folder or from embedded resources, trying the program module before the library.
 */
#include "ui/controls/backdrop.h"

#include "ui/image_cache.h"
#include "ui/m_render.h"
#include "ui/resources.h"

namespace Velum {

void CopyBackdrop(cairo_t* dc, const CRect& rect, cairo_t* cache, int x, int y) {
  if (dc == nullptr || cache == nullptr || rect.IsRectEmpty()) return;
  double dx = rect.left;
  double dy = rect.top;
  // Moves the rectangle's corner into device pixels, so the blit reads the target surface at the
  // control's real position whatever transform `dc` carries.
  cairo_user_to_device(dc, &dx, &dy);
  cairo_surface_t* target = cairo_get_target(dc);
  // Pending drawing is flushed so the pixels read from the target are current.
  cairo_surface_flush(target);
  MRender::BitBlt(cache, x, y, rect.Width(), rect.Height(), target, static_cast<int>(dx), static_cast<int>(dy),
                  RasterOp::kCopy);
}

std::shared_ptr<Image> LoadSkinImage(const std::u16string& file) {
  if (file.empty()) return nullptr;
  return Image::FromFile(ImageCache::SkinPath(file));
}

std::shared_ptr<Image> LoadResourceImage(unsigned id, const std::u16string& type) {
  Resource res = FindResource(ResourceModule::kProgram, id, type);
  // Falls back to the library module only when the program has no such resource.
  if (!res) res = FindResource(ResourceModule::kLibrary, id, type);
  if (!res) return nullptr;
  return Image::FromMemory(res.data, res.size);
}

}  // namespace Velum
