/*
 * Reads INI text into a map keyed by lower-case "section\nkey": Load reads a file's bytes, Parse
 * decodes them by their byte-order mark and walks the lines, and Get lowers and trims its
 * arguments the same way, so a lookup matches whatever case the file used. ReadProfileString
 * parses the whole file on every call.
 */
#include "files/ini_file.h"

#include <fstream>
#include <iterator>

#include "files/code_page.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Only ASCII letters are lowered; every other character keeps its case.
std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::u16string_view Trim(std::u16string_view text) {
  auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// An odd last byte after a UTF-16LE mark is dropped, because the size is halved before the loop.
std::u16string Decode(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    return text;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Velum::Utf8ToUtf16(bytes.substr(3));
  return DecodeCodePage(bytes, kAnsiCodePage);
}

}  // namespace

// The map is emptied before the open, so a file that cannot be opened leaves no entries; a failed
// open is the only false result.
bool IniFile::Load(const std::u16string& path) {
  values_.clear();
  std::ifstream in(Velum::NativePath(path), std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parse(bytes);
  return true;
}

void IniFile::Parse(std::string_view bytes) {
  values_.clear();
  std::u16string text = Decode(bytes);

  std::u16string section;
  bool in_section = false;
  size_t pos = 0;
  while (pos < text.size()) {
    // CR and LF each end a line, so a CR LF pair also yields an empty line, which the next check
    // skips.
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line = Trim(std::u16string_view(text).substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      size_t close = line.find(u']');
      // Without a ']' the rest of the line is the name; for example "[KB.Dialog]" gives
      // "kb.dialog".
      section = Lower(Trim(line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1)));
      in_section = true;
      continue;
    }
    // Entries before the first section header are ignored.
    if (!in_section) continue;
    size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    std::u16string key = Lower(Trim(line.substr(0, eq)));
    std::u16string_view value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // emplace keeps the first of duplicate keys; for example " 12 = 'Hi' " under that section
    // stores "kb.dialog\n12" with the value "Hi".
    values_.emplace(section + u'\n' + key, std::u16string(value.substr(0, kMaxValueLength)));
  }
}

std::u16string IniFile::Get(const std::u16string& section, const std::u16string& key) const {
  auto it = values_.find(Lower(Trim(section)) + u'\n' + Lower(Trim(key)));
  return it == values_.end() ? std::u16string() : it->second;
}

std::u16string ReadProfileString(const std::u16string& section, const std::u16string& key,
                                 const std::u16string& file) {
  IniFile ini;
  if (!ini.Load(file)) return {};
  return ini.Get(section, key);
}

}  // namespace Orvane
