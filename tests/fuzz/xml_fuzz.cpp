// The XML engine: load a file's bytes in whatever encoding they claim, edit,
// walk, save and load again.
//
// Input: eight bytes of edit script, then the file. Each script byte is an
// operation (low three bits) and its argument (the rest): find a name, into,
// out of, get an attribute, set an attribute, add an element, set an attribute
// to a long run of '&', find the name of an element of the index.
//
// Checked: the index is one consistent tree inside the text; after the edits it
// is exactly what a fresh parse of the edited text builds; every element can be
// reached through the public navigation; saving and loading again gives the
// same text and tree whenever the encoding could hold every character.
#include <string>
#include <vector>

#include "files/code_page.h"
#include "files/xml_attributes.h"
#include "files/xml_document.h"
#include "files/xml_element_index.h"
#include "files/xml_encodings.h"
#include "files/xml_indexer.h"
#include "files/xml_text_codec.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace Orvane;

const char16_t* const kNames[] = {u"profile", u"item", u"i", u"e", u"n", u"a", u"key", u"Keyboard", u"x:y", u"\u4E2D"};
const char16_t* const kValues[] = {u"1", u"", u"v\"'<>&", u"x y", u"/", u"&amp;", u"\u00FF\"", u"a/>b"};
constexpr size_t kScriptLength = 8;

std::u16string NameOf(const XmlDocument& doc, uint32_t record) {
  const std::u16string& text = doc.GetText();
  size_t end = doc.index()[record].start + 1;
  while (end < text.size() && !EndsXmlTagName(text[end])) ++end;
  return text.substr(doc.index()[record].start + 1, end - doc.index()[record].start - 1);
}

// The index lies inside the text, forms one tree, and each record's tags are where it says.
void CheckIndex(const XmlDocument& doc) {
  const XmlElementIndex& index = doc.index();
  const std::u16string& text = doc.GetText();
  std::string problem;
  FUZZ_CHECK(index.Verify(static_cast<uint32_t>(text.size()), &problem));
  for (uint32_t n = 1; n < index.size(); ++n) {
    const XmlElementRecord& r = index[n];
    const uint32_t start_tag = r.start_tag_length();
    FUZZ_CHECK(text[r.start] == u'<' && StartsXmlTagName(text[r.start + 1]));
    FUZZ_CHECK(text[r.start + start_tag - 1] == u'>');
    FUZZ_CHECK(r.has(kXmlEmptyElement) == (text[r.start + start_tag - 2] == u'/'));
    FUZZ_CHECK(FindXmlTagEnd(std::u16string_view(text).substr(r.start, start_tag), 1) == start_tag - 1);
    if (r.end_tag_length() != 0) FUZZ_CHECK(text.compare(r.end() - r.end_tag_length(), 2, u"</") == 0);
  }
}

void CheckSameTree(const XmlElementIndex& a, const XmlElementIndex& b) {
  FUZZ_CHECK(a.size() == b.size());
  FUZZ_CHECK(a[0].has(kXmlIllFormed) == b[0].has(kXmlIllFormed));
  // Both walked in document order, iteratively: nesting may be deep.
  std::vector<std::pair<uint32_t, uint32_t>> stack = {{a[0].first_child, b[0].first_child}};
  while (!stack.empty()) {
    auto [ra, rb] = stack.back();
    stack.pop_back();
    FUZZ_CHECK((ra == 0) == (rb == 0));
    if (ra == 0) continue;
    FUZZ_CHECK(a[ra].start == b[rb].start && a[ra].length == b[rb].length);
    FUZZ_CHECK(a[ra].tag_lengths == b[rb].tag_lengths && a[ra].flags_level == b[rb].flags_level);
    stack.push_back({a[ra].next, b[rb].next});
    stack.push_back({a[ra].first_child, b[rb].first_child});
  }
}

