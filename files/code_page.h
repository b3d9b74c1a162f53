// Conversions between UTF-16 and the Windows code pages that files declare.
//
// Code pages are named by their Windows numbers (65001 UTF-8, 936 GBK, ...);
// the conversions run through iconv. The "ANSI code page" of this system is
// Windows-1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane {

constexpr int kAnsiCodePage = 1252;
constexpr int kUtf8CodePage = 65001;

// True when iconv here can convert that code page.
bool IsCodePageSupported(int code_page);

// Bytes in the code page to UTF-16. Undecodable bytes become U+FFFD (in UTF-8,
// one for each maximal invalid sequence), and an unsupported code page decodes
// as the ANSI code page. *lost, when given, counts the replaced sequences. The
// five bytes Windows-1252 leaves undefined decode to the C1 controls of the
// same value, as Windows itself does.
std::u16string DecodeCodePage(std::string_view bytes, int code_page, size_t* lost = nullptr);

// UTF-8 to UTF-16 only when the whole input is valid UTF-8 (pure ASCII is);
// false, with *out unspecified, otherwise.
bool DecodeUtf8Exact(std::string_view bytes, std::u16string* out);

// UTF-16 to bytes in the code page. Characters the code page cannot hold become
// "?" and are counted in *lost, when given.
std::string EncodeCodePage(std::u16string_view text, int code_page, size_t* lost = nullptr);

}  // namespace Orvane
