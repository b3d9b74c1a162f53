/*
 * Adds font files or in-memory font data to the process and remembers the first family of each. A
 * global map keyed by path, or by the caller's key, holds the results under one mutex, so each
 * source is added at most once. Memory fonts are first written out to a path, because the font
 * stack reads faces from files.
 */
#include "ui/font_registry.h"

#include <map>
#include <mutex>

#include "ui/host/font_files.h"
#include "ui/text.h"
#include "ui/text_engine.h"

namespace Velum {

namespace {

std::mutex g_mutex;                             // guards g_added
std::map<std::string, FontFamily> g_added;      // path or key -> first family

// The caller must hold g_mutex. A key that is already known returns its cached family without
// touching the file again.
FontFamily AddLocked(const std::string& key, const std::string& path) {
  auto it = g_added.find(key);
  if (it != g_added.end()) return it->second;
  std::string family = FontFiles::FirstFamily(path);
  // Only successful adds are recorded, so a failed file is tried again on the next call.
  if (family.empty()) return {};
  if (!FontFiles::AddToProcess(path)) return {};
  FontFamily added(family);
  g_added.emplace(key, added);
  // The text engine is told so that new layouts can find the added face.
  TextEngine::FontsChanged();
  return added;
}

}  // namespace

FontFamily FontRegistry::AddFile(const std::string& path) {
  // The readability check runs before the lock is taken.
  if (!FontFiles::Readable(path)) return {};
  std::lock_guard lock(g_mutex);
  return AddLocked(path, path);
}

FontFamily FontRegistry::AddMemory(const void* data, size_t size, const std::string& key) {
  if (data == nullptr || size == 0) return {};
  std::lock_guard lock(g_mutex);
  auto it = g_added.find(key);
  // The key is checked first so the same bytes are not written out again.
  if (it != g_added.end()) return it->second;
  // Fontconfig and FreeType read faces from paths.
  std::string path = FontFiles::PathForBytes(data, size, key);
  if (path.empty()) return {};
  FontFamily family = AddLocked(key, path);
  // The written path is released when no face could be added from it.
  if (!family.IsValid()) FontFiles::ReleasePathForBytes(path);
  return family;
}

FontFamily FontRegistry::FindInstalled(std::u16string_view name) {
  std::string wanted = Utf16ToUtf8(name);
  if (wanted.empty()) return {};
  std::lock_guard lock(g_mutex);
  // The installed-font lookup runs with g_mutex held.
  std::string found = FontFiles::MatchInstalled(wanted);
  return found.empty() ? FontFamily() : FontFamily(found);
}

}  // namespace Velum