void Edit(XmlDocument& doc, uint8_t op) {
  const unsigned arg = op >> 3;
  const std::u16string name = kNames[arg % std::size(kNames)];
  switch (op & 7) {
    case 0: doc.FindElement(name); break;
    case 1: doc.IntoElement(); break;
    case 2: doc.OutOfElement(); break;
    case 3: doc.GetAttribute(name); break;
    case 4: doc.SetAttribute(name, kValues[arg / std::size(kNames) % std::size(kValues)]); break;
    case 5: doc.AddElement(name); break;
    case 6: doc.SetAttribute(name, std::u16string(arg * 64, u'&')); break;
    default:
      if (doc.index().size() > 1) doc.FindElement(NameOf(doc, 1 + arg % (doc.index().size() - 1)));
  }
}

// Every element through FindElement, IntoElement and OutOfElement, in
// document order, from the top.
void Walk(XmlDocument& doc) {
  const XmlElementIndex& index = doc.index();
  std::vector<uint32_t> entered;
  uint32_t r = index[0].first_child;
  while (true) {
    if (r != 0) {
      FUZZ_CHECK(doc.FindElement(NameOf(doc, r)));
      doc.GetAttribute(u"n");
      doc.GetAttribute(u"code");
      if (index[r].first_child != 0) {
        FUZZ_CHECK(doc.IntoElement());
        entered.push_back(r);
        r = index[r].first_child;
      } else {
        r = index[r].next;
      }
      continue;
    }
    if (entered.empty()) break;
    FUZZ_CHECK(doc.OutOfElement());
    r = index[entered.back()].next;
    entered.pop_back();
  }
}

// Whether saving can keep the text as it is: the encoding it is written in
// holds every character, and a reader finds that encoding again.
bool SavesWithoutLoss(const XmlDocument& doc, const std::string& saved) {
  const std::u16string& text = doc.GetText();
  if (doc.flags() & (kXmlUtf16LE | kXmlUtf16BE)) return true;
  std::u16string declared = DeclaredXmlEncoding(text);
  int code_page = declared.empty() ? kUtf8CodePage : XmlEncodingCodePage(declared);
  if (code_page == 0) code_page = kAnsiCodePage;
  if (code_page == 1200 || code_page == 1201) return true;  // written with a byte-order mark
  if (code_page == 12000 || code_page == 12001) return false;  // UTF-32 is written but not read
  // Bytes that begin like a byte-order mark read back as one, whatever wrote them
  // (a windows-1252 text that starts with "ï»¿").
  const bool marked = (doc.flags() & kXmlUtf8Bom) && code_page == kUtf8CodePage;
  for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (!marked && saved.compare(0, mark.size(), mark) == 0) return false;
  }
  size_t lost = 0;
  EncodeCodePage(text, code_page, &lost);
  if (lost != 0) return false;
  // The declaration is looked for within the first bytes of a file, and
  // characters may take several bytes each.
  std::u16string found =
      DeclaredXmlEncoding(DecodeCodePage(std::string_view(saved).substr(0, kXmlDeclarationReach), kUtf8CodePage));
  return EqualsIgnoringAsciiCase(found, declared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrvaneFuzz::Input input(data, size);
  const std::string_view script = input.Bytes(kScriptLength);
  XmlDocument doc;
  const bool well_formed = doc.LoadBytes(std::string(input.Rest()));
  FUZZ_CHECK(well_formed == doc.IsWellFormed());
  CheckIndex(doc);
  Walk(doc);  // from the top, where loading leaves the position

  const std::u16string before = doc.GetText();
  const uint32_t records = doc.index().size();
  for (char op : script) Edit(doc, static_cast<uint8_t>(op));
  if (doc.GetText() != before || doc.index().size() != records) {
    CheckIndex(doc);
    XmlDocument fresh;
    fresh.SetText(doc.GetText());
    FUZZ_CHECK(fresh.IsWellFormed() == doc.IsWellFormed());
    CheckSameTree(doc.index(), fresh.index());
  }

  const std::string saved = doc.SaveBytes();
  if (SavesWithoutLoss(doc, saved)) {
    XmlDocument again;
    again.LoadBytes(saved);
    FUZZ_CHECK(again.GetText() == doc.GetText());
    CheckSameTree(doc.index(), again.index());
  }
  return 0;
}
