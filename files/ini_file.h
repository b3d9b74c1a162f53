// IniFile: the private-profile (INI) files the language files are written in.
//
// A file is UTF-16LE when it starts with a byte-order mark (UTF-8 with its own
// mark is accepted too); otherwise it is read in the ANSI code page. Section and
// key names match without regard to ASCII case; the first of duplicates wins.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvane {

class IniFile {
 public:
  // Longest text a lookup returns, as the system's 260-character buffer allows.
  static constexpr size_t kMaxValueLength = 259;

  bool Load(const std::u16string& path);
  // The same for a file's bytes already in memory.
  void Parse(std::string_view bytes);
  // The text of the entry, trimmed, without enclosing quotes and cut to
  // kMaxValueLength; empty when absent.
  std::u16string Get(const std::u16string& section, const std::u16string& key) const;

 private:
  // "section\nkey" in lower case to the value.
  std::unordered_map<std::u16string, std::u16string> values_;
};

// One entry of one file, read afresh (GetPrivateProfileString).
std::u16string ReadProfileString(const std::u16string& section, const std::u16string& key,
                                 const std::u16string& file);

}  // namespace Orvane
