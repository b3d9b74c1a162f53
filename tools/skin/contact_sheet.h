// A review picture of the whole skin: every image with its frames apart and labelled.
#pragma once

#include <string>
#include <vector>

#include "painter.h"

namespace Orvane::Skin {

struct SheetItem {
  std::string title;                // path and facts
  std::vector<SurfacePtr> frames;   // frames (or animation steps, icon sizes) in order
  std::vector<std::string> labels;  // one per frame, may be empty
};

bool WriteContactSheet(const std::string& path, const std::vector<SheetItem>& items, std::string& error);

}  // namespace Orvane::Skin
