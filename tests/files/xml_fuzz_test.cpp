// Random and damaged documents: nothing crashes, nothing reads outside the
// text, the index stays one consistent tree, and edits patch it exactly as a
// fresh parse of the edited text would build it.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/xml_attributes.h"
#include "files/xml_document.h"
#include "files/xml_element_index.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

using Random = std::mt19937;

// Returns a value in [0, n) by taking the generator's output modulo n; n must be positive.
int Pick(Random& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

// Attribute names are drawn from the first four names only. The values include escapes, a bare
// '&', '>' and a character reference one past U+10FFFF, so attribute reading meets invalid
// references.
const char16_t* const kNames[] = {u"a", u"b", u"key", u"item", u"x:y", u"_z", u"\u4E2D"};
const char16_t* const kValues[] = {u"1", u"", u"&amp;", u"a&b", u"&#x4E2D;", u"&#1114112;", u"x>y", u"&Alpha;&;"};

// A well-formed document from a small grammar.
void Element(Random& random, int depth, std::u16string* out) {
  // Writes zero to two attributes with a randomly chosen quote; past depth 4, and one time in
  // three anyway, the element is empty, which bounds the recursion. Otherwise it gets zero to
  // three children: text, a comment or CDATA section holding markup that must not be parsed, a
  // line break, or a nested element.
  std::u16string name = kNames[Pick(random, std::size(kNames))];
  *out += u"<" + name;
  for (int i = Pick(random, 3); i > 0; --i) {
    const char16_t quote = Pick(random, 2) ? u'"' : u'\'';
    *out += std::u16string(u" ") + kNames[Pick(random, 4)] + u"=" + quote + kValues[Pick(random, std::size(kValues))] + quote;
  }
  if (depth > 4 || Pick(random, 3) == 0) {
    *out += u"/>";
    return;
  }
  *out += u">";
  for (int i = Pick(random, 4); i > 0; --i) {
    switch (Pick(random, 6)) {
      case 0: *out += u"text &amp; more"; break;
      case 1: *out += u"<!-- <not/> -->"; break;
      case 2: *out += u"<![CDATA[<b>]]>"; break;
      case 3: *out += u"\r\n"; break;
      default: Element(random, depth + 1, out);
    }
  }
  *out += u"</" + name + u">";
}

// Adds an optional declaration and an optional doctype with an internal subset before the root.
std::u16string WellFormed(Random& random) {
  std::u16string out = Pick(random, 2) ? u"<?xml version=\"1.0\"?>\r\n" : u"";
  if (Pick(random, 4) == 0) out += u"<!DOCTYPE a [<!ELEMENT a ANY>]>";
  Element(random, 0, &out);
  return out;
}

// A well-formed document damaged: cut short, or with markup characters
// sprinkled over it.
std::u16string Damaged(Random& random) {
  // Half the documents are cut to a random length from 0 to the full size, then up to five noise
  // units replace or insert a unit; the noise includes the lone surrogate 0xD800, and size minus
  // one keeps the array's terminating NUL out of the picks.
  std::u16string text = WellFormed(random);
  static const char16_t kNoise[] = u"<>/!?-[]\"'=&;CDE \r\n\u00FF\xD800";
  if (Pick(random, 2)) text.resize(Pick(random, static_cast<int>(text.size()) + 1));
  for (int i = Pick(random, 6); i > 0 && !text.empty(); --i) {
    size_t at = static_cast<size_t>(Pick(random, static_cast<int>(text.size())));
    char16_t c = kNoise[Pick(random, std::size(kNoise) - 1)];
    if (Pick(random, 2)) text[at] = c;
    else text.insert(at, 1, c);
  }
  return text;
}

std::u16string Noise(Random& random) {
  static const char16_t kUnits[] = u"<>/!?-[]\"'=&#x;abCDATA \r\n";
  // Up to 79 units, each taken from kUnits without its terminating NUL.
  std::u16string text(static_cast<size_t>(Pick(random, 80)), u' ');
  for (char16_t& c : text) c = kUnits[Pick(random, std::size(kUnits) - 1)];
  return text;
}

// The text of every record and the tag names agree with the index.
void CheckRecords(const XmlDocument& doc) {
  // Verify runs first, so the reads below stay inside the text. Record 0 is the root and has no
  // text, so checking starts at 1.
  const XmlElementIndex& index = doc.index();
  const std::u16string& text = doc.GetText();
  std::string problem;
  ASSERT_TRUE(index.Verify(static_cast<uint32_t>(text.size()), &problem)) << problem;
  for (uint32_t n = 1; n < index.size(); ++n) {
    const XmlElementRecord& r = index[n];
    ASSERT_EQ(text[r.start], u'<');
    ASSERT_TRUE(StartsXmlTagName(text[r.start + 1]));
    ASSERT_EQ(text[r.start + r.start_tag_length() - 1], u'>');
    ASSERT_EQ(r.has(kXmlEmptyElement), text[r.start + r.start_tag_length() - 2] == u'/');
    if (r.end_tag_length() != 0) {
      ASSERT_EQ(text.substr(r.end() - r.end_tag_length(), 2), u"</");
    }
  }
}

// Scans from just after '<' until EndsXmlTagName or the end of the text.
std::u16string NameOf(const XmlDocument& doc, uint32_t record) {
  const std::u16string& text = doc.GetText();
  size_t end = doc.index()[record].start + 1;
  while (end < text.size() && !EndsXmlTagName(text[end])) ++end;
  return text.substr(doc.index()[record].start + 1, end - doc.index()[record].start - 1);
}

// Visits the whole tree through the public navigation, reading attributes on the way.
void Walk(XmlDocument& doc, uint32_t parent, int* visited) {
  // Children are visited in index order, and FindElement must find each one by name; the caller
  // compares the count with the index size, so every record except the root must be reached.
  for (uint32_t c = doc.index()[parent].first_child; c != 0; c = doc.index()[c].next) {
    ASSERT_TRUE(doc.FindElement(NameOf(doc, c)));
    doc.GetAttribute(u"a");
    doc.GetAttribute(u"key");
    ++*visited;
    if (doc.index()[c].first_child != 0) {
      ASSERT_TRUE(doc.IntoElement());
      Walk(doc, c, visited);
      ASSERT_TRUE(doc.OutOfElement());
    }
  }
}

// Two indexes describe the same tree over the same text.
void ExpectSameTree(const XmlElementIndex& a, uint32_t ra, const XmlElementIndex& b, uint32_t rb) {
  uint32_t ca = a[ra].first_child, cb = b[rb].first_child;
  for (; ca != 0 && cb != 0; ca = a[ca].next, cb = b[cb].next) {
    ASSERT_EQ(a[ca].start, b[cb].start);
    ASSERT_EQ(a[ca].length, b[cb].length);
    ASSERT_EQ(a[ca].tag_lengths, b[cb].tag_lengths);
    ASSERT_EQ(a[ca].flags_level, b[cb].flags_level);
    ExpectSameTree(a, ca, b, cb);
  }
  ASSERT_EQ(ca, 0u);
  ASSERT_EQ(cb, 0u);
}

// The iterations cycle through well-formed, damaged and random text; only the well-formed ones
// must parse without errors, and the result log must stay within kLimit plus 200 units.
TEST(XmlFuzz, RandomAndDamagedDocumentsKeepAConsistentIndex) {
  Random random(20240611);
  for (int i = 0; i < 3000; ++i) {
    std::u16string text = i % 3 == 0 ? WellFormed(random) : i % 3 == 1 ? Damaged(random) : Noise(random);
    SCOPED_TRACE(Velum::Utf16ToUtf8(text));
    XmlDocument doc;
    bool well_formed = doc.SetText(text);
    if (i % 3 == 0) {
      ASSERT_TRUE(well_formed) << Velum::Utf16ToUtf8(doc.GetResult());
    }
    ASSERT_NO_FATAL_FAILURE(CheckRecords(doc));
    int visited = 0;
    ASSERT_NO_FATAL_FAILURE(Walk(doc, 0, &visited));
    ASSERT_EQ(visited, static_cast<int>(doc.index().size()) - 1);
    ASSERT_LE(doc.GetResult().size(), XmlResultLog::kLimit + 200);
    // Edits on whatever was read keep the index whole, damaged documents included.
    for (int step = 0; step < 6; ++step) {
      switch (Pick(random, 4)) {
        case 0: doc.FindElement(kNames[Pick(random, std::size(kNames))]); break;
        case 1: Pick(random, 2) ? doc.IntoElement() : doc.OutOfElement(); break;
        case 2: doc.AddElement(kNames[Pick(random, std::size(kNames))]); break;
        default: doc.SetAttribute(kNames[Pick(random, 4)], kValues[Pick(random, std::size(kValues))]);
      }
    }
    ASSERT_NO_FATAL_FAILURE(CheckRecords(doc));
  }
}

// Every document starts well-formed; appended quote and '<' units force SetAttribute to escape its
// values. After the edits, a fresh parse of the text must give the same well-formedness and the
// same records.
TEST(XmlFuzz, EditsPatchTheIndexAsAFreshParseWouldBuildIt) {
  Random random(77);
  for (int i = 0; i < 600; ++i) {
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(WellFormed(random)));
    for (int step = 0; step < 12; ++step) {
      switch (Pick(random, 5)) {
        case 0: doc.FindElement(kNames[Pick(random, std::size(kNames))]); break;
        case 1: doc.IntoElement(); break;
        case 2: doc.OutOfElement(); break;
        case 3: doc.AddElement(kNames[Pick(random, std::size(kNames))]); break;
        default: doc.SetAttribute(kNames[Pick(random, 4)], kValues[Pick(random, std::size(kValues))] + std::u16string(u"\"<'"));
      }
    }
    SCOPED_TRACE(Velum::Utf16ToUtf8(doc.GetText()));
    ASSERT_NO_FATAL_FAILURE(CheckRecords(doc));
    XmlDocument fresh;
    fresh.SetText(doc.GetText());
    ASSERT_EQ(fresh.IsWellFormed(), doc.IsWellFormed());
    ASSERT_NO_FATAL_FAILURE(ExpectSameTree(doc.index(), 0, fresh.index(), 0));
  }
}

