// Navigation, attribute reading and writing, and building documents.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "files/xml_document.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Reads the whole file in binary mode, so CR LF pairs are compared byte for byte; a file that
// cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the path of a fixture under the source tree's tests/files/data/xml folder, converted to
// UTF-16 for the document's file calls.
std::u16string Fixture(const char* name) {
  return Velum::Utf8ToUtf16(std::string(ORVANE_SOURCE_DIR) + "/tests/files/data/xml/" + name);
}

// Checks the element index against the current text length, so an edit that moved text without
// moving the records fails here; the problem string carries the reason into the failure message.
void ExpectValidIndex(const XmlDocument& doc) {
  std::string problem;
  EXPECT_TRUE(doc.index().Verify(static_cast<uint32_t>(doc.GetText().size()), &problem)) << problem;
}

// A layout with CR LF line ends whose `keys` holds a key, a key with a `label` child, a `gap` and
// a third key, so a search for `key` must skip both the gap and the nested label.
constexpr char16_t kLayout[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<layout name=\"T1\">\r\n"
    u"  <page id=\"1\"/>\r\n"
    u"  <keys>\r\n"
    u"    <key code=\"04\" x=\"10\"/>\r\n"
    u"    <key code=\"05\" x=\"20\"><label text=\"B\"/></key>\r\n"
    u"    <gap/>\r\n"
    u"    <key code=\"06\" x=\"30\"/>\r\n"
    u"  </keys>\r\n"
    u"  <effects><effect id=\"3\"/></effects>\r\n"
    u"</layout>\r\n";

TEST(XmlNavigation, ReadersFindChildrenInDocumentOrder) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(kLayout));
  // Straight after SetText nothing is current and the position is at the top level, so both moves
  // fail.
  EXPECT_FALSE(doc.IntoElement());  // no current element yet
  EXPECT_FALSE(doc.OutOfElement());  // already at the top
  ASSERT_TRUE(doc.FindElement(u"layout"));
  EXPECT_EQ(doc.GetAttribute(u"name"), u"T1");
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"keys"));
  ASSERT_TRUE(doc.IntoElement());
  // FindElement stays on one level, so the loop collects the three keys and never descends into
  // the label of key 05.
  std::u16string codes;
  while (doc.FindElement(u"key")) codes += doc.GetAttribute(u"code") + u",";
  EXPECT_EQ(codes, u"04,05,06,");
  // Leaving `keys` makes it the current element again, so the next search continues among the
  // siblings after it.
  EXPECT_TRUE(doc.OutOfElement());
  EXPECT_TRUE(doc.FindElement(u"effects"));
  // `page` stands before `effects`: a reader asking for it now finds nothing,
  // and the position stays where it was.
  EXPECT_FALSE(doc.FindElement(u"page"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"effect"));
  EXPECT_EQ(doc.GetAttribute(u"id"), u"3");
}

TEST(XmlNavigation, NamesMatchExactlyAndWhole) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r><keys/><Key/><key/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  // A prefix of `key` and `keys` matches neither, and an empty name matches nothing.
  EXPECT_FALSE(doc.FindElement(u"ke"));
  EXPECT_FALSE(doc.FindElement(u""));
  ASSERT_TRUE(doc.FindElement(u"key"));  // neither "keys" nor "Key"
  EXPECT_FALSE(doc.FindElement(u"keys"));  // behind the current element now
}

