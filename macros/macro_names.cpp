/*
 * Builds numbered names that no listed item already has, and rewrites a stored name's leading
 * default prefix into the current language's prefix for display. UniqueName counts upward until a
 * candidate is free. Both display functions share ShownName and differ only in which language
 * codes switch on each of its two rewrites.
 */
#include "macros/macro_names.h"

#include <algorithm>
#include <string_view>

namespace Orvane {
namespace {

constexpr int kMaxNumber = 1000;
constexpr std::u16string_view kLatinPrefix = u"Macro";
constexpr std::u16string_view kChinesePrefix = u"宏";

// to_string yields only ASCII digits and '-', so widening each char gives the same text: 12
// becomes u"12".
std::u16string Number(int n) {
  std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// The name with `old_prefix` replaced by `prefix` when it begins with it.
bool Replace(const std::u16string& name, std::u16string_view old_prefix, const std::u16string& prefix,
             std::u16string& shown) {
  if (!name.starts_with(old_prefix)) return false;
  shown = prefix + name.substr(old_prefix.size());
  return true;
}

// With either_to_prefix, "宏" is tried before "Macro"; with prefix u"宏", the name "Macro 3" is
// shown as "宏 3".
std::u16string ShownName(const std::u16string& name, const std::u16string& prefix, bool latin_to_prefix,
                         bool either_to_prefix) {
  std::u16string shown;
  if (latin_to_prefix && Replace(name, kLatinPrefix, prefix, shown)) return shown;
  if (either_to_prefix &&
      (Replace(name, kChinesePrefix, prefix, shown) || Replace(name, kLatinPrefix, prefix, shown))) {
    return shown;
  }
  return name;
}

}  // namespace

std::u16string UniqueName(const std::u16string& base, const std::vector<std::u16string>& taken) {
  std::u16string candidate;
  // If all 1000 candidates are taken, break never fires and candidate is left at "<base> 1000".
  // With taken {"Macro 1", "Macro 2"}, "Macro 3" is returned.
  for (int n = 1; n <= kMaxNumber; ++n) {
    candidate = base + u" " + Number(n);
    if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) break;
  }
  return candidate;
}

// A copy of "Macro 1" gets the base "Macro 1 -", from which UniqueName gives "Macro 1 - 1".
std::u16string CopyNameBase(const std::u16string& source) { return source + u" -"; }

std::u16string MacroDisplayName(const std::u16string& name, int language, const std::u16string& prefix) {
  return ShownName(name, prefix, language == 2052, language == 1033 || language == 1046);
}

std::u16string MacroTipName(const std::u16string& name, int language, const std::u16string& prefix) {
  // Differs from MacroDisplayName only in taking 1049 instead of 1046 for the second rule.
  return ShownName(name, prefix, language == 2052, language == 1033 || language == 1049);
}

}  // namespace Orvane