// The heads cover marks, declarations, and a meta and a declaration left open; half the bodies are
// random bytes, a third of the files are cut short. Loading may fail, but the index must stay
// consistent and saving must succeed.
TEST(XmlFuzz, RandomFilesInAnyEncodingLoadWithoutHarm) {
  Random random(4242);
  OrvaneTest::ScratchFolder scratch;
  static const char* const kHeads[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "<?xml version=\"1.0\" encoding=\"gbk\"?>",
                                       "<?xml encoding='utf-16'?>", "<html><head><meta http-equiv=Content-Type content=\"charset=",
                                       "<?xml version=\"1.0\" encoding=\"shift_jis\"?>", "<?xml encoding=\""};
  for (int i = 0; i < 400; ++i) {
    std::string bytes = kHeads[Pick(random, std::size(kHeads))];
    if (Pick(random, 2)) {
      bytes += Velum::Utf16ToUtf8(Damaged(random));
    } else {
      for (int n = Pick(random, 200); n > 0; --n) bytes += static_cast<char>(random());
    }
    if (Pick(random, 3) == 0) bytes.resize(static_cast<size_t>(Pick(random, static_cast<int>(bytes.size()) + 1)));
    // New names each time: truncating or replacing a file costs a flush on ext4.
    const std::string path = scratch.str() + "/in" + std::to_string(i) + ".xml";
    std::ofstream(path, std::ios::binary) << bytes;
    XmlDocument doc;
    doc.LoadFile(Velum::Utf8ToUtf16(path));
    ASSERT_NO_FATAL_FAILURE(CheckRecords(doc));
    const std::string saved = scratch.str() + "/saved" + std::to_string(i) + ".xml";
    ASSERT_TRUE(doc.SaveFile(Velum::Utf8ToUtf16(saved))) << Velum::Utf16ToUtf8(doc.GetResult());
  }
}

}  // namespace
}  // namespace Orvane
