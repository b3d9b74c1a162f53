// Recipes: how each kind of skin image is drawn, one frame at a time.
#pragma once

#include <functional>
#include <string>

#include "painter.h"

namespace Orvane::Skin {

struct FrameInfo {
  int index = 0;       // frame drawn, 0-based
  int count = 1;       // frames in the strip
  double width = 0;    // of one frame
  double height = 0;
  std::string detail;  // the part after ':' in the manifest's recipe
};

// Draws one frame with the context's origin at the frame's top-left corner,
// clipped to the frame.
using Recipe = std::function<void(cairo_t*, const FrameInfo&)>;

// Null for a recipe name that does not exist.
const Recipe* FindRecipe(const std::string& name);
// What frame `index` of a strip drawn by `recipe` shows, for the contact sheet.
std::string FrameLabel(const std::string& recipe, int index, int count);

// Registration helpers for the recipe files.
void AddRecipe(const std::string& name, Recipe recipe);
void RegisterFrameRecipes();
void RegisterControlRecipes();

// The emblem of the logo and the program icon, in a size x size box.
void DrawEmblem(cairo_t* cr, double x, double y, double size);

}  // namespace Orvane::Skin
