// The skin manifest (tools/skin/manifest.txt): every image with its frames and size.
#pragma once

#include <string>
#include <vector>

namespace Orvane::Skin {

struct ManifestImage {
  std::string path;    // relative to skins/theme1, with '/'
  int frames = 1;      // equal frames side by side
  int width = 0;       // of the whole image
  int height = 0;
  std::string recipe;  // before ':'
  std::string detail;  // after ':'
  int line = 0;
};

struct Manifest {
  std::vector<ManifestImage> images;
  std::vector<std::string> layouts;  // layouts whose keyboard picture is drawn
};

// False with a message naming the line for anything malformed.
bool ReadManifest(const std::string& file, Manifest& manifest, std::string& error);

}  // namespace Orvane::Skin
