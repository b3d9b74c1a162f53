// The encoding names an XML file may declare, with their Windows code pages.
//
// Names match without regard to ASCII case. The table is fixed: 365 names in
// 155 hash buckets, a bucket being the sum of the lower-cased UTF-16 units of a
// name modulo 155.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane {

constexpr size_t kXmlEncodingBuckets = 155;

struct XmlEncodingName {
  const char* name;  // lower case
  int code_page;     // Windows code page number
};

// The code page of a declared encoding name; 0 when the name is not known.
int XmlEncodingCodePage(std::u16string_view name);

// The bucket a name hashes to (its lower-cased units summed, modulo 155).
size_t XmlEncodingBucket(std::u16string_view name);

// The whole table, for listing.
const XmlEncodingName* XmlEncodingNames(size_t* count);

}  // namespace Orvane
