// Indexing: the parse errors, the ill-formed flag and the shape of the index.
#include <gtest/gtest.h>

#include <string>

#include "files/xml_document.h"
#include "files/xml_element_index.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// The result log as UTF-8, for searching and for printing in failure messages.
std::string Log(const XmlDocument& doc) { return Velum::Utf16ToUtf8(doc.GetResult()); }

// The ill-formed flag is kept on record 0, the virtual parent above the root.
bool IllFormedFlag(const XmlDocument& doc) { return doc.index()[0].has(kXmlIllFormed); }

// Verify checks the records against the text length; the problem string explains a failure.
void ExpectValidIndex(const XmlDocument& doc) {
  std::string problem;
  EXPECT_TRUE(doc.index().Verify(static_cast<uint32_t>(doc.GetText().size()), &problem)) << problem;
}

// One parse case; `well_formed` is the expected result of both SetText and IsWellFormed.
struct ErrorCase {
  const char16_t* text;
  const char* event;  // expected in the log; nullptr for none
  const char* type;   // the `type` of an unterminated construct
  bool well_formed;
};

TEST(XmlParse, EachErrorIsLoggedAndDecidesWellFormedness) {
  // The first three cases must parse cleanly even though '>' and "/>" sit inside quotes, a DOCTYPE
  // subset, a CDATA section and a processing instruction; each later case triggers the one event
  // it names.
  const ErrorCase cases[] = {
      {u"<a/>", nullptr, nullptr, true},
      {u"<a b=\">\" c='/>'><b/></a>", nullptr, nullptr, true},
      {u"<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n<!DOCTYPE a [\r\n<!ELEMENT a ANY>\r\n"
       u"<!ATTLIST a x CDATA \">\">\r\n<!ENTITY e \"v\">\r\n<!NOTATION n SYSTEM \"x\">\r\n<!-- in subset -->\r\n]>\r\n"
       u"<a><![CDATA[<b>not a tag</b>]]><?pi <c/> ?>text</a>",
       nullptr, nullptr, true},
      {u"", "no_root_element", nullptr, false},
      {u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", "no_root_element", nullptr, false},
      {u"<a/><b/>", "root_has_sibling", nullptr, false},
      {u"<a></b></a>", "lone_end_tag", nullptr, false},
      {u"<a></a></a>", "lone_end_tag", nullptr, false},
      {u"<a><b></a>", "unended_start_tag", nullptr, false},
      {u"<a>", "unended_start_tag", nullptr, false},
      {u"<a><!- x --></a>", "comment_tag_syntax", nullptr, false},
      {u"<a><![X[y]]></a>", "cdata_section_syntax", nullptr, false},
      {u"<!DOCTYPE a [<!X>]><a/>", "doctype_tag_syntax", nullptr, false},
      {u"<a><!x></a>", "exclamation_tag_syntax", nullptr, false},
      {u"<a>1 < 2</a>", "first_tag_syntax", nullptr, false},
      {u"<a>x<=y</a>", "first_tag_syntax", nullptr, false},
      {u"<a b=\"1>", "unterminated_tag_syntax", "start_tag", false},
      {u"<a></a", "unterminated_tag_syntax", "end_tag", false},
      {u"<a/><!-- x", "unterminated_tag_syntax", "comment", false},
      {u"<a/><!-", "unterminated_tag_syntax", "comment", false},
      {u"<a><![CDATA[x</a>", "unterminated_tag_syntax", "cdata_section", false},
      {u"<?xml x", "unterminated_tag_syntax", "processing_instruction", false},
      {u"<!DOCTYPE a [<!ELEMENT a ANY>", "unterminated_tag_syntax", "document_type", false},
      {u"<a/><", "unterminated_tag_syntax", "tag", false},
      {u"<a/><!", "unterminated_tag_syntax", "tag", false},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(Velum::Utf16ToUtf8(c.text));
    XmlDocument doc;
    EXPECT_EQ(doc.SetText(c.text), c.well_formed);
    EXPECT_EQ(doc.IsWellFormed(), c.well_formed);
    if (c.event) {
      // Each event is logged as a record that starts with '<' and the event's name.
      EXPECT_NE(Log(doc).find(std::string("<") + c.event), std::string::npos) << Log(doc);
      // Only the two errors about the root leave the ill-formed flag clear.
      bool about_root = std::string(c.event) == "no_root_element" || std::string(c.event) == "root_has_sibling";
      EXPECT_EQ(IllFormedFlag(doc), !about_root);
    } else {
      // A well-formed text leaves the log empty.
      EXPECT_EQ(Log(doc), "");
      EXPECT_FALSE(IllFormedFlag(doc));
    }
    if (c.type) {
      // The `type` attribute names the construct left open at the end of the text.
      EXPECT_NE(Log(doc).find(std::string("type=\"") + c.type + "\""), std::string::npos) << Log(doc);
    }
    // Even after errors the index must stay consistent with the text.
    ExpectValidIndex(doc);
  }
}

TEST(XmlParse, QuotedGreaterThanSignsNeverEndATagWhereverTheyFall) {
  // Padding moves the quotes and signs across the scanner's blocks of units.
  for (size_t pad = 0; pad < 40; ++pad) {
    SCOPED_TRACE(pad);
    // The double-quoted value holds '>' and a single quote, then from 0 to 6 more '>' signs.
    const std::u16string value = u"a>b'c>" + std::u16string(pad % 7, u'>');
    // `w` is single-quoted and holds both '"' and '>'; the 0 to 39 spaces of padding shift every
    // quote to a new position.
    const std::u16string text = u"<e" + std::u16string(pad, u' ') + u" v=\"" + value + u"\" w='\">'><f/></e>";
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(text)) << Log(doc);
    ASSERT_TRUE(doc.FindElement(u"e"));
    EXPECT_EQ(doc.GetAttribute(u"v"), value);
    EXPECT_EQ(doc.GetAttribute(u"w"), u"\">");
    ASSERT_TRUE(doc.IntoElement());
    EXPECT_TRUE(doc.FindElement(u"f"));
  }
}