TEST(XmlNavigation, OutOfElementRemembersTheChildForTheNextIntoElement) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(kLayout));
  ASSERT_TRUE(doc.FindElement(u"layout"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"keys"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"key"));
  ASSERT_TRUE(doc.FindElement(u"key"));  // code 05
  ASSERT_TRUE(doc.OutOfElement());      // current: keys, remembered child: the second key
  // `keys` has no `code` attribute, and a missing attribute reads as an empty string.
  EXPECT_EQ(doc.GetAttribute(u"code"), u"");
  ASSERT_TRUE(doc.IntoElement());       // back on the second key
  EXPECT_EQ(doc.GetAttribute(u"code"), u"05");
  ASSERT_TRUE(doc.FindElement(u"key"));
  EXPECT_EQ(doc.GetAttribute(u"code"), u"06");
  // After a fresh FindElement the remembered child is gone: IntoElement gives
  // no current element, and FindElement starts at the first child.
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.OutOfElement());  // current: layout
  // `layout` is current and nothing follows it at the top level, so the search fails.
  ASSERT_TRUE(doc.FindElement(u"layout") == false);
  // At the top level there is no parent to leave.
  ASSERT_TRUE(doc.OutOfElement() == false);
  ASSERT_TRUE(doc.IntoElement());  // remembered child: keys
  // The search starts after the remembered `keys`, which puts `effects` in reach.
  ASSERT_TRUE(doc.FindElement(u"effects"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_EQ(doc.GetAttribute(u"id"), u"");  // no current element
  ASSERT_TRUE(doc.FindElement(u"effect"));
  EXPECT_EQ(doc.GetAttribute(u"id"), u"3");
}

TEST(XmlNavigation, ResetPosLetsAReaderWalkTheDocumentAgain) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(kLayout));
  ASSERT_TRUE(doc.FindElement(u"layout"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"effects"));
  EXPECT_FALSE(doc.FindElement(u"page")) << "behind the current element";
  // Puts the position back at the top level with no current element, as after SetText.
  doc.ResetPos();
  EXPECT_EQ(doc.GetAttribute(u"name"), u"") << "no current element";
  EXPECT_FALSE(doc.OutOfElement());
  ASSERT_TRUE(doc.FindElement(u"layout"));
  ASSERT_TRUE(doc.IntoElement());
  // `page`, out of reach before the reset, is found on the second walk.
  ASSERT_TRUE(doc.FindElement(u"page"));
  EXPECT_EQ(doc.GetAttribute(u"id"), u"1");
}

TEST(XmlAttributes, ValuesAreUnescaped) {
  struct Case {
    const char16_t* written;
    std::u16string read;
  };
  // Anything not read as a reference stays as written, a lone '&' and an unterminated "&amp"
  // included; in "&&amp;;" only the middle reference is decoded, leaving "&&;".
  const Case cases[] = {
      {u"a &amp; b", u"a & b"},
      {u"&#x4E2D;", u"\u4E2D"},
      {u"&#X4e2d;&#20013;", u"\u4E2D\u4E2D"},
      {u"&#x1F600;", u"\U0001F600"},  // a surrogate pair
      {u"&#65;&#x42;&lt;&gt;&quot;&apos;&nbsp;", u"AB<>\"'\u00A0"},
      {u"&AMP;&Lt;&NBSP;", u"&<\u00A0"},               // names ignore ASCII case
      {u"&Alpha;&alpha;&ALPHA;", u"\u0391\u03B1\u0391"},  // the exact spelling first
      {u"&thetasym;&euro;&Dagger;", u"\u03D1\u20AC\u2021"},
      {u"&bogus; &#0; &#; &#x; &#12a;", u"&bogus; &#0; &#; &#x; &#12a;"},
      {u"&#x110000; &#xD800;", u"&#x110000; &#xD800;"},  // not characters
      {u"&#00000065;", u"A"},              // nine characters between '&' and ';'
      {u"&#000000065;", u"&#000000065;"},  // ten: out of reach
      {u"a & b; &amp", u"a & b; &amp"},
      {u"&&amp;;", u"&&;"},
  };
  // Each case is wrapped as the value of attribute `v` in one empty element, so only the
  // attribute's unescaping is being tested.
  for (const Case& c : cases) {
    // Labels any failure with the written value, converted to UTF-8.
    SCOPED_TRACE(Velum::Utf16ToUtf8(c.written));
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(u"<e v=\"" + std::u16string(c.written) + u"\"/>"));
    ASSERT_TRUE(doc.FindElement(u"e"));
    EXPECT_EQ(doc.GetAttribute(u"v"), c.read);
  }
}

