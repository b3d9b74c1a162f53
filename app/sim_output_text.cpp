/*
 * Builds the one-line description of what the virtual device produced since a key press. When a
 * macro is named, the line gives the macro name and the count of transitions. Otherwise only down
 * transitions are read: keyboard usages are joined with "+" into one typed part placed first, and
 * button and consumer codes become named texts or hex fallbacks. All parts are then joined by ",
 * ". FillIn fills the "%s" placeholders of the language texts that GetText supplies.
 */
#include "app/sim_output_text.h"

#include <cstdio>

#include "files/language_texts.h"

namespace Orvane {
namespace {

// Texts of the log line.
constexpr int kTypedText = 1610;
constexpr int kMacroText = 1611;
constexpr int kNothingText = 1612;
constexpr int kMediaKeyText = 1625;

// Pairs a button or consumer code with the language text shown for it; TextOf returns 0 for a code
// with no entry, which callers treat as "unnamed".
struct Named {
  int code;
  int text;
};
constexpr Named kButtons[] = {{0x01, 1613}, {0x02, 1614}, {0x04, 1615}, {0x08, 1616}, {0x10, 1617}};
constexpr Named kConsumer[] = {{0xE9, 1618}, {0xEA, 1619}, {0xE2, 1620}, {0xCD, 1621},
                               {0xB5, 1622}, {0xB6, 1623}, {0xB7, 1624}};

// Upper-case hex with at least two digits, e.g. 5 gives "0x05" and 300 gives "0x12C"; the ASCII
// bytes widen one-to-one into char16_t.
std::u16string Hex(int value) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, "0x%02X", value);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

// Linear search for the first entry with that code.
template <size_t N>
int TextOf(const Named (&table)[N], int code) {
  for (const Named& named : table) {
    if (named.code == code) return named.text;
  }
  return 0;
}

}  // namespace

std::u16string FillIn(std::u16string text, const std::vector<std::u16string>& values) {
  size_t from = 0;
  for (const std::u16string& value : values) {
    // Searching on from past the inserted value keeps a value that itself holds "%s" from being
    // filled again: "%s+%s" with {"%s", "B"} gives "%s+B".
    size_t at = text.find(u"%s", from);
    // Values beyond the placeholders are dropped; placeholders beyond the values stay as "%s".
    if (at == std::u16string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

std::u16string DescribeSimOutput(const std::vector<SimTransition>& since_press,
                                 const std::function<std::u16string(int usage)>& key_name,
                                 const std::u16string& macro_name) {
  if (!macro_name.empty()) {
    // The count covers every transition, up and down, so a macro pressing and releasing three keys
    // reports 6.
    const std::string count = std::to_string(since_press.size());
    return FillIn(GetText(kDialogSection, kMacroText), {macro_name, std::u16string(count.begin(), count.end())});
  }
  std::u16string typed;
  std::vector<std::u16string> parts;
  for (const SimTransition& t : since_press) {
    // Releases are skipped, so a key pressed and released appears once.
    if (!t.down) continue;
    switch (t.kind) {
      case SimTransition::Kind::kKey:
        typed += (typed.empty() ? u"" : u"+") + key_name(t.code);
        break;
      case SimTransition::Kind::kButton: {
        int text = TextOf(kButtons, t.code);
        parts.push_back(text != 0 ? GetText(kDialogSection, text) : Hex(t.code));
        break;
      }
      case SimTransition::Kind::kConsumer: {
        int text = TextOf(kConsumer, t.code);
        parts.push_back(text != 0 ? GetText(kDialogSection, text)
                                  : FillIn(GetText(kDialogSection, kMediaKeyText), {Hex(t.code)}));
        break;
      }
    }
  }
  // The typed keys come first wherever they fell among the buttons and consumer usages.
  if (!typed.empty()) parts.insert(parts.begin(), FillIn(GetText(kDialogSection, kTypedText), {typed}));
  // Reached for an empty list and for one holding only releases.
  if (parts.empty()) return GetText(kDialogSection, kNothingText);
  std::u16string line;
  for (const std::u16string& part : parts) line += (line.empty() ? u"" : u", ") + part;
  return line;
}

}  // namespace Orvane
