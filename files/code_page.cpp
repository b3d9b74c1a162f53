/*
 * Converts between bytes in Windows-numbered code pages and UTF-16. UTF-8 goes through its own
 * decoder, with an SSE2 fast path for runs of ASCII. Every other code page is mapped to an iconv
 * name and run through RunIconv, which grows its output on E2BIG and passes each sequence iconv
 * rejects to a callback. DecodeCodePage and EncodeCodePage use that callback to write U+FFFD or
 * '?' and count the losses. A code page iconv cannot open is retried as the ANSI code page, and if
 * that also fails a Latin-1 mapping is used; the five undefined Windows-1252 bytes pass through as
 * C1 controls in both directions.
 */
#include "files/code_page.h"

#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <string>

#include "ui/text.h"

namespace Orvane {
namespace {

// Pairs a Windows code page number with the name given to iconv_open; several numbers share one
// name, such as 50220 to 50222 all giving ISO-2022-JP.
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
    {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"},  {20866, "KOI8-R"},       {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},   {28593, "ISO-8859-3"},   {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},   {708, "ISO-8859-6"},     {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},  {38598, "ISO-8859-8"},   {28599, "ISO-8859-9"},   {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"}, {10000, "MACINTOSH"},    {10007, "MAC-CYRILLIC"}, {10017, "MACUKRAINIAN"},
    {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"}, {20000, "EUC-TW"},       {437, "IBM437"},
    {737, "CP737"},         {775, "CP775"},          {850, "IBM850"},         {852, "IBM852"},
    {855, "IBM855"},        {857, "IBM857"},         {858, "CP858"},          {860, "IBM860"},
    {861, "IBM861"},        {862, "IBM862"},         {863, "IBM863"},         {864, "IBM864"},
    {865, "IBM865"},        {866, "IBM866"},         {869, "IBM869"},         {37, "IBM037"},
    {500, "IBM500"},        {870, "IBM870"},         {875, "IBM875"},         {1026, "IBM1026"},
    {1047, "IBM1047"},      {1140, "IBM1140"},       {1141, "IBM1141"},       {1142, "IBM1142"},
    {1143, "IBM1143"},      {1144, "IBM1144"},       {1145, "IBM1145"},       {1146, "IBM1146"},
    {1147, "IBM1147"},      {1148, "IBM1148"},       {1149, "IBM1149"},       {20273, "IBM273"},
    {20277, "IBM277"},      {20278, "IBM278"},       {20280, "IBM280"},       {20284, "IBM284"},
    {20285, "IBM285"},      {20290, "IBM290"},       {20297, "IBM297"},       {20420, "IBM420"},
    {20423, "IBM423"},      {20424, "IBM424"},       {20871, "IBM871"},       {20880, "IBM880"},
    {20905, "IBM905"},      {21025, "IBM1025"},      {20106, "ISO646-DE"},    {20107, "ISO646-SE"},
    {20108, "ISO646-NO"},
};

// Linear search of kCodePages. A number not in the table becomes "CP" plus its decimal value, e.g.
// 1125 gives "CP1125", and that name is then accepted or refused by iconv_open.
std::string IconvName(int code_page) {
  for (const CodePageName& entry : kCodePages)
    if (entry.code_page == code_page) return entry.iconv_name;
  return "CP" + std::to_string(code_page);
}

// An iconv descriptor that closes itself.
class Converter {
 public:
  // iconv_open returns (iconv_t)-1 on failure; that value is stored as it is, and ok() compares
  // against it.
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  // Only a descriptor that actually opened is closed.
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  // Copying is deleted so that one descriptor can never be closed by two objects.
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
  // Starting room is two output bytes per input byte plus 16, e.g. 36 bytes for a 10-byte input.
  // E2BIG doubles it, so this guess only decides how often iconv has to be resumed.
  std::string out(input.size() * 2 + 16, '\0');
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  size_t used = 0;
  bool flushing = false;  // the input is consumed; write the closing shift sequence
  while (true) {
    char* out_ptr = out.data() + used;
    size_t out_left = out.size() - used;
    // A call with null input makes iconv write the sequence that returns a stateful encoding such
    // as ISO-2022-JP or UTF-7 to its initial state.
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &out_ptr, &out_left)
                        : iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    // out_ptr and out_left are rebuilt at the top of every pass because a resize can move
    // out.data(); used is taken from out_left, which iconv lowered by what it wrote.
    used = out.size() - out_left;
    // Output is full: the buffer is doubled and iconv is called again, with in_ptr and in_left
    // already past what was converted.
    if (r == static_cast<size_t>(-1) && errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (flushing) break;
    // A return other than -1 means the whole input was consumed, and so does in_left reaching
    // zero; either way the next pass flushes.
    if (r != static_cast<size_t>(-1) || in_left == 0) {
      flushing = true;
      continue;
    }
    // An invalid or incomplete sequence: let the caller replace it.
    out.resize(used);
    // The skip is capped at the input that is left, so in_left cannot wrap below zero.
    size_t skip = std::min(on_bad(out, in_ptr, in_left), in_left);
    used = out.size();
    // Makes fresh room for the rest of the input, sized like the first buffer, before iconv runs
    // again.
    out.resize(used + in_left * 2 + 16);
    in_ptr += skip;
    in_left -= skip;
  }
  out.resize(used);
  return out;
}

// The bytes Windows-1252 leaves undefined; Windows maps them to the C1
// controls of the same value and so do we, where iconv refuses them.
bool IsUndefinedIn1252(unsigned value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// UTF-8 to UTF-16. Runs of ASCII are widened sixteen bytes at a time. Each
// maximal invalid sequence becomes one U+FFFD, counted in *bad; with `strict`
// the first one makes the whole decode fail instead.
bool DecodeUtf8(std::string_view in, std::u16string* text, bool strict, size_t* bad) {
  text->resize(in.size());  // never more units than bytes
  const unsigned char* s = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  char16_t* d = text->data();
  size_t i = 0, o = 0;
  while (i < n) {
#if defined(__SSE2__)
    // movemask gathers the high bit of each of the 16 bytes, so a zero mask means the whole block
    // is ASCII.
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      int mask = _mm_movemask_epi8(v);
      if (mask != 0) {
        // Copies the ASCII bytes that come before the first non-ASCII one. E.g. mask 0x0008 gives
        // ctz 3, so three bytes are copied and the scalar code below decodes the fourth.
        for (int k = __builtin_ctz(static_cast<unsigned>(mask)); k > 0; --k) d[o++] = s[i++];
        break;
      }
      // Interleaving with zeros widens each byte to a 16-bit unit: the low eight bytes go to
      // d[o..o+7] and the high eight to d[o+8..o+15].
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + o + 8), _mm_unpackhi_epi8(v, zero));
      i += 16;
      o += 16;
    }
    // The block loop can consume the whole input, so the scalar step must not read s[i] past the
    // end.
    if (i >= n) break;
#endif
    unsigned c = s[i];
    if (c < 0x80) {
      d[o++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    // length stays 0 for bytes that cannot start a sequence: continuation bytes 80..BF, C0, C1 and
    // F5..FF.
    size_t length = 0;
    uint32_t cp = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte; later ones are 80..BF
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
      // F0 followed by 80..8F would be an overlong form of a value below U+10000.
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    size_t k = 1;
    // Stops at the first byte outside the allowed range or at the end of the input; k then counts
    // the accepted bytes, lead byte included.
    for (; k < length && i + k < n; ++k) {
      unsigned b = s[i + k];
      if (b < low || b > high) break;
      low = 0x80;
      high = 0xBF;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The longest invalid prefix becomes one U+FFFD and is skipped as a whole. E.g. E2 82 41 stops
    // with k 2, so one U+FFFD is written and 'A' is decoded next; a lone bad lead byte gives k 1.
    if (length == 0 || k < length) {
      if (strict) return false;
      d[o++] = 0xFFFD;
      ++*bad;
      i += k;
      continue;
    }
    // Values above U+FFFF become a surrogate pair. E.g. U+1F600 minus 0x10000 is 0xF600, giving
    // D83D and DE00.
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      d[o++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      d[o++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      d[o++] = static_cast<char16_t>(cp);
    }
    i += length;
  }
  // A pair only comes from a four-byte sequence, so o never passes the byte count the buffer was
  // sized for.
  text->resize(o);
  return true;
}

}  // namespace

// Strict mode returns false at the first invalid sequence, before bad is ever counted.
bool DecodeUtf8Exact(std::string_view bytes, std::u16string* out) {
  size_t bad = 0;
  return DecodeUtf8(bytes, out, true, &bad);
}

// UTF-8 counts as supported without iconv because it is decoded by hand. Other code pages are
// tested by opening a converter to UTF-16LE, the decoding direction only.
bool IsCodePageSupported(int code_page) {
  if (code_page == kUtf8CodePage) return true;
  Converter c("UTF-16LE", IconvName(code_page));
  return c.ok();
}

std::u16string DecodeCodePage(std::string_view bytes, int code_page, size_t* lost) {
  size_t bad = 0;
  if (code_page == kUtf8CodePage) {
    std::u16string text;
    DecodeUtf8(bytes, &text, false, &bad);
    if (lost) *lost = bad;
    return text;
  }
  Converter c("UTF-16LE", IconvName(code_page));
  if (!c.ok()) {
    // An unopenable code page is retried once as the ANSI code page. Only when that also fails
    // does the Latin-1 path run, with nothing counted as lost.
    if (code_page != kAnsiCodePage) return DecodeCodePage(bytes, kAnsiCodePage, lost);
    // Without the system's conversion tables, bytes are read as Latin-1.
    if (lost) *lost = 0;
    std::u16string latin1;
    for (char byte : bytes) latin1.push_back(static_cast<unsigned char>(byte));
    return latin1;
  }
  // Skips one byte and appends one UTF-16LE unit: for the five undefined 1252 bytes, the C1
  // control of the same value; otherwise U+FFFD, counted as lost. E.g. 0x81 in 1252 appends 81 00,
  // and a rejected byte elsewhere appends FD FF.
  std::string utf16 = RunIconv(c.get(), bytes, [&](std::string& out, const char* in, size_t) {
    unsigned byte = static_cast<unsigned char>(in[0]);
    bool c1 = code_page == kAnsiCodePage && IsUndefinedIn1252(byte);
    if (!c1) ++bad;
    out.push_back(static_cast<char>(c1 ? byte : 0xFD));
    out.push_back(static_cast<char>(c1 ? 0x00 : 0xFF));
    return size_t{1};
  });
  if (lost) *lost = bad;
  // Joins little-endian byte pairs into units; the division by two leaves out a trailing odd byte.
  std::u16string text(utf16.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                    (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
  return text;
}

std::string EncodeCodePage(std::u16string_view text, int code_page, size_t* lost) {
  size_t bad = 0;
  // Only this loop counts losses for UTF-8: an unpaired surrogate counts one, and the loop runs
  // only when the caller asked for the count.
  if (code_page == kUtf8CodePage) {
    if (lost) {
      for (size_t i = 0; i < text.size(); ++i) {
        bool lead = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        // A lead surrogate followed by a trail is a valid pair, and both units are stepped over.
        if (lead && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF) ++bad;
      }
      *lost = bad;
    }
    return Velum::Utf16ToUtf8(text);
  }
  // The bytes are laid out low byte first by hand, so iconv reads UTF-16LE whatever the byte order
  // of the host.
  std::string utf16(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    utf16[2 * i] = static_cast<char>(text[i] & 0xFF);
    utf16[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  Converter c(IconvName(code_page), "UTF-16LE");
  if (!c.ok()) {
    // Latin-1 fallback: a unit up to 0xFF becomes that byte and any other unit one '?', so a
    // surrogate pair gives two.
    if (code_page != kAnsiCodePage) return EncodeCodePage(text, kAnsiCodePage, lost);
    // Without the system's conversion tables: Latin-1, '?' for the rest.
    std::string latin1;
    size_t unmapped = 0;
    for (char16_t unit : text) {
      if (unit > 0xFF) ++unmapped;
      latin1.push_back(unit > 0xFF ? '?' : static_cast<char>(unit));
    }
    if (lost) *lost = unmapped;
    return latin1;
  }
  std::string out = RunIconv(c.get(), utf16, [&](std::string& o, const char* in, size_t left) {
    // With fewer than two bytes left, unit is 0, which is not one of the undefined 1252 values.
    unsigned unit = left >= 2 ? static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8) : 0;
    // Writes the undefined 1252 values as the single byte of the same value, the inverse of what
    // DecodeCodePage does with them.
    if (code_page == kAnsiCodePage && IsUndefinedIn1252(unit)) {
      o.push_back(static_cast<char>(unit));
      return size_t{2};
    }
    ++bad;
    o.push_back('?');
    // Skip the whole character: two units for a surrogate pair.
    return (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) ? size_t{4} : std::min<size_t>(2, left);
  });
  if (lost) *lost = bad;
  return out;
}

}  // namespace Orvane
