// Helpers shared by the status controls and their pop-ups: the window's
// pixels under a control copied into its cache, and pictures loaded by name.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "ui/c_rect.h"
#include "ui/image.h"

namespace Velum {

// Copies the pixels of `dc`'s target under `rect` (user coordinates of `dc`)
// into `cache` at (x, y), replacing what was there. This is how a control's
// cache starts from the window background it is drawn over.
void CopyBackdrop(cairo_t* dc, const CRect& rect, cairo_t* cache, int x = 0, int y = 0);

// A picture of the skin folder by bare name (or a full path); null when it
// cannot be loaded.
std::shared_ptr<Image> LoadSkinImage(const std::u16string& file);
// A "PNG" resource of the program, else of this library; null when missing.
std::shared_ptr<Image> LoadResourceImage(unsigned id, const std::u16string& type);

}  // namespace Velum
