/*
 * Decides which server answers count as versions and whether a remote software version calls for
 * an update. It also compares the keyboard's firmware number with the server's decimal firmware
 * version.
 */
#include "update/version_rules.h"

#include <cstdio>
#include <vector>

#include "ui/text.h"

namespace Orvane {
namespace {

// Splits at every dot and keeps empty parts: "1..2" gives "1", "", "2", and an empty text gives
// one empty part.
std::vector<std::u16string_view> SplitAtDots(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find(u'.', start);
    if (dot == std::u16string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsVersionCharacter(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' ||
         c == u'-' || c == u'_' || c == u'+';
}

}  // namespace

int CompareVersions(const std::u16string& local, const std::u16string& remote) {
  std::vector<std::u16string_view> mine = SplitAtDots(local);
  std::vector<std::u16string_view> theirs = SplitAtDots(remote);
  // Different part counts return 2 before any part is read.
  if (mine.size() != theirs.size()) return 2;
  for (size_t i = 0; i < mine.size(); ++i) {
    long long a = Velum::ParseDecimal(mine[i]);
    long long b = Velum::ParseDecimal(theirs[i]);
    // The results are from the local side: local "1.2" against remote "1.10" compares 2 with 10
    // and returns 1.
    if (a < b) return 1;
    if (a > b) return -1;
  }
  return 0;
}

std::optional<std::u16string> AcceptVersionText(const std::u16string& answer) {
  size_t first = 0;
  size_t last = answer.size();
  while (first < last && IsSpace(answer[first])) ++first;
  while (last > first && IsSpace(answer[last - 1])) --last;
  // " 1.2.3\r\n" trims to "1.2.3" and is accepted; "1 2" is refused later because of its inner
  // space.
  std::u16string text = answer.substr(first, last - first);
  if (text.empty() || text.size() > kMaxVersionLength) return std::nullopt;
  for (char16_t c : text) {
    if (!IsVersionCharacter(c)) return std::nullopt;
  }
  return text;
}

long long FirmwareNumber(int device_version) {
  char hex[16];
  // %x writes lowercase hex digits. The cast to unsigned keeps a 32-bit value to at most 8 digits,
  // well within the 16 bytes.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(device_version));
  return Velum::ParseDecimal(Velum::Utf8ToUtf16(hex));
}

bool IsNewerFirmware(int device_version, const std::u16string& remote) {
  if (device_version < 0) return false;
  return FirmwareNumber(device_version) < Velum::ParseDecimal(remote);
}

}  // namespace Orvane
