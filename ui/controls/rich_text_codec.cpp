#include "ui/controls/rich_text_codec.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace Velum {

namespace {

// Windows code page 1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80..0x9F index the table (for example 0x93 reads k1252[19]). Every other byte keeps its
// own value as the code point.
char16_t From1252(unsigned char c) { return c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : static_cast<char16_t>(c); }

// Any non-hex character gives -1, which the \'hh reader treats as a broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose content is not text.
bool IsSkippedDestination(std::string_view word) {
  // Names are matched exactly and case-sensitively. Any control word on this list marks its group
  // as skipped, so the group's text and all nested groups are dropped until it closes.
  static constexpr std::string_view kSkipped[] = {"fonttbl",      "colortbl",  "stylesheet", "info",
                                                  "pict",         "object",    "fldinst",    "header",
                                                  "footer",       "footnote",  "listtable",  "listoverridetable",
                                                  "rsidtbl",      "generator", "themedata",  "colorschememapping",
                                                  "latentstyles", "datastore", "xmlnstbl",   "mmathPr",
                                                  "pgdsctbl",     "filetbl",   "revtbl",     "bkmkstart",
                                                  "bkmkend"};
  for (std::string_view s : kSkipped) {
    if (word == s) return true;
  }
  return false;
}

}  // namespace

// Input shorter than five bytes never matches, because substr then returns a shorter view.
bool RichTextCodec::IsRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

std::u16string RichTextCodec::ToText(std::string_view rtf) {
  struct Group {
    bool skip = false;
    int uc = 1;  // fallback characters after \uN
  };
  std::u16string out;
  // The bottom entry is never popped, so groups.back() stays valid even when the input has more
  // '}' than '{'.
  std::vector<Group> groups{Group{}};
  int pending_skip = 0;  // fallback characters still to drop
  size_t i = 0;
  // Fallback characters are counted off before the skip check. A \'hh escape or a \par can
  // therefore be consumed as a fallback.
  auto emit = [&](char16_t c) {
    if (pending_skip > 0) {
      --pending_skip;
      return;
    }
    if (!groups.back().skip) out += c;
  };
  while (i < rtf.size()) {
    char c = rtf[i];
    if (c == '{') {
      groups.push_back(groups.back());
      ++i;
      continue;
    }
    if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      pending_skip = 0;
      ++i;
      continue;
    }
    // Raw line breaks in RTF are layout only; text breaks come only from \par and \line.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      // ASCII bytes pass through unchanged; high bytes are read as code page 1252.
      emit(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : From1252(static_cast<unsigned char>(c)));
      ++i;
      continue;
    }
    // A control word or symbol.
    ++i;
    // A lone backslash at the very end stops the scan.
    if (i >= rtf.size()) break;
    char s = rtf[i];
    if (s == '\\' || s == '{' || s == '}') {
      emit(static_cast<char16_t>(s));
      ++i;
      continue;
    }
    if (s == '*') {  // an optional destination this reader does not know
      // Only the current group is marked, so {\*\foo text} yields nothing while the text after it
      // is kept.
      groups.back().skip = true;
      ++i;
      continue;
    }
    if (s == '\'') {
      int hi = i + 1 < rtf.size() ? HexValue(rtf[i + 1]) : -1;
      int lo = i + 2 < rtf.size() ? HexValue(rtf[i + 2]) : -1;
      // A malformed \'hh stops the whole scan, and the text read so far is returned.
      if (hi < 0 || lo < 0) break;
      // For example, \'e9 gives 14*16+9 = 233, which lies outside the table range and is kept as
      // code point 233.
      emit(From1252(static_cast<unsigned char>(hi * 16 + lo)));
      i += 3;
      continue;
    }
    if (s == '~') {
      emit(u'\u00A0');
      ++i;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(s))) {  // other symbols (\-, \_, ...) carry no text here
      ++i;
      continue;
    }
    size_t start = i;
    while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
    std::string_view word = rtf.substr(start, i - start);
    bool has_number = false;
    long number = 0;
    bool negative = false;
    if (i < rtf.size() && rtf[i] == '-') {
      negative = true;
      ++i;
    }
    while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) {
      has_number = true;
      // Digits beyond the limit are still consumed but ignored, so a very long parameter stays
      // bounded and cannot overflow.
      if (number < 1000000) number = number * 10 + (rtf[i] - '0');
      ++i;
    }
    if (negative) number = -number;
    // Only one space is eaten as the delimiter; any further spaces are text.
    if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter belongs to the word
    if (word == "par" || word == "line") {
      emit(u'\n');
    } else if (word == "tab") {
      emit(u'\t');
    } else if (word == "uc" && has_number) {
      groups.back().uc = static_cast<int>(number);
    } else if (word == "u" && has_number) {
      long code = number < 0 ? number + 65536 : number;
      emit(static_cast<char16_t>(code));
      // This is set after emit, so the code point itself is not counted. The next uc emitted
      // characters are dropped, one by default.
      pending_skip = groups.back().uc;
    } else if (IsSkippedDestination(word)) {
      // For example, a {\fonttbl ...} group never adds its font names to the text.
      groups.back().skip = true;
    }
  }
  // A document ends its last paragraph with \par; that break is not text.
  if (!out.empty() && out.back() == u'\n') out.pop_back();
  return out;
}

std::string RichTextCodec::FromText(std::u16string_view text) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1 ";
  for (char16_t c : text) {
    if (c == u'\n') {
      out += "\\par\n";
    } else if (c == u'\r') {
      // CR is dropped so that CRLF produces a single \par.
      continue;
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      // The backslash, '{' and '}' are escaped so the reader keeps them as text.
      out += static_cast<char>(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // \uN takes a signed 16-bit number; '?' is the fallback for readers
      // without Unicode.
      out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  }
  // The last line is closed with \par, and ToText drops that final break. So "a\nb" becomes
  // "...a\par\nb\par\n}" and reads back as "a\nb".
  out += "\\par\n}";
  return out;
}

}  // namespace Velum
