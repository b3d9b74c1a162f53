// Font files and the system's font configuration, for the toolkit's font
// registry: what a file holds, adding a file to the process's fonts, giving
// bytes in memory a file name, and asking which installed face a name means.
// Any thread; the caller serialises calls that add fonts.
#pragma once

#include <cstddef>
#include <string>

namespace Velum::FontFiles {

// Starts the system's font configuration; false when it cannot be read.
bool Init();
// Whether the file exists and may be read.
bool Readable(const std::string& path);
// The first family name stored in a font file; empty when it holds none.
std::string FirstFamily(const std::string& path);
// Makes the file's faces usable by this process; false when refused.
bool AddToProcess(const std::string& path);
// A path under which `size` bytes can be read for the rest of the process
// (fonts are loaded from paths); empty when it could not be made.
std::string PathForBytes(const void* data, size_t size, const std::string& key);
// Forgets a path PathForBytes gave that was not used.
void ReleasePathForBytes(const std::string& path);
// The installed family the configuration binds to `family` (itself or a
// strongly bound alias such as a metric-compatible face); empty when the
// only match is a weakly bound default.
std::string MatchInstalled(const std::string& family);

}  // namespace Velum::FontFiles
