// Damaged and hostile documents: edits that would change how the text parses
// are refused, and loading stays linear in the size of the file.
#include <gtest/gtest.h>

#include <time.h>

#include <fstream>
#include <iterator>
#include <string>

#include "files/xml_document.h"
#include "files/xml_element_index.h"
#include "ui/text.h"

namespace Orvane {
namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/tests/files/data/xml/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Log(const XmlDocument& doc) { return Velum::Utf16ToUtf8(doc.GetResult()); }

// Two indexes describe the same tree.
void ExpectSameTree(const XmlElementIndex& a, uint32_t ra, const XmlElementIndex& b, uint32_t rb) {
  uint32_t ca = a[ra].first_child, cb = b[rb].first_child;
  for (; ca != 0 && cb != 0; ca = a[ca].next, cb = b[cb].next) {
    ASSERT_EQ(a[ca].start, b[cb].start);
    ASSERT_EQ(a[ca].length, b[cb].length);
    ASSERT_EQ(a[ca].tag_lengths, b[cb].tag_lengths);
    ASSERT_EQ(a[ca].flags_level, b[cb].flags_level);
    ASSERT_NO_FATAL_FAILURE(ExpectSameTree(a, ca, b, cb));
  }
  ASSERT_EQ(ca, 0u);
  ASSERT_EQ(cb, 0u);
}

// What the document holds in memory is what a fresh load of its saved bytes reads.
void ExpectSavesAndReadsBackTheSame(XmlDocument& doc) {
  XmlDocument fresh;
  fresh.LoadBytes(doc.SaveBytes());
  ASSERT_EQ(fresh.GetText(), doc.GetText());
  EXPECT_EQ(fresh.IsWellFormed(), doc.IsWellFormed());
  EXPECT_EQ(fresh.index()[0].has(kXmlIllFormed), doc.index()[0].has(kXmlIllFormed));
  ASSERT_NO_FATAL_FAILURE(ExpectSameTree(doc.index(), 0, fresh.index(), 0));
}

struct EditCase {
  const char* what;
  std::string file;
  const char16_t* element;
  const char16_t* attribute;
  bool accepted;
  const char16_t* text_after;  // the text after SetAttribute
};

TEST(XmlDamaged, SetAttributeNeverChangesWhereATagEnds) {
  const EditCase cases[] = {
      // An unquoted value holding a quote: the quote pairs with the next one,
      // and replacing the value would leave that one open to the end of the file.
      {"unquoted value holding a quote", Fixture("unquoted_quote.xml"), u"profile", u"n", false,
       u"<profile n=\u00FF\" \"></profile>"},
      {"the same with a value after it", "<a b=x\" c=\">", u"a", u"b", false, u"<a b=x\" c=\">"},
      // An unquoted value ends before the "/>" of an empty element.
      {"unquoted value before />", Fixture("unquoted_slash.xml"), u"i", u"e", true, u"<i e=\"v\"/>"},
      {"a new attribute after an unquoted value", "<i e=1/>", u"i", u"n", true, u"<i e=1 n=\"v\"/>"},
      {"unquoted value in an element with content", "<i e=1><j/></i>", u"i", u"e", true, u"<i e=\"v\"><j/></i>"},
      // A document with parse errors is not edited: its index describes a repair.
      {"an unended parent", "<a><b c=\"1\"></a>", u"a", u"c", false, u"<a><b c=\"1\"></a>"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument doc;
    doc.LoadBytes(c.file);
    const bool well_formed = doc.IsWellFormed();
    ASSERT_TRUE(doc.FindElement(c.element));
    EXPECT_EQ(doc.SetAttribute(c.attribute, u"v"), c.accepted);
    EXPECT_EQ(doc.GetText(), c.text_after);
    EXPECT_EQ(doc.IsWellFormed(), well_formed);
    if (c.accepted) {
      EXPECT_EQ(doc.GetAttribute(c.attribute), u"v");
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSavesAndReadsBackTheSame(doc));
  }
}

TEST(XmlDamaged, TheSlashOfAnEmptyElementIsNoPartOfAnUnquotedValue) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<e a=1/ b=2/>"));
  ASSERT_TRUE(doc.FindElement(u"e"));
  EXPECT_EQ(doc.GetAttribute(u"a"), u"1/");  // not followed by '>'
  EXPECT_EQ(doc.GetAttribute(u"b"), u"2");
  // Opening the empty element for a child leaves its attributes as they were.
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.AddElement(u"c"));
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_EQ(doc.GetAttribute(u"b"), u"2");
  ASSERT_NO_FATAL_FAILURE(ExpectSavesAndReadsBackTheSame(doc));

