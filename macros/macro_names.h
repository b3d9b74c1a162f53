// Names of macros: new names that no list item has yet, and how a stored name
// is shown in each interface language.
//
// The default macro names are made from the macro prefix of the language the
// macro was created in ("Macro 1", "宏 1"); the display rules show such a name
// with the current language's prefix (text 331) instead, without changing what
// is stored. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace Orvane {

// "<base> <n>" with the smallest n from 1 that is not the text of any of
// `taken` (exact comparison). After 1000 tries "<base> 1000" is given even
// when it is taken.
std::u16string UniqueName(const std::u16string& base, const std::vector<std::u16string>& taken);

// The base a copy of `source` is named from: the source's name followed by " -".
std::u16string CopyNameBase(const std::u16string& source);

// How the macro list (and the macro list of the shortcut and macro dialog)
// shows a stored name in `language` (1033, 2052, 1046, ...), with `prefix`
// the current language's macro prefix:
//   2052         a leading "Macro" becomes the prefix;
//   1033, 1046   a leading "宏" becomes the prefix, otherwise a leading "Macro";
//   any other    the name as stored.
std::u16string MacroDisplayName(const std::u16string& name, int language, const std::u16string& prefix);

// The same for the key tips of the custom key page, whose languages differ:
//   2052         a leading "Macro" becomes the prefix;
//   1033, 1049   a leading "宏" becomes the prefix, otherwise a leading "Macro";
//   any other (1046 included) the name as stored.
std::u16string MacroTipName(const std::u16string& name, int language, const std::u16string& prefix);

}  // namespace Orvane
