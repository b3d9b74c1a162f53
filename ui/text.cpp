/*
 * Converts between UTF-8 and UTF-16 through GLib, repairing bad input first so that the result is
 * text rather than nothing. Also turns system file names into native paths and parses decimal and
 * hexadecimal UTF-16 text into numbers that saturate instead of wrapping.
 */
#include "ui/text.h"

#include <glib.h>

#include <climits>
#include <cstring>

namespace Velum {

std::u16string Utf8ToUtf16(std::string_view in) {
  if (in.empty()) return {};
  // GLib rejects invalid input as a whole; repair it first so that a damaged
  // byte costs one replacement character, not the whole text.
  gchar* valid = nullptr;
  const gchar* src = in.data();
  gssize len = static_cast<gssize>(in.size());
  if (!g_utf8_validate(src, len, nullptr)) {
    valid = g_utf8_make_valid(src, len);
    src = valid;
    // A length of -1 tells GLib the repaired copy is nul-terminated; g_utf8_make_valid returns a
    // new string, which is freed below.
    len = -1;
  }
  glong written = 0;
  gunichar2* utf16 = g_utf8_to_utf16(src, len, nullptr, &written, nullptr);
  std::u16string out;
  // written counts UTF-16 units, not bytes; a null result leaves the output empty.
  if (utf16) out.assign(reinterpret_cast<const char16_t*>(utf16), static_cast<size_t>(written));
  g_free(utf16);
  g_free(valid);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  if (in.empty()) return {};
  // GLib stops at an unpaired surrogate; give it a repaired copy only when needed.
  std::u16string repaired;
  std::u16string_view src = in;
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    bool lead = c >= 0xD800 && c <= 0xDBFF, trail = c >= 0xDC00 && c <= 0xDFFF;
    // A lead followed by a trail is skipped as one pair: D83D DE00 is kept, while D83D followed by
    // 0041 turns the D83D into FFFD.
    bool paired = lead && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF;
    if (paired) { ++i; continue; }
    if (lead || trail) {
      // The copy is made only at the first lone surrogate; later ones are overwritten in the same
      // copy.
      if (repaired.empty()) repaired.assign(in);
      repaired[i] = 0xFFFD;
    }
  }
  if (!repaired.empty()) src = repaired;
  glong written = 0;
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(src.data()), static_cast<glong>(src.size()),
                                nullptr, &written, nullptr);
  std::string out;
  if (utf8) out.assign(utf8, static_cast<size_t>(written));
  g_free(utf8);
  return out;
}

std::u16string NormalizePath(std::u16string_view path) {
  std::u16string out;
  out.reserve(path.size());
  for (char16_t c : path) {
    if (c == u'\\') c = u'/';
    // Collapses runs of separators: "a\\\\b//c" becomes "a/b/c". A leading separator is kept, so
    // absolute paths stay absolute.
    if (c == u'/' && !out.empty() && out.back() == u'/') continue;
    out.push_back(c);
  }
  return out;
}

std::string NativePath(std::u16string_view path) { return Utf16ToUtf8(NormalizePath(path)); }

std::u16string ToU16(long long value) {
  std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

long long ParseDecimal(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Too many digits saturate at the limit of the sign instead of wrapping.
  const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + (negative ? 1 : 0);
  unsigned long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    unsigned digit = text[i] - u'0';
    // The test runs before multiplying: value * 10 + digit exceeds limit exactly when value >
    // (limit - digit) / 10. Once saturated, later digits keep the value at limit.
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  if (!negative) return static_cast<long long>(value);
  // Negating a long long cannot produce LLONG_MIN, so the full-magnitude case returns it directly.
  return value == limit ? LLONG_MIN : -static_cast<long long>(value);
}

long long ParseHex(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    // Below 2^58 one more hex digit still fits in 62 bits. Past that, further digits are dropped,
    // so the value stops growing instead of wrapping or turning negative.
    if (value < (1ULL << 58)) value = value * 16 + digit;
  }
  return static_cast<long long>(value);
}

}  // namespace Velum
