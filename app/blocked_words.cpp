#include "app/blocked_words.h"

namespace Orvane {

const std::vector<std::u16string>& DefaultBlockedWords() {
  // Chosen so that no ordinary word contains one ("cunt" and "puta" would
  // block "Scunthorpe" and "computation").
  static const std::vector<std::u16string> words = {
      u"fuck",    u"shit",  u"bitch", u"asshole", u"dickhead",       // English
      u"傻逼",    u"操你妈", u"他妈的", u"王八蛋",  u"狗日的",          // Chinese
      u"caralho", u"porra", u"merda", u"foda-se", u"filho da puta",  // Portuguese
  };
  return words;
}

std::u16string LowerCaseCopy(const std::u16string& text) {
  std::u16string lower = text;
  for (char16_t& c : lower) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
  }
  return lower;
}

bool ContainsAnyWord(const std::u16string& text, const std::vector<std::u16string>& words) {
  std::u16string lower = LowerCaseCopy(text);
  for (const std::u16string& word : words) {
    if (lower.find(word) != std::u16string::npos) return true;
  }
  return false;
}

}  // namespace Orvane
