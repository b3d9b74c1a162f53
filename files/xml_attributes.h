// The lexical pieces of XML that the document, its indexer and the encoding
// probe share: name characters, attribute scanning inside a start tag, and
// escaping of attribute values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane {

constexpr bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A letter, '_', ':' or any character above 'z' opens a start tag.
constexpr bool StartsXmlTagName(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c > u'z';
}

// Whitespace and < > = \ / ? ! " ' ; end a tag name.
constexpr bool EndsXmlTagName(char16_t c) {
  constexpr uint64_t kLow = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\r') | (1ULL << '\n') | (1ULL << '<') |
                            (1ULL << '>') | (1ULL << '=') | (1ULL << '/') | (1ULL << '?') | (1ULL << '!') |
                            (1ULL << '"') | (1ULL << '\'') | (1ULL << ';');
  constexpr uint64_t kHigh = 1ULL << ('\\' - 64);
  return c < 64 ? ((kLow >> c) & 1) != 0 : c < 128 && ((kHigh >> (c - 64)) & 1) != 0;
}

// Where one attribute lies inside a tag's text; offsets into that text.
struct XmlAttributeSpan {
  size_t name = 0;       // first character of the name
  size_t name_end = 0;   // just after the name
  size_t value = 0;      // first character of the value, after its quote
  size_t value_end = 0;  // just after the value, at its closing quote
  char16_t quote = 0;    // '"' or '\'' around the value, 0 when unquoted
  bool has_value = false;
  bool closed = true;    // false when the quote never closes inside the tag
};

// Finds the first attribute named `name` (exactly, or ignoring ASCII case) in
// the tag text, scanning from `from` (just after the tag name). Attribute
// names end at '=', whitespace, '>', '/' or '?'; values are quoted with '"' or
// '\'', or run unquoted to whitespace, '>' or the "/>" of an empty element.
bool FindXmlAttribute(std::u16string_view tag, size_t from, std::u16string_view name, XmlAttributeSpan* span,
                      bool ignore_case = false);

// Resolves character references: numeric ones (decimal, or hexadecimal after
// "#x"), and named ones of HTML 4.01 plus "apos". A reference is '&', at most
// nine characters and ';'. Unknown names, the value 0 and values that are not
// characters stay literal, as does an '&' without a ';' in reach.
std::u16string UnescapeXmlValue(std::u16string_view value);

// Replaces < & > ' " with their named references.
std::u16string EscapeXmlValue(std::u16string_view value);

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace Orvane
