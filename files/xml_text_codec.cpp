/*
 * Converts between the bytes of an XML file and UTF-16 text, logging each step to an XmlResultLog.
 * Decoding checks for a byte-order mark first, and a UTF-16 mark sends the body straight to
 * DecodeUtf16. Otherwise the encoding declared near the start is read as UTF-8 and NUL bytes are
 * stripped. A missing or wide-encoding name then falls back to strict UTF-8 detection and, failing
 * that, the ANSI code page. EncodeXmlFile reads the same mark flags DecodeXmlFile adds, and
 * otherwise uses the name DeclaredXmlEncoding finds in the text.
 */
#include "files/xml_text_codec.h"

#include <algorithm>
#include <cstring>

#include "files/code_page.h"
#include "files/xml_attributes.h"
#include "files/xml_encodings.h"
#include "files/xml_result_log.h"

namespace Orvane {
namespace {

using Number = long long;

bool IsUtf16CodePage(int cp) { return cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001; }

// The tag starting at '<' at i, up to its '>' outside quotes (or the end).
std::u16string_view TagAt(std::u16string_view text, size_t i) {
  // Scanning starts after '<' and remembers the open quote character, so a '>' inside a quoted
  // value does not end the tag: for <meta content="a>b"> the whole element is returned. An
  // unclosed quote or a missing '>' yields the rest of the text.
  size_t j = i + 1;
  char16_t quote = 0;
  for (; j < text.size(); ++j) {
    char16_t c = text[j];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      return text.substr(i, j + 1 - i);
    }
  }
  return text.substr(i);
}

// The charset named in a Content-Type value such as "text/html; charset=gbk".
std::u16string CharsetOf(std::u16string_view content) {
  // Tries every position for "charset" in any case and moves on when no '=' follows after spaces.
  // For "text/html; charset=gbk" the match is at 11 and '=' at 18, so the value runs from 19 to
  // the end at 22, giving "gbk". Leading quotes and spaces are skipped, and the value ends at ';',
  // a space or a quote.
  for (size_t i = 0; i + 7 <= content.size(); ++i) {
    if (!EqualsIgnoringAsciiCase(content.substr(i, 7), u"charset")) continue;
    size_t j = i + 7;
    while (j < content.size() && IsXmlSpace(content[j])) ++j;
    if (j >= content.size() || content[j] != u'=') continue;
    ++j;
    while (j < content.size() && (IsXmlSpace(content[j]) || content[j] == u'"' || content[j] == u'\'')) ++j;
    size_t end = j;
    while (end < content.size() && content[end] != u';' && !IsXmlSpace(content[end]) && content[end] != u'"' &&
           content[end] != u'\'')
      ++end;
    return std::u16string(content.substr(j, end - j));
  }
  return {};
}

// The charset of <html><head><meta http-equiv="Content-Type" content="...">.
// HTML names are matched without regard to case.
std::u16string HtmlMetaCharset(std::u16string_view text) {
  // Returns empty when the first start tag is not html, when body opens, when </head> closes the
  // head, or when a comment never ends; comments are skipped whole, so tags inside them never
  // count.
  enum { kBeforeHtml, kInHtml, kInHead } state = kBeforeHtml;
  size_t i = 0;
  while ((i = text.find(u'<', i)) != std::u16string_view::npos) {
    if (text.substr(i, 4) == u"<!--") {
      size_t end = text.find(u"-->", i + 4);
      if (end == std::u16string_view::npos) return {};
      i = end + 3;
      continue;
    }
    std::u16string_view tag = TagAt(text, i);
    i += tag.size();
    // Tags shorter than two units and those starting with <! or <? leave the state unchanged.
    if (tag.size() < 2 || tag[1] == u'!' || tag[1] == u'?') continue;
    bool end_tag = tag[1] == u'/';
    size_t name = end_tag ? 2 : 1, name_end = name;
    while (name_end < tag.size() && !EndsXmlTagName(tag[name_end])) ++name_end;
    std::u16string_view tag_name = tag.substr(name, name_end - name);
    if (end_tag) {
      if (state == kInHead && EqualsIgnoringAsciiCase(tag_name, u"head")) return {};
      continue;
    }
    if (state == kBeforeHtml) {
      if (!EqualsIgnoringAsciiCase(tag_name, u"html")) return {};
      state = kInHtml;
    } else if (EqualsIgnoringAsciiCase(tag_name, u"body")) {
      return {};
    } else if (state == kInHtml) {
      if (EqualsIgnoringAsciiCase(tag_name, u"head")) state = kInHead;
    } else if (EqualsIgnoringAsciiCase(tag_name, u"meta")) {
      XmlAttributeSpan equiv, content;
      // Attribute values are unescaped before comparing, and a Content-Type meta whose content
      // names no charset lets the scan go on to later meta elements.
      if (FindXmlAttribute(tag, name_end, u"http-equiv", &equiv, true) &&
          EqualsIgnoringAsciiCase(UnescapeXmlValue(tag.substr(equiv.value, equiv.value_end - equiv.value)),
                                  u"Content-Type") &&
          FindXmlAttribute(tag, name_end, u"content", &content, true)) {
        std::u16string charset =
            CharsetOf(UnescapeXmlValue(tag.substr(content.value, content.value_end - content.value)));
        if (!charset.empty()) return charset;
      }
    }
  }
  return {};
}

void Log(XmlResultLog* log, std::u16string_view event, std::u16string_view encoding, Number length) {
  if (encoding.empty()) log->Add(event, {{u"length", XmlResultLog::Number(length)}});
  else log->Add(event, {{u"encoding", std::u16string(encoding)}, {u"length", XmlResultLog::Number(length)}});
}

// UTF-16 units from bytes in the given order, without NUL units.
std::u16string DecodeUtf16(std::string_view bytes, bool big_endian, XmlResultLog* log) {
  // An odd last byte is dropped and logged, and NUL units are squeezed out by writing at o only
  // for nonzero units. For little-endian bytes 41 00 00 00 42 00 the units are 0041, 0000 and
  // 0042, so the result is "AB" and nulls_removed logs 1.
  const size_t units = bytes.size() / 2;
  if (bytes.size() % 2 != 0) log->Add(u"truncation_error", {{u"length", XmlResultLog::Number(1)}});
  std::u16string text(units, u'\0');
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t o = 0;
  for (size_t i = 0; i < units; ++i) {
    unsigned lo = b[2 * i + (big_endian ? 1 : 0)], hi = b[2 * i + (big_endian ? 0 : 1)];
    char16_t unit = static_cast<char16_t>(lo | (hi << 8));
    if (unit != 0) text[o++] = unit;
  }
  if (o != units) log->Add(u"nulls_removed", {{u"count", XmlResultLog::Number(static_cast<Number>(units - o))}});
  if (big_endian) log->Add(u"endian_swap", {{u"length", XmlResultLog::Number(static_cast<Number>(units))}});
  text.resize(o);
  return text;
}

std::string EncodeUtf16(std::u16string_view text, bool big_endian) {
  // The byte-order mark comes first, FF FE for little-endian and FE FF for big-endian, followed by
  // two bytes per unit, so n units give 2 + 2n bytes.
  std::string out(2 + text.size() * 2, '\0');
  out[0] = static_cast<char>(big_endian ? 0xFE : 0xFF);
  out[1] = static_cast<char>(big_endian ? 0xFF : 0xFE);
  for (size_t i = 0; i < text.size(); ++i) {
    out[2 + 2 * i + (big_endian ? 1 : 0)] = static_cast<char>(text[i] & 0xFF);
    out[2 + 2 * i + (big_endian ? 0 : 1)] = static_cast<char>(text[i] >> 8);
  }
  return out;
}

}  // namespace

