/*
 * Parses the manifest into a Manifest, one line at a time, adding layout names and image entries.
 * The first bad line stops parsing with an error naming the file and line, and the entries already
 * read stay in the manifest.
 */
#include "manifest.h"

#include <fstream>
#include <sstream>

namespace Orvane::Skin {

bool ReadManifest(const std::string& file, Manifest& manifest, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // Everything after '#' is dropped, so a line holding only a comment or spaces fails the read
    // below and is skipped.
    size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream line(text);
    std::string first;
    if (!(line >> first)) continue;
    if (first == "layout") {
      std::string name;
      if (!(line >> name)) {
        error = file + ":" + std::to_string(number) + ": layout without a name";
        return false;
      }
      manifest.layouts.push_back(name);
      continue;
    }
    ManifestImage image;
    image.path = first;
    image.line = number;
    std::string recipe;
    // For example "ui/btn.png 4 120 30 button:ok" gives four frames 30 pixels wide. A width of 121
    // is rejected because 121 % 4 != 0.
    if (!(line >> image.frames >> image.width >> image.height >> recipe) || image.frames < 1 || image.width < 1 ||
        image.height < 1 || image.width % image.frames != 0) {
      error =
          file + ":" + std::to_string(number) + ": expected path, frames, width (a multiple of frames), height, recipe";
      return false;
    }
    // With no colon, substr(0, npos) keeps the whole word and detail stays empty.
    size_t colon = recipe.find(':');
    image.recipe = recipe.substr(0, colon);
    if (colon != std::string::npos) image.detail = recipe.substr(colon + 1);
    manifest.images.push_back(image);
  }
  return true;
}

}  // namespace Orvane::Skin