  // A tag ending in "//>" keeps its first '/' when it is opened, or it would end in "/>" again.
  ASSERT_TRUE(doc.SetText(u"<i e=//>"));
  ASSERT_TRUE(doc.FindElement(u"i"));
  EXPECT_EQ(doc.GetAttribute(u"e"), u"/");
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.AddElement(u"c"));
  EXPECT_EQ(doc.GetText(), u"<i e=/ >\r\n<c/>\r\n</i>");
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_EQ(doc.GetAttribute(u"e"), u"/");
  EXPECT_TRUE(doc.IsWellFormed());
  ASSERT_NO_FATAL_FAILURE(ExpectSavesAndReadsBackTheSame(doc));
}

TEST(XmlDamaged, AddElementIsRefusedInADocumentWithParseErrors) {
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(u"<a><b></a>"));
  const std::u16string before = doc.GetText();
  ASSERT_TRUE(doc.FindElement(u"a"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"b"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_FALSE(doc.AddElement(u"c"));
  EXPECT_EQ(doc.GetText(), before);
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Loads the bytes and returns the processor time it took.
double TimedLoad(const std::string& bytes, XmlDocument& doc) {
  const double start = ThreadSeconds();
  doc.LoadBytes(bytes);
  return ThreadSeconds() - start;
}

std::string Repeat(const std::string& unit, size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

// Whatever end tags a file holds, loading it takes time in proportion to its
// size: about a tenth of a second for these files in an optimised build. The
// bound leaves room for the sanitizer builds and a busy machine; a quadratic
// load of the first pattern took 41 s in an optimised build. The speed itself
// is measured by bench/xml_damaged.
TEST(XmlDamaged, StrayEndTagsLoadInLinearTime) {
  constexpr double kBoundSeconds = 10.0;
  constexpr size_t kMegabyte = 1 << 20;
  // Many distinct open names that a simple rolling hash cannot tell apart
  // (blocks of "ab" and "bC" collide under a factor of 31), then end tags of
  // one more such name that is not open.
  std::string colliding;
  for (unsigned n = 0; n < 8192; ++n) {
    colliding += "<";
    for (int bit = 0; bit < 14; ++bit) colliding += (n >> bit) & 1 ? "bC" : "ab";
    colliding += ">";
  }
  std::string lone = "</";
  for (int bit = 0; bit < 13; ++bit) lone += "ab";
  colliding += Repeat(lone + "bC>", kMegabyte - colliding.size());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"open elements, then end tags of a colliding name", Repeat("<ab>", kMegabyte / 2) + Repeat("</bC>", kMegabyte / 2)},
      {"open elements of colliding names, then end tags of others", colliding},
      {"end tags that each close the outermost element",
       Repeat("<r>", 16) + Repeat("<a><b><c><d><e><f><g><h></r>", kMegabyte)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument doc;
    const double seconds = TimedLoad(c.bytes, doc);
    EXPECT_LT(seconds, kBoundSeconds);
    EXPECT_FALSE(doc.IsWellFormed());
    std::string problem;
    EXPECT_TRUE(doc.index().Verify(static_cast<uint32_t>(doc.GetText().size()), &problem)) << problem;
  }
}

// The end tags still find their elements once the exact matching has begun.
TEST(XmlDamaged, EndTagsMatchByTheirWholeNameAfterAStrayOne) {
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(u"<r><ab><bC><x></bC><ab></zz></ab></ab><y></y></r>"));
  EXPECT_NE(Log(doc).find("lone_end_tag"), std::string::npos);
  EXPECT_NE(Log(doc).find("unended_start_tag"), std::string::npos);
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"ab"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"bC"));  // closed by its own end tag, with x, unended, inside
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(u"x"));
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.FindElement(u"ab"));  // the inner ab, closed by the first </ab>
  ASSERT_TRUE(doc.OutOfElement());
  ASSERT_TRUE(doc.FindElement(u"y"));
  std::string problem;
  EXPECT_TRUE(doc.index().Verify(static_cast<uint32_t>(doc.GetText().size()), &problem)) << problem;
}

}  // namespace
}  // namespace Orvane
