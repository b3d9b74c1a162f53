// A small GIF89a writer for the skin's loading animations: one global
// 256-colour palette (index 0 transparent), LZW-compressed frames, and the
// NETSCAPE2.0 extension so viewers and the toolkit loop the animation.
#pragma once

#include <string>
#include <vector>

#include "painter.h"

namespace Orvane::Skin {

// frames: ARGB32 surfaces of one size. Pixels under half opacity become
// transparent; the others are written opaque (draw them matted on the
// background they will be shown on). delay in hundredths of a second.
bool WriteGif(const std::string& path, const std::vector<SurfacePtr>& frames, int delay, std::string& error);

}  // namespace Orvane::Skin
