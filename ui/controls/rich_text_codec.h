// RichTextCodec: plain text in and out of rich text (RTF) documents.
//
// The rich edit keeps plain text only: reading a document keeps its
// characters and paragraph breaks and drops formatting, destinations
// (font and colour tables, pictures, ...) and fields' instructions; writing
// makes a minimal document of one plain paragraph per line. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace Velum {

class RichTextCodec {
 public:
  RichTextCodec() = delete;

  // True when the bytes start as an RTF document does ("{\rtf").
  static bool IsRtf(std::string_view bytes);
  // The text of an RTF document: \par and \line as '\n', \tab as '\t',
  // \'hh in Windows code page 1252 (or the document's \ansicpg when it is
  // 1252), \uN with its fallback skipped. Unknown or broken input yields what
  // could be read up to there.
  static std::u16string ToText(std::string_view rtf);
  // A minimal RTF document holding the text ('\n' ends paragraphs).
  static std::string FromText(std::u16string_view text);
};

}  // namespace Velum
