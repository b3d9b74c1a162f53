#include "ui/font_registry.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "ui/text.h"
#include "ui/text_engine.h"

namespace Velum {

namespace {

std::mutex g_mutex;                             // guards g_added
std::map<std::string, FontFamily> g_added;      // path or key -> first family

// The first family name stored in a font file, without adding it.
std::string FirstFamily(const std::string& path) {
  int count = 0;
  FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (pattern == nullptr) return {};
  std::string family;
  FcChar8* name = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr) {
    family = reinterpret_cast<const char*>(name);
  }
  FcPatternDestroy(pattern);
  return family;
}

FontFamily AddLocked(const std::string& key, const std::string& path) {
  auto it = g_added.find(key);
  if (it != g_added.end()) return it->second;
  std::string family = FirstFamily(path);
  if (family.empty()) return {};
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return {};
  FontFamily added(family);
  g_added.emplace(key, added);
  TextEngine::FontsChanged();
  return added;
}

}  // namespace

FontFamily FontRegistry::AddFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) return {};
  std::lock_guard lock(g_mutex);
  return AddLocked(path, path);
}

FontFamily FontRegistry::AddMemory(const void* data, size_t size, const std::string& key) {
  if (data == nullptr || size == 0) return {};
  std::lock_guard lock(g_mutex);
  auto it = g_added.find(key);
  if (it != g_added.end()) return it->second;
  // Fontconfig and FreeType read faces from paths; an anonymous memory file
  // gives the embedded bytes one that lives as long as the process.
  int fd = memfd_create(key.c_str(), MFD_CLOEXEC);
  if (fd < 0) return {};
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) {
      close(fd);
      return {};
    }
    done += static_cast<size_t>(n);
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  FontFamily family = AddLocked(key, path);
  if (!family.IsValid()) close(fd);
  return family;
}

FontFamily FontRegistry::FindInstalled(std::u16string_view name) {
  std::string wanted = Utf16ToUtf8(name);
  if (wanted.empty()) return {};
  std::lock_guard lock(g_mutex);
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FontFamily found;
  FcChar8* matched = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) {
    // The match counts when it is the name itself or a face the
    // configuration binds to that name (an alias such as a metric-compatible
    // face), not one of the weakly bound last-resort defaults.
    for (int i = 0;; ++i) {
      FcValue value;
      FcValueBinding binding = FcValueBindingWeak;
      if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
      if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
      const char* text = reinterpret_cast<const char*>(value.u.s);
      if (strcasecmp(text, reinterpret_cast<const char*>(matched)) == 0) {
        found = FontFamily(reinterpret_cast<const char*>(matched));
        break;
      }
    }
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace Velum
