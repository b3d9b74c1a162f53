// Helpers of the asset tests: the program's sources with comments removed, and
// the sizes written in PNG, GIF and ICO headers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Orvane::Testing {

// The source folders whose code may name skin images and interface texts.
std::vector<std::filesystem::path> ProgramSourceFiles(const std::filesystem::path& root);

// The file's text with comments blanked out (line breaks kept, so offsets and
// line numbers stay); string literals are left as they are.
std::string CodeWithoutComments(const std::string& text);
int LineAt(const std::string& text, size_t offset);
std::string ReadFileBytes(const std::filesystem::path& path);

// A C++ literal's contents with its escapes undone, as a skin-relative path:
// '\' and runs of '/' become one '/'.
std::string SkinPath(const std::string& literal);

struct ImageFacts {
  bool ok = false;
  std::string error;
  int width = 0, height = 0;
  int time_frames = 1;             // GIF: images in the animation
  bool loops = false;              // GIF: carries the NETSCAPE2.0 loop extension
  std::vector<int> icon_sizes;     // ICO: the side of every entry
};

// Reads the header of a PNG, GIF or ICO file (by its extension).
ImageFacts ReadImageFacts(const std::filesystem::path& path);

}  // namespace Orvane::Testing
