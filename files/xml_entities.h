// The named character references an attribute value may hold: the 252 of
// HTML 4.01 and "apos".
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane {

struct XmlNamedReference {
  const char* name;
  char16_t code;
};

// The character a reference name stands for, or 0 when it is not known. A name
// spelled exactly as listed wins; otherwise names match without regard to ASCII
// case (HTML has pairs such as "Alpha" and "alpha", so the exact spelling must
// come first).
char16_t LookupXmlNamedReference(std::u16string_view name);

const XmlNamedReference* XmlNamedReferences(size_t* count);

}  // namespace Orvane