std::u16string DeclaredXmlEncoding(std::u16string_view text) {
  text = text.substr(0, kXmlDeclarationReach);
  size_t i = 0;
  while (i < text.size() && (IsXmlSpace(text[i]) || text[i] == 0xFEFF)) ++i;
  // Leading spaces and U+FEFF are skipped, and the whitespace required after <?xml keeps
  // <?xml-stylesheet from matching. Without a closing ?> the declaration runs to the end of the
  // reached text. A declaration that names no encoding returns empty, and the HTML search is not
  // tried.
  if (text.substr(i, 5) == u"<?xml" && i + 5 < text.size() && IsXmlSpace(text[i + 5])) {
    size_t end = text.find(u"?>", i);
    std::u16string_view declaration = text.substr(i, end == std::u16string_view::npos ? end : end + 2 - i);
    XmlAttributeSpan span;
    if (!FindXmlAttribute(declaration, 5, u"encoding", &span)) return {};
    return std::u16string(declaration.substr(span.value, span.value_end - span.value));
  }
  return HtmlMetaCharset(text);
}

std::u16string DecodeXmlFile(std::string bytes, uint32_t* flags, XmlResultLog* log) {
  const Number file_size = static_cast<Number>(bytes.size());
  std::u16string encoding;
  size_t skip = 0;
  auto starts = [&](const char* mark, size_t n) { return bytes.size() >= n && std::memcmp(bytes.data(), mark, n) == 0; };
  if (starts("\xEF\xBB\xBF", 3)) {
    skip = 3, encoding = u"UTF-8", *flags |= kXmlUtf8Bom;
  } else if (starts("\xFF\xFE", 2)) {
    skip = 2, encoding = u"UTF-16LE", *flags |= kXmlUtf16LE;
  } else if (starts("\xFE\xFF", 2)) {
    skip = 2, encoding = u"UTF-16BE", *flags |= kXmlUtf16BE;
  }
  if (skip) log->Add(u"bom", {{u"encoding", encoding}});
  std::string_view body(bytes);
  body.remove_prefix(skip);

  if (*flags & (kXmlUtf16LE | kXmlUtf16BE)) {
    Log(log, u"read", encoding, file_size);
    return DecodeUtf16(body, (*flags & kXmlUtf16BE) != 0, log);
  }

  // The declaration is looked for in the first kXmlDeclarationReach bytes decoded as UTF-8, before
  // NUL bytes are removed.
  if (encoding.empty()) encoding = DeclaredXmlEncoding(DecodeCodePage(body.substr(0, kXmlDeclarationReach), kUtf8CodePage));
  Log(log, u"read", encoding, file_size);

  // NUL bytes carry nothing in an 8-bit file; drop them before decoding.
  if (std::memchr(body.data(), 0, body.size()) != nullptr) {
    // The removed count is taken before erase. body is rebuilt afterwards because erasing
    // invalidates the earlier view, and the mark bytes in front stay in place. For "a\0b" the
    // count is 1.
    auto kept = std::remove(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end(), '\0');
    log->Add(u"nulls_removed", {{u"count", XmlResultLog::Number(bytes.end() - kept)}});
    bytes.erase(kept, bytes.end());
    body = std::string_view(bytes).substr(skip);
  }

  // A declared name that maps to code page 0 skips detection but is still decoded with
  // kAnsiCodePage, while the logs keep the declared name.
  int code_page = encoding.empty() ? 0 : XmlEncodingCodePage(encoding);
  // A UTF-16 or UTF-32 name without a byte-order mark cannot describe these
  // bytes (its NULs are gone); let the detection decide instead.
  if (IsUtf16CodePage(code_page)) encoding.clear(), code_page = 0;
  if (encoding.empty()) {
    std::u16string text;
    // Strict UTF-8 decoding decides: on success its text is returned at once; otherwise the bytes
    // go through the ANSI code page.
    bool utf8 = DecodeUtf8Exact(body, &text);
    log->Add(u"utf8_detection", {{u"encoding", utf8 ? u"UTF-8" : u"ANSI"}});
    if (utf8) {
      Log(log, u"converted_to", u"UTF-8", static_cast<Number>(text.size()));
      return text;
    }
    encoding = u"ANSI";
  }
  if (code_page == 0) code_page = kAnsiCodePage;
  size_t lost = 0;
  std::u16string text = DecodeCodePage(body, code_page, &lost);
  Log(log, u"converted_to", encoding, static_cast<Number>(text.size()));
  if (lost) log->Add(u"conversion_loss", {{u"encoding", encoding}, {u"count", XmlResultLog::Number(static_cast<Number>(lost))}});
  return text;
}

