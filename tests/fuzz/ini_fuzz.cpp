// The INI reader behind the language files: any bytes parse, every text a
// lookup returns fits the system's buffer, and what a key line says is what a
// lookup of that key finds.
//
// Input: a language file as it would lie in language/<id>.lan.
#include <string>

#include "files/ini_file.h"
#include "files/language_texts.h"
#include "fuzz/fuzz_check.h"
#include "ui/text.h"

namespace {

using namespace Orvane;

constexpr int kLastTextId = 99;  // ids of one and two digits: the fuzzer writes such keys

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniFile ini;
  ini.Parse(bytes);
  // Texts as GetText asks for them.
  for (int id = 0; id <= kLastTextId; ++id) {
    FUZZ_CHECK(ini.Get(kDialogSection, Velum::ToU16(id)).size() <= IniFile::kMaxValueLength);
  }
  // Names match without regard to ASCII case and around spaces.
  FUZZ_CHECK(ini.Get(u"kb.dialog", u" 1 ") == ini.Get(kDialogSection, u"1"));

  // A file of the reader's own form reads back: one section, one key, the value trimmed.
  IniFile own;
  const std::u16string value = Velum::Utf8ToUtf16(bytes.substr(0, 64));
  std::u16string clean;
  for (char16_t c : value) {
    if (c != u'\r' && c != u'\n') clean.push_back(c);
  }
  own.Parse(Velum::Utf16ToUtf8(u"\uFEFF[KB.DIALOG]\r\n7=" + clean + u"\r\n"));
  std::u16string_view expected(clean);
  while (!expected.empty() && (expected.front() == u' ' || expected.front() == u'\t')) expected.remove_prefix(1);
  while (!expected.empty() && (expected.back() == u' ' || expected.back() == u'\t')) expected.remove_suffix(1);
  if (expected.size() >= 2 && (expected.front() == u'"' || expected.front() == u'\'') && expected.back() == expected.front())
    expected = expected.substr(1, expected.size() - 2);
  FUZZ_CHECK(own.Get(kDialogSection, u"7") == expected.substr(0, IniFile::kMaxValueLength));
  return 0;
}