TEST(XmlParse, RecordsHoldOffsetsTagLengthsLevelsAndLinks) {
  XmlDocument doc;
  const std::u16string text = u"<r>\r\n<a x=\"1\"/>\r\n<b>\r\n<c/>\r\n</b  >\r\n<d/>\r\n</r>";
  ASSERT_TRUE(doc.SetText(text));
  const XmlElementIndex& index = doc.index();
  ASSERT_EQ(index.size(), 6u);  // the virtual parent and five elements
  const XmlElementRecord& top = index[0];
  const XmlElementRecord& r = index[top.first_child];
  // For `r` the record spans the whole text: 3 units for "<r>" and 4 for "</r>", at level 0 as the
  // root.
  EXPECT_EQ(r.start, 0u);
  EXPECT_EQ(r.length, text.size());
  EXPECT_EQ(r.start_tag_length(), 3u);
  EXPECT_EQ(r.end_tag_length(), 4u);
  EXPECT_EQ(r.level(), 0u);
  // Children a, b, d: the first child's previous link points at the last child.
  const uint32_t a = r.first_child, b = index[a].next, d = index[b].next;
  EXPECT_EQ(index[a].prev, d);
  EXPECT_EQ(index[d].prev, b);
  // A `next` of 0, the index of the virtual parent, ends a sibling chain; the loop in the next
  // test stops on it.
  EXPECT_EQ(index[d].next, 0u);
  EXPECT_TRUE(index[a].has(kXmlFirstSibling));
  EXPECT_FALSE(index[b].has(kXmlFirstSibling));
  // "<a x=\"1\"/>" is an empty element, marked by its own flag.
  EXPECT_TRUE(index[a].has(kXmlEmptyElement));
  EXPECT_EQ(text.substr(index[a].start, index[a].length), u"<a x=\"1\"/>");
  EXPECT_EQ(text.substr(index[b].start, index[b].length), u"<b>\r\n<c/>\r\n</b  >");
  // The spaces count: "</b  >" is 6 units long.
  EXPECT_EQ(index[b].end_tag_length(), 6u);
  // `c` is on level 2: `r` is 0 and `b` is 1.
  EXPECT_EQ(index[index[b].first_child].level(), 2u);
  ExpectValidIndex(doc);
}

