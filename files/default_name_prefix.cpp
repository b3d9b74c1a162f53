/*
 * Rewrites stored profile and macro names for display, replacing a leading default prefix with the
 * prefix the caller passes in. Each language number selects which of the other defaults count as
 * prefixes; any other number returns the name unchanged.
 */
#include "files/default_name_prefix.h"

#include <initializer_list>
#include <string_view>

namespace Orvane {
namespace {

constexpr std::u16string_view kEnglishProfile = u"Profile";
constexpr std::u16string_view kPortugueseProfile = u"Perfil";
constexpr std::u16string_view kChineseProfile = u"配置方案";
constexpr std::u16string_view kMacro = u"Macro";
constexpr std::u16string_view kChineseMacro = u"宏";

// Tries the prefixes in the given order and replaces only the first one that begins the name. E.g.
// "Perfil 3" with prefix "Profile" gives "Profile 3". A name shorter than a prefix fails that
// comparison, and a name with no match comes back as it was.
std::u16string Replace(const std::u16string& name, const std::u16string& prefix,
                       std::initializer_list<std::u16string_view> others) {
  for (std::u16string_view other : others) {
    if (name.compare(0, other.size(), other) == 0) return prefix + name.substr(other.size());
  }
  return name;
}

}  // namespace

std::u16string ProfileDisplayName(const std::u16string& name, int language, const std::u16string& prefix) {
  switch (language) {
    case 2052:
      return Replace(name, prefix, {kEnglishProfile, kPortugueseProfile});
    case 1033:
      return Replace(name, prefix, {kChineseProfile, kPortugueseProfile});
    case 1046:
      return Replace(name, prefix, {kChineseProfile, kEnglishProfile});
    default:
      return name;
  }
}

std::u16string MacroDisplayName(const std::u16string& name, int language, const std::u16string& prefix) {
  switch (language) {
    case 2052:
      return Replace(name, prefix, {kMacro});
    case 1033:
    case 1046:
      return Replace(name, prefix, {kChineseMacro, kMacro});
    default:
      return name;
  }
}

}  // namespace Orvane
