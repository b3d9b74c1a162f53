// Writes a Windows icon file whose entries are PNG images (one per size).
#pragma once

#include <string>
#include <vector>

#include "painter.h"

namespace Orvane::Skin {

// images: square ARGB32 surfaces, at most 256 pixels on a side.
bool WriteIco(const std::string& path, const std::vector<SurfacePtr>& images, std::string& error);

}  // namespace Orvane::Skin
