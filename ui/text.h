// Text and path helpers shared by the toolkit and the program.
//
// Texts are UTF-16 in memory; UTF-8 appears only at the edges (files, the
// database, system calls). These are the one pair of conversions both sides use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Velum {

// Invalid UTF-8 sequences become U+FFFD; never fails.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD; never fails.
std::string Utf16ToUtf8(std::u16string_view utf16);

// A file name as the system's data writes it ("skins\\", "icon//x.png") turned
// into a native path: backslashes become slashes and runs of slashes collapse.
std::string NativePath(std::u16string_view path);
std::u16string NormalizePath(std::u16string_view path);

// Decimal text of a number, as the settings and the interface texts use it.
std::u16string ToU16(long long value);

// Plain decimal conversion: an optional sign and leading digits; empty or
// non-numeric text gives 0, like the C library's string-to-integer calls.
long long ParseDecimal(std::u16string_view text);
// Hexadecimal with or without "0x"; non-numeric text gives 0.
long long ParseHex(std::u16string_view text);

}  // namespace Velum
