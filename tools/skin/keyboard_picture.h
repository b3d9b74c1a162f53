// The keyboard picture of a layout file, drawn from the layout's own key
// rectangles so that the keyboard view's outlines land on the keycaps.
#pragma once

#include <string>
#include <vector>

#include "painter.h"

namespace Orvane::Skin {

struct LayoutKey {
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;
};

struct KeyboardLayout {
  std::string image;  // the `image` attribute: a path under skins/theme1/keyboard
  int width = 0, height = 0;
  std::vector<LayoutKey> keys;
};

// Reads the `Keyboard` element and its keys with the program's XmlDocument, as
// the layout loader does; false with a message otherwise.
bool ReadKeyboardLayout(const std::string& path, KeyboardLayout& layout, std::string& error);
SurfacePtr DrawKeyboard(const KeyboardLayout& layout);

}  // namespace Orvane::Skin
