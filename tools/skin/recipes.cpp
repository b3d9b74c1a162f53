/*
 * Keeps the table from recipe names to drawing functions and gives each frame its label for the
 * contact sheet. Lookups fill the table on first use from the frame and control recipe files.
 */
#include "recipes.h"

#include <map>

namespace Orvane::Skin {
namespace {

std::map<std::string, Recipe>& Registry() {
  // A function-local static is built on first call, so registration does not depend on the order
  // in which files are initialised.
  static std::map<std::string, Recipe> registry;
  return registry;
}

}  // namespace

// Registering an existing name replaces the earlier recipe.
void AddRecipe(const std::string& name, Recipe recipe) { Registry()[name] = std::move(recipe); }

const Recipe* FindRecipe(const std::string& name) {
  // Both recipe sets are registered only while the table is empty, that is, on the first lookup.
  if (Registry().empty()) {
    RegisterFrameRecipes();
    RegisterControlRecipes();
  }
  auto it = Registry().find(name);
  // Pointers into a std::map stay valid as later entries are added.
  return it == Registry().end() ? nullptr : &it->second;
}

std::string FrameLabel(const std::string& recipe, int index, int count) {
  static const char* const kButton[] = {"normal", "hover", "pressed", "disabled"};
  // A single-frame image needs no state label.
  if (count == 1) return "";
  if (recipe == "edit") {
    static const char* const kEdit[] = {"normal", "hover", "editing", "disabled"};
    return kEdit[index % 4];
  }
  if (recipe == "keyfunc_cell") {
    static const char* const kCell[] = {"normal", "hover", "checked", "disabled"};
    return kCell[index % 4];
  }
  if (recipe == "slider_thumb") {
    static const char* const kThumb[] = {"normal", "hover/drag", "pressed", "disabled"};
    return kThumb[index % 4];
  }
  if (recipe == "device_state") return index == 0 ? "listed" : "connected";
  if (recipe == "row_mark") return index == 0 ? "row" : "selected";
  if (recipe == "tab") {
    static const char* const kTab[] = {"normal", "hover", "selected"};
    return kTab[index % 3];
  }
  if (recipe == "spinner" || recipe == "loading_bar") return "";
  // Eight-frame strips repeat the four button states, the second half checked. For example, index
  // 6 of 8 gives "checked pressed".
  if (count == 8) return std::string(index >= 4 ? "checked " : "") + kButton[index % 4];
  return kButton[index % 4];
}

}  // namespace Orvane::Skin
