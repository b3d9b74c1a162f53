// Turning the bytes of an XML file into a document's UTF-16 text and back:
// byte-order marks, declared encodings, NUL removal, byte swapping, UTF-8
// detection and the code-page conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane {

class XmlResultLog;

// Document flags.
constexpr uint32_t kXmlIgnoreCase = 1u << 0;  // names compare without case; never set here
constexpr uint32_t kXmlUtf8Bom = 1u << 1;     // the file began with EF BB BF
constexpr uint32_t kXmlUtf16LE = 1u << 2;     // ... with FF FE
constexpr uint32_t kXmlUtf16BE = 1u << 3;     // ... with FE FF
constexpr uint32_t kXmlReading = 1u << 4;     // a file is open for reading
constexpr uint32_t kXmlWriting = 1u << 5;     // a file is open for writing
constexpr uint32_t kXmlEncodingFlags = kXmlUtf8Bom | kXmlUtf16LE | kXmlUtf16BE;

// How far into a file or text the declared encoding is looked for.
constexpr size_t kXmlDeclarationReach = 1024;

// The encoding a text declares: the `encoding` of a leading <?xml ...?>
// declaration or, in a document whose first element is `html`, the charset in
// the `content` of a Content-Type `meta` element in its `head`. Empty when the
// text declares none.
std::u16string DeclaredXmlEncoding(std::u16string_view text);

// The text of a file's bytes. Adds the byte-order mark found to *flags.
std::u16string DecodeXmlFile(std::string bytes, uint32_t* flags, XmlResultLog* log);

// The bytes to write for a text: UTF-16 with its mark when *flags carry a
// UTF-16 mark, otherwise the encoding the text declares (UTF-8 when none).
std::string EncodeXmlFile(std::u16string_view text, uint32_t flags, XmlResultLog* log);

}  // namespace Orvane