TEST(XmlAttributes, NamesQuotesAndUnquotedValues) {
  XmlDocument doc;
  // Covers a single-quoted value holding a double quote, a quoted '>' that must not end the tag,
  // spaces around '=', a tab as separator, unquoted values and a name with no value.
  ASSERT_TRUE(doc.SetText(u"<e  a='1\"2' b = \"x>y\"\tc=3 d e=4/>"));
  ASSERT_TRUE(doc.FindElement(u"e"));
  EXPECT_EQ(doc.GetAttribute(u"a"), u"1\"2");
  EXPECT_EQ(doc.GetAttribute(u"b"), u"x>y");
  EXPECT_EQ(doc.GetAttribute(u"c"), u"3");
  // A name with no '=' reads as empty, the same as a missing attribute, so GetAttribute cannot
  // tell the two apart.
  EXPECT_EQ(doc.GetAttribute(u"d"), u"");
  EXPECT_EQ(doc.GetAttribute(u"e"), u"4");  // an unquoted value runs to whitespace, '>' or the "/>" of an empty element
  // Attribute names are matched case-sensitively: `A` does not find `a`.
  EXPECT_EQ(doc.GetAttribute(u"A"), u"");
  EXPECT_EQ(doc.GetAttribute(u"missing"), u"");
  // The first of two attributes of one name wins; the element's name is not an attribute.
  ASSERT_TRUE(doc.SetText(u"<e x=\"1\" x=\"2\"/>"));
  ASSERT_TRUE(doc.FindElement(u"e"));
  EXPECT_EQ(doc.GetAttribute(u"x"), u"1");
  EXPECT_EQ(doc.GetAttribute(u"e"), u"");
}

TEST(XmlAttributes, SetAttributeEscapesReplacesAndAppends) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r>\r\n<e a='old' b=\"2\"/>\r\n<f/>\r\n</r>"));
  EXPECT_FALSE(doc.SetAttribute(u"x", u"1"));  // no current element
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"e"));
  // Replacing an attribute rewrites it in double quotes, escaping all five of '"', '&', '<', '>'
  // and '\''.
  EXPECT_TRUE(doc.SetAttribute(u"a", u"say \"hi\" & <go>'"));
  // A new attribute goes after the last existing one, before the "/>".
  EXPECT_TRUE(doc.SetAttribute(u"c", u"new"));
  // Names with a space, or empty names, are refused, and the text stays as it was (as the GetText
  // check shows).
  EXPECT_FALSE(doc.SetAttribute(u"bad name", u"1"));
  EXPECT_FALSE(doc.SetAttribute(u"", u"1"));
  EXPECT_EQ(doc.GetText(),
            u"<r>\r\n<e a=\"say &quot;hi&quot; &amp; &lt;go&gt;&apos;\" b=\"2\" c=\"new\"/>\r\n<f/>\r\n</r>");
  // Reading the value back unescapes it to exactly what was set.
  EXPECT_EQ(doc.GetAttribute(u"a"), u"say \"hi\" & <go>'");
  ExpectValidIndex(doc);
  // The records after the edit moved with it.
  ASSERT_TRUE(doc.FindElement(u"f"));
  EXPECT_TRUE(doc.SetAttribute(u"n", u"1"));
  EXPECT_EQ(doc.GetAttribute(u"n"), u"1");
  // An empty value still writes the attribute, as n="" in the text below.
  EXPECT_TRUE(doc.SetAttribute(u"n", u""));
  EXPECT_TRUE(doc.OutOfElement());
  // With `r` current the new attribute lands in its start tag, ahead of every other record, so
  // every later offset has to shift.
  EXPECT_TRUE(doc.SetAttribute(u"v", u"9"));
  EXPECT_EQ(doc.GetText(),
            u"<r v=\"9\">\r\n<e a=\"say &quot;hi&quot; &amp; &lt;go&gt;&apos;\" b=\"2\" c=\"new\"/>\r\n"
            u"<f n=\"\"/>\r\n</r>");
  EXPECT_TRUE(doc.IsWellFormed());
  ExpectValidIndex(doc);
}