TEST(XmlParse, UnendedElementsGiveTheirChildrenToTheirParent) {
  XmlDocument doc;
  // Neither `a` nor `c` is ended before "</r>".
  EXPECT_FALSE(doc.SetText(u"<r><a><b/><c><d/></r>"));
  EXPECT_NE(Log(doc).find("<unended_start_tag tagname=\"a\""), std::string::npos) << Log(doc);
  EXPECT_NE(Log(doc).find("<unended_start_tag tagname=\"c\""), std::string::npos) << Log(doc);
  ExpectValidIndex(doc);
  // r holds a, b, c, d in order, each on level 1; a and c are their start tags alone.
  const XmlElementIndex& index = doc.index();
  const XmlElementRecord& r = index[index[0].first_child];
  const std::u16string& text = doc.GetText();
  std::u16string order;
  for (uint32_t n = r.first_child; n != 0; n = index[n].next) {
    order += text.substr(index[n].start, index[n].length);
    EXPECT_EQ(index[n].level(), 1u);
  }
  // The records of `a` and `c` cover only their start tags, so joining all four gives back the
  // text up to "</r>".
  EXPECT_EQ(order, u"<a><b/><c><d/>");
  // Navigation sees the same siblings.
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(u"a"));
  // `d` is found as a later sibling of `a`, not as a child of `c`.
  EXPECT_TRUE(doc.FindElement(u"d"));
}

TEST(XmlParse, ElementsLeftOpenAtTheEndMoveToTheTop) {
  XmlDocument doc;
  // None of the three elements is ended, so all of them become top-level siblings and
  // root_has_sibling is logged.
  EXPECT_FALSE(doc.SetText(u"<r><a><b/>"));
  ExpectValidIndex(doc);
  EXPECT_NE(Log(doc).find("root_has_sibling"), std::string::npos);
  EXPECT_TRUE(doc.FindElement(u"r"));
  EXPECT_TRUE(doc.FindElement(u"a"));
  EXPECT_TRUE(doc.FindElement(u"b"));
}

TEST(XmlParse, ALoneEndTagIsIgnored) {
  XmlDocument doc;
  // "</x>" is logged as a lone end tag and skipped; "</a>" still ends `a`, and `b` follows as its
  // sibling.
  EXPECT_FALSE(doc.SetText(u"<r><a></x></a><b/></r>"));
  ExpectValidIndex(doc);
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(u"a"));
  EXPECT_TRUE(doc.FindElement(u"b"));
}

TEST(XmlParse, TheIndexGrowsInPagesBeyondOnePage) {
  std::u16string text = u"<r>";
  const int kItems = 70000;
  for (int i = 0; i < kItems; ++i) text += u"<i n=\"" + Velum::ToU16(i) + u"\"/>";
  text += u"</r>";
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(text));
  // The count is the 70000 items plus `r` plus the virtual parent.
  EXPECT_EQ(doc.index().size(), static_cast<uint32_t>(kItems + 2));
  EXPECT_GE(doc.index().page_count(), 2u);
  ExpectValidIndex(doc);
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  int seen = 0;
  // The items must come back in order across page boundaries.
  while (doc.FindElement(u"i")) {
    ASSERT_EQ(doc.GetAttribute(u"n"), Velum::ToU16(seen));
    ++seen;
  }
  EXPECT_EQ(seen, kItems);
}

TEST(XmlParse, TheResultLogStopsAtAThousandCharacters) {
  std::u16string text = u"<r>";
  for (int i = 0; i < 500; ++i) text += u"</x>";
  text += u"</r>";
  XmlDocument doc;
  // Each of the 500 lone end tags would add a record, but logging stops once the log reaches 1000
  // characters.
  EXPECT_FALSE(doc.SetText(text));
  const size_t size = doc.GetResult().size();
  EXPECT_GE(size, 1000u);
  EXPECT_LT(size, 1100u);  // the record that crossed the limit, and nothing after it
  // A new SetText clears the log, even after a failed one.
  EXPECT_TRUE(doc.SetText(u"<r/>"));
  EXPECT_EQ(doc.GetResult(), u"");  // SetText starts a new log
}

TEST(XmlParse, StartTagsLongerThanTheirFieldAreRefused) {
  // The value alone is kXmlMaxStartTagLength units long, so the whole start tag is 9 units longer
  // than the maximum.
  std::u16string text = u"<r v=\"" + std::u16string(kXmlMaxStartTagLength, u'x') + u"\"/>";
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(text));
  EXPECT_NE(Log(doc).find("tag_too_long"), std::string::npos);
  ExpectValidIndex(doc);
}

}  // namespace
}  // namespace Orvane
