// FontRegistry: the process's private typefaces, on fontconfig.
//
// Private fonts are fontconfig application fonts: once added they are visible
// to every Pango layout of the process (TextEngine rebuilds its font maps).
// Fontconfig cannot take one application font back, so a face stays added
// until the process ends; a paint manager's "private fonts" are therefore its
// map from names to families, while the faces themselves are shared. Adding the
// same file twice adds it once. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/font.h"

namespace Velum {

class FontRegistry {
 public:
  FontRegistry() = delete;

  // Adds the font file; returns its first family, or an invalid family when
  // the file holds none or cannot be read.
  static FontFamily AddFile(const std::string& path);
  // Adds a font held in memory (an embedded resource); `key` names it so that
  // it is added once.
  static FontFamily AddMemory(const void* data, size_t size, const std::string& key);
  // The installed (or added) family that text in typeface `name` uses: the face
  // itself, or one the font configuration substitutes for it by name (so
  // "Arial" is served by a metric-compatible face). Invalid when only a generic
  // fallback would be used.
  static FontFamily FindInstalled(std::u16string_view name);
};

}  // namespace Velum
