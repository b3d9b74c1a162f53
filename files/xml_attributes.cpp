#include "files/xml_attributes.h"

#include <algorithm>

#include "files/xml_entities.h"

namespace Orvane {
namespace {

constexpr size_t kMaxReferenceBody = 9;  // characters between '&' and ';'

constexpr bool EndsAttributeName(char16_t c) { return c == u'=' || IsXmlSpace(c) || c == u'>' || c == u'/' || c == u'?'; }

constexpr char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The code point of a numeric reference body ("#65", "#x41"), 0 when the body
// is not one.
uint32_t NumericReference(std::u16string_view body) {
  if (body.size() < 2 || body[0] != u'#') return 0;
  bool hex = body[1] == u'x' || body[1] == u'X';
  std::u16string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return 0;
  uint32_t value = 0;  // at most eight digits fit in nine characters, so no overflow
  for (char16_t c : digits) {
    int d = hex ? HexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
    if (d < 0) return 0;
    value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  return value;
}

// Appends the character(s) a reference body stands for; false when it stands
// for nothing and must stay literal.
bool AppendReference(std::u16string_view body, std::u16string* out) {
  if (!body.empty() && body[0] == u'#') {
    uint32_t cp = NumericReference(body);
    // 0, lone surrogate halves and values beyond Unicode are not characters.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    return true;
  }
  char16_t c = LookupXmlNamedReference(body);
  if (c == 0) return false;
  out->push_back(c);
  return true;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool FindXmlAttribute(std::u16string_view tag, size_t i, std::u16string_view name, XmlAttributeSpan* span,
                      bool ignore_case) {
  const size_t n = tag.size();
  while (i < n) {
    char16_t c = tag[i];
    if (IsXmlSpace(c) || c == u'/' || c == u'?') {
      ++i;
      continue;
    }
    if (c == u'>') return false;
    XmlAttributeSpan s;
    s.name = i;
    while (i < n && !EndsAttributeName(tag[i])) ++i;
    s.name_end = s.value = s.value_end = i;
    size_t after_name = i;
    while (i < n && IsXmlSpace(tag[i])) ++i;
    if (i < n && tag[i] == u'=') {
      s.has_value = true;
      ++i;
      while (i < n && IsXmlSpace(tag[i])) ++i;
      if (i < n && (tag[i] == u'"' || tag[i] == u'\'')) {
        s.quote = tag[i];
        s.value = ++i;
        size_t close = tag.find(s.quote, i);
        s.closed = close != std::u16string_view::npos;
        s.value_end = s.closed ? close : n;
        i = s.closed ? close + 1 : n;
      } else {
        // The '/' of a closing "/>" belongs to the tag, as it does for the
        // indexer, which takes the element for an empty one.
        s.value = i;
        while (i < n && !IsXmlSpace(tag[i]) && tag[i] != u'>' && !(tag[i] == u'/' && i + 1 < n && tag[i + 1] == u'>')) ++i;
        s.value_end = i;
      }
    } else {
      i = after_name;  // a bare name; the next attribute starts after the spaces
    }
    std::u16string_view found = tag.substr(s.name, s.name_end - s.name);
    if (!found.empty() && (ignore_case ? EqualsIgnoringAsciiCase(found, name) : found == name)) {
      *span = s;
      return true;
    }
  }
  return false;
}

std::u16string UnescapeXmlValue(std::u16string_view value) {
  size_t amp = value.find(u'&');
  if (amp == std::u16string_view::npos) return std::u16string(value);
  std::u16string out(value.substr(0, amp));
  out.reserve(value.size());
  for (size_t i = amp; i < value.size(); ++i) {
    char16_t c = value[i];
    if (c != u'&') {
      out.push_back(c);
      continue;
    }
    size_t reach = std::min(value.size(), i + 2 + kMaxReferenceBody);
    size_t semi = i + 1;
    while (semi < reach && value[semi] != u';') ++semi;
    if (semi < reach && AppendReference(value.substr(i + 1, semi - i - 1), &out)) {
      i = semi;
    } else {
      out.push_back(u'&');
    }
  }
  return out;
}

std::u16string EscapeXmlValue(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (char16_t c : value) {
    switch (c) {
      case u'<': out += u"&lt;"; break;
      case u'&': out += u"&amp;"; break;
      case u'>': out += u"&gt;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'"': out += u"&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace Orvane
