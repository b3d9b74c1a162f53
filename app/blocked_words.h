// Blocked words: names typed by the user (profiles, macros) must not contain any.
//
// The check lower-cases a copy of the text (ASCII and the accented Latin-1
// letters, enough for the words of the list) and looks for each word as a
// substring. Threads: any.
#pragma once

#include <string>
#include <vector>

namespace Orvane {

// The fifteen words of the main window's list: vulgar words of English,
// Chinese and Portuguese, in lower case.
const std::vector<std::u16string>& DefaultBlockedWords();

// True when a word of `words` occurs in the lower-cased text.
bool ContainsAnyWord(const std::u16string& text, const std::vector<std::u16string>& words);

// The lower case of the letters A-Z and of the Latin-1 capitals; every other
// character as it is.
std::u16string LowerCaseCopy(const std::u16string& text);

}  // namespace Orvane
