#include "files/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <string>

#include "ui/text.h"

namespace Orvane {
namespace {

struct CodePageName {
  int code_page;
  const char* iconv_name;
};

// Windows code page numbers and the names glibc's iconv knows them by. Code
// pages not listed are tried as "CP<number>".
constexpr CodePageName kCodePages[] = {
    {65001, "UTF-8"},       {65000, "UTF-7"},        {1200, "UTF-16LE"},      {1201, "UTF-16BE"},
    {12000, "UTF-32LE"},    {12001, "UTF-32BE"},     {20127, "ASCII"},        {1250, "WINDOWS-1250"},
    {1251, "WINDOWS-1251"}, {1252, "WINDOWS-1252"},  {1253, "WINDOWS-1253"},  {1254, "WINDOWS-1254"},
    {1255, "WINDOWS-1255"}, {1256, "WINDOWS-1256"},  {1257, "WINDOWS-1257"},  {1258, "WINDOWS-1258"},
    {874, "CP874"},         {932, "CP932"},          {936, "GBK"},            {949, "CP949"},
    {950, "BIG5"},          {1361, "JOHAB"},         {54936, "GB18030"},      {20936, "GB2312"},
    {52936, "HZ"},          {51932, "EUC-JP"},       {20932, "EUC-JP"},       {51936, "EUC-CN"},
    {51949, "EUC-KR"},      {50220, "ISO-2022-JP"},  {50221, "ISO-2022-JP"},  {50222, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"}, {20866, "KOI8-R"},       {21866, "KOI8-U"},       {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},   {28594, "ISO-8859-4"},   {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},   {28598, "ISO-8859-8"},   {38598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},  {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},  {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"},{20000, "CNS11643"},     {57002, "ISCII-DEV"},    {1047, "IBM1047"},
};

std::string IconvName(int code_page) {
  for (const CodePageName& entry : kCodePages)
    if (entry.code_page == code_page) return entry.iconv_name;
  return "CP" + std::to_string(code_page);
}

// An iconv descriptor that closes itself.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Runs the whole input through cd. On an input that cannot be converted,
// `on_bad` appends its replacement to the output and returns how many input
// bytes to skip.
template <typename OnBad>
std::string RunIconv(iconv_t cd, std::string_view input, OnBad on_bad) {
  std::string out(input.size() * 2 + 16, '\0');
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  size_t used = 0;
  bool flushing = false;  // the input is consumed; write the closing shift sequence
  while (true) {
    char* out_ptr = out.data() + used;
    size_t out_left = out.size() - used;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &out_ptr, &out_left)
                        : iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    used = out.size() - out_left;
    if (r == static_cast<size_t>(-1) && errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (flushing) break;
    if (r != static_cast<size_t>(-1) || in_left == 0) {
      flushing = true;
      continue;
    }
    // An invalid or incomplete sequence: let the caller replace it.
    out.resize(used);
    size_t skip = std::min(on_bad(out, in_ptr, in_left), in_left);
    used = out.size();
    out.resize(used + in_left * 2 + 16);
    in_ptr += skip;
    in_left -= skip;
  }
  out.resize(used);
  return out;
}

}  // namespace

bool IsCodePageSupported(int code_page) {
  if (code_page == kUtf8CodePage) return true;
  Converter c("UTF-16LE", IconvName(code_page));
  return c.ok();
}

std::u16string DecodeCodePage(std::string_view bytes, int code_page, size_t* lost) {
  size_t bad = 0;
  if (code_page == kUtf8CodePage) {
    std::u16string text = Velum::Utf8ToUtf16(bytes);
    if (lost) {
      for (char16_t c : text) bad += c == 0xFFFD;
      *lost = bad;
    }
    return text;
  }
  Converter c("UTF-16LE", IconvName(code_page));
  if (!c.ok()) return DecodeCodePage(bytes, kAnsiCodePage, lost);
  std::string utf16 = RunIconv(c.get(), bytes, [&](std::string& out, const char*, size_t) {
    ++bad;
    out.push_back(static_cast<char>(0xFD));
    out.push_back(static_cast<char>(0xFF));
    return size_t{1};
  });
  if (lost) *lost = bad;
  std::u16string text(utf16.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                    (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
  return text;
}

std::string EncodeCodePage(std::u16string_view text, int code_page, size_t* lost) {
  size_t bad = 0;
  if (code_page == kUtf8CodePage) {
    if (lost) {
      for (size_t i = 0; i < text.size(); ++i) {
        bool lead = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        if (lead && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF) ++bad;
      }
      *lost = bad;
    }
    return Velum::Utf16ToUtf8(text);
  }
  std::string utf16(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    utf16[2 * i] = static_cast<char>(text[i] & 0xFF);
    utf16[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  Converter c(IconvName(code_page), "UTF-16LE");
  if (!c.ok()) return EncodeCodePage(text, kAnsiCodePage, lost);
  std::string out = RunIconv(c.get(), utf16, [&](std::string& o, const char* in, size_t left) {
    ++bad;
    o.push_back('?');
    // Skip the whole character: two units for a surrogate pair.
    unsigned unit = left >= 2 ? static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8) : 0;
    return (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) ? size_t{4} : std::min<size_t>(2, left);
  });
  if (lost) *lost = bad;
  return out;
}

}  // namespace Orvane