// The encoding is chosen in order: a UTF-16 mark flag, then the encoding the text declares, then
// UTF-8. A name without a code page becomes ANSI, and the UTF-8 mark is restored only when
// kXmlUtf8Bom is set and the target is UTF-8.
std::string EncodeXmlFile(std::u16string_view text, uint32_t flags, XmlResultLog* log) {
  std::u16string encoding;
  int code_page = 0;
  if (flags & kXmlUtf16LE) encoding = u"UTF-16LE", code_page = 1200;
  else if (flags & kXmlUtf16BE) encoding = u"UTF-16BE", code_page = 1201;
  else encoding = DeclaredXmlEncoding(text);
  if (encoding.empty()) encoding = u"UTF-8";
  if (code_page == 0) code_page = XmlEncodingCodePage(encoding);
  if (code_page == 0) code_page = kAnsiCodePage, encoding = u"ANSI";
  // UTF-16 can only be read back with its byte-order mark, so it always gets one.
  if (code_page == 1200 || code_page == 1201) {
    std::string out = EncodeUtf16(text, code_page == 1201);
    Log(log, u"converted_from", encoding, static_cast<Number>(out.size()));
    return out;
  }
  size_t lost = 0;
  std::string out = EncodeCodePage(text, code_page, &lost);
  if ((flags & kXmlUtf8Bom) && code_page == kUtf8CodePage) out.insert(0, "\xEF\xBB\xBF");
  Log(log, u"converted_from", encoding, static_cast<Number>(out.size()));
  if (lost) log->Add(u"conversion_loss", {{u"encoding", encoding}, {u"count", XmlResultLog::Number(static_cast<Number>(lost))}});
  return out;
}

}  // namespace Orvane
