// Line icons of the skin, drawn on a 24-unit grid and scaled to the box asked for.
#pragma once

#include <string>

#include "painter.h"

namespace Orvane::Skin {

// False when no glyph has that name (the caller reports the manifest line).
bool DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, Rgba colour);

}  // namespace Orvane::Skin