TEST(XmlBuild, AProfileBuiltInOrderMatchesTheExpectedFileByteForByte) {
  XmlDocument doc;
  // The false result only reports the missing root; the test goes on building on this same
  // document.
  EXPECT_FALSE(doc.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));  // no root yet
  ASSERT_TRUE(doc.AddElement(u"profile"));
  // AddElement leaves the new element current, so IntoElement can go inside it straight away.
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.AddElement(u"keyitems"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.AddElement(u"item"));
  // The second `item` is placed after the first one, which is current.
  ASSERT_TRUE(doc.AddElement(u"item"));
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_TRUE(doc.IsWellFormed());
  ExpectValidIndex(doc);

  OrvaneTest::ScratchFolder scratch;
  const std::string path = scratch.str() + "/profile.xml";
  ASSERT_TRUE(doc.SaveFile(Velum::Utf8ToUtf16(path)));
  // NativePath turns the UTF-16 fixture path into the string that ReadBytes opens.
  const std::string expected = ReadBytes(Velum::NativePath(Fixture("built_profile.xml")));
  // Guards against a missing fixture, which ReadBytes would read as empty.
  ASSERT_FALSE(expected.empty());
  // The comparison is byte for byte, so the line ends, indentation and declaration that building
  // produces must all match the fixture.
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST(XmlBuild, AttributesAndNestedListsReadBack) {
  XmlDocument doc;
  // The result is ignored: it is false, since there is no root yet.
  doc.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  ASSERT_TRUE(doc.AddElement(u"macros"));
  ASSERT_TRUE(doc.SetAttribute(u"count", u"2"));
  ASSERT_TRUE(doc.IntoElement());
  for (int m = 0; m < 2; ++m) {
    ASSERT_TRUE(doc.AddElement(u"macro"));
    // The '&' in the name checks escaping on write and unescaping on a fresh read.
    ASSERT_TRUE(doc.SetAttribute(u"name", u"M&" + Velum::ToU16(m)));
    ASSERT_TRUE(doc.IntoElement());
    for (int e = 0; e < 3; ++e) {
      ASSERT_TRUE(doc.AddElement(u"event"));
      // m * 10 + e gives keys 0, 1, 2 for the first macro and 10, 11, 12 for the second.
      ASSERT_TRUE(doc.SetAttribute(u"key", Velum::ToU16(m * 10 + e)));
    }
    // Leaving the events makes the macro current, so the next AddElement puts the next macro after
    // it.
    ASSERT_TRUE(doc.OutOfElement());
  }
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.AddElement(u"extra")) << "a second top-level element is allowed but spoils the document";
  EXPECT_FALSE(doc.IsWellFormed());
  ExpectValidIndex(doc);

  // Reading the text afresh sees what was built.
  XmlDocument read;
  std::u16string text = doc.GetText();
  // Cuts the text at the second top-level element, so the fresh document has one root and reads as
  // well-formed.
  text.resize(text.find(u"<extra/>"));
  ASSERT_TRUE(read.SetText(text));
  ASSERT_TRUE(read.FindElement(u"macros"));
  EXPECT_EQ(read.GetAttribute(u"count"), u"2");
  ASSERT_TRUE(read.IntoElement());
  std::u16string seen;
  while (read.FindElement(u"macro")) {
    seen += read.GetAttribute(u"name") + u":";
    ASSERT_TRUE(read.IntoElement());
    while (read.FindElement(u"event")) seen += read.GetAttribute(u"key") + u",";
    ASSERT_TRUE(read.OutOfElement());
  }
  EXPECT_EQ(seen, u"M&0:0,1,2,M&1:10,11,12,");
}

TEST(XmlBuild, AddElementInsertsAfterTheCurrentElementAndRefusesBadNames) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r>\r\n<a/>\r\n<c/>\r\n</r>\r\n"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"a"));
  // `b` goes straight after the current `a`, before `c`.
  ASSERT_TRUE(doc.AddElement(u"b"));
  ASSERT_TRUE(doc.FindElement(u"c"));
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.IntoElement());  // remembered child: c
  // `c` is current after IntoElement, so `d` goes after it.
  ASSERT_TRUE(doc.AddElement(u"d"));
  // Each name is refused: empty, containing a space, starting with a digit, or containing '/'.
  EXPECT_FALSE(doc.AddElement(u""));
  EXPECT_FALSE(doc.AddElement(u"a b"));
  EXPECT_FALSE(doc.AddElement(u"1a"));
  EXPECT_FALSE(doc.AddElement(u"a/"));
  EXPECT_EQ(doc.GetText(), u"<r>\r\n<a/>\r\n<b/>\r\n<c/>\r\n<d/>\r\n</r>\r\n");
  ExpectValidIndex(doc);
  // With no current element the new one goes last in the parent.
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.FindElement(u"r") == false);
  // A freshly parsed document has no remembered child, so IntoElement on `r` leaves nothing
  // current.
  XmlDocument fresh;
  ASSERT_TRUE(fresh.SetText(doc.GetText()));
  ASSERT_TRUE(fresh.FindElement(u"r"));
  ASSERT_TRUE(fresh.IntoElement());
  ASSERT_TRUE(fresh.AddElement(u"e"));
  EXPECT_EQ(fresh.GetText(), u"<r>\r\n<a/>\r\n<b/>\r\n<c/>\r\n<d/>\r\n<e/>\r\n</r>\r\n");
  ExpectValidIndex(fresh);
}

}  // namespace
}  // namespace Orvane
