/*
 * Wraps fontconfig for the font registry: Init starts the library, and FirstFamily, AddToProcess
 * and MatchInstalled then read or extend its current configuration. PathForBytes turns font bytes
 * held in memory into a readable path, since fontconfig loads faces only from paths, by writing
 * them to an anonymous memory file named through /proc/self/fd. That descriptor stays open so the
 * path keeps resolving, and ReleasePathForBytes closes it when the path went unused.
 * MatchInstalled resolves a name through the configuration's substitution rules, but reports the
 * result only when a strongly bound name leads to it.
 */
#include "ui/host/font_files.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Velum::FontFiles {

bool Init() { return FcInit() != 0; }

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string FirstFamily(const std::string& path) {
  int count = 0;
  // Only face 0 of the file is queried; a file fontconfig cannot parse gives no pattern and so an
  // empty name.
  FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (pattern == nullptr) return {};
  std::string family;
  FcChar8* name = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr) {
    // The string belongs to the pattern, so it is copied before the pattern is destroyed.
    family = reinterpret_cast<const char*>(name);
  }
  FcPatternDestroy(pattern);
  return family;
}

bool AddToProcess(const std::string& path) {
  return FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str())) != 0;
}

// An anonymous memory file that lives as long as the process.
std::string PathForBytes(const void* data, size_t size, const std::string& key) {
  int fd = memfd_create(key.c_str(), MFD_CLOEXEC);
  if (fd < 0) return {};
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  // write may store fewer bytes than asked, so the loop resumes where it stopped; an error or a
  // zero-byte write closes the file and gives an empty path.
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) {
      close(fd);
      return {};
    }
    done += static_cast<size_t>(n);
  }
  // The descriptor is left open: the path resolves only while it is.
  return "/proc/self/fd/" + std::to_string(fd);
}

void ReleasePathForBytes(const std::string& path) {
  const std::string prefix = "/proc/self/fd/";
  // Only paths of the form PathForBytes makes are closed; any other string is ignored.
  if (path.compare(0, prefix.size(), prefix) != 0) return;
  close(std::stoi(path.substr(prefix.size())));
}

std::string MatchInstalled(const std::string& wanted) {
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  // Substitution adds the configuration's aliases and defaults to the pattern, each with a
  // binding, as FcFontMatch sees them.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string found;
  FcChar8* matched = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) {
    for (int i = 0;; ++i) {
      FcValue value;
      FcValueBinding binding = FcValueBindingWeak;
      // Each family value of the substituted pattern is checked in turn; weak ones are skipped, so
      // a name with no installed face and no strong alias, matched only through weakly added
      // defaults, gives an empty result.
      if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
      if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
      const char* text = reinterpret_cast<const char*>(value.u.s);
      // Family names compare without regard to case.
      if (strcasecmp(text, reinterpret_cast<const char*>(matched)) == 0) {
        found = reinterpret_cast<const char*>(matched);
        break;
      }
    }
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace Velum::FontFiles
