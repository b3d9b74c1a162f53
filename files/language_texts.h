// GetText: the interface texts of the language file of the current language.
//
// Texts live in "<language folder><language id>.lan" (the program folder's
// "language" folder, handed in at start-up), an INI file whose section
// "KB.DIALOG" holds every text by decimal id. A missing file, section or id
// gives an empty text; nothing falls back to another language.
//
// Each file is parsed once and kept; a lookup checks the file's size and
// modification time and reads it again when either changed, so a lookup sees
// the file as it is now without parsing it on every call. Thread-safe.
#pragma once

#include <string>
#include <vector>

namespace Orvane {

// The process-wide current language id (1033 until the start-up fixes it).
int GetCurrentLanguage();
void SetCurrentLanguage(int lcid);

// The folder the language files are read from.
void SetLanguageFolder(const std::u16string& folder);

// The section every interface text is in.
inline constexpr const char16_t* kDialogSection = u"KB.DIALOG";

// Text `id` of `section` in the language file of GetCurrentLanguage(); at most
// 259 characters; empty when absent.
std::u16string GetText(const std::u16string& section, int id);
// The same for an explicit language id.
std::u16string GetText(const std::u16string& section, int id, int language);

// The language file of a language id.
std::u16string LanguageFilePath(int language);

// The language ids that have a file in the language folder ("<id>.lan" with a
// decimal id), ascending.
std::vector<int> ShippedLanguages();

// Forgets every parsed file (tests that rewrite files within one second).
void ClearLanguageTextCache();

}  // namespace Orvane
