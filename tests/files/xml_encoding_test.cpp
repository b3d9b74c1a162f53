// Reading and writing files in every accepted encoding, and the tables behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/code_page.h"
#include "files/xml_document.h"
#include "files/xml_encodings.h"
#include "files/xml_text_codec.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Only builds the UTF-16 path of a file under the source tree's XML fixtures; nothing is opened
// here.
std::u16string Fixture(const char* name) {
  return Velum::Utf8ToUtf16(std::string(ORVANE_SOURCE_DIR) + "/tests/files/data/xml/" + name);
}

// Converts the document's result log to UTF-8, so tests can look for its records by substring.
std::string Log(const XmlDocument& doc) { return Velum::Utf16ToUtf8(doc.GetResult()); }

// Write stores the bytes unchanged in binary mode and returns the path as UTF-16; Read returns a
// file's raw bytes, so saved files can be compared byte for byte; Path only names a file in the
// scratch folder.
class XmlFiles : public ::testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::string path = scratch_.str() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return Velum::Utf8ToUtf16(path);
  }
  std::string Read(const std::u16string& path) {
    std::ifstream in(Velum::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::u16string Path(const std::string& name) { return Velum::Utf8ToUtf16(scratch_.str() + "/" + name); }

  OrvaneTest::ScratchFolder scratch_;
};

// The text that all four Unicode fixtures must decode to. The &#x1F600; stays an entity in the
// text; only GetAttribute turns it into the emoji, as the name check in the test below expects.
const std::u16string kLayoutText =
    u"<?xml version=\"1.0\"?>\r\n<layout name=\"Gr\u00F6\u00DFe \u4E2D\u6587 &#x1F600;\">\r\n"
    u"<key code=\"04\" label=\"\u00E9\u20AC\"/>\r\n</layout>\r\n";

TEST_F(XmlFiles, UnicodeFilesWithAndWithoutMarkLoadToTheSameText) {
  struct Case {
    const char* file;
    const char* bom;  // the "bom" record expected, or nullptr
    uint32_t flag;
  };
  // The UTF-8 file without a mark sets no encoding flag and logs no bom record; each marked file
  // sets its own flag.
  const Case cases[] = {{"utf8.xml", nullptr, 0},
                        {"utf8_bom.xml", "UTF-8", kXmlUtf8Bom},
                        {"utf16le_bom.xml", "UTF-16LE", kXmlUtf16LE},
                        {"utf16be_bom.xml", "UTF-16BE", kXmlUtf16BE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Fixture(c.file))) << Log(doc);
    EXPECT_EQ(doc.GetText(), kLayoutText);
    // Masking with kXmlEncodingFlags keeps only the encoding bits, so other flags on the document
    // do not affect the comparison.
    EXPECT_EQ(doc.flags() & kXmlEncodingFlags, c.flag);
    if (c.bom) {
      EXPECT_NE(Log(doc).find(std::string("<bom encoding=\"") + c.bom), std::string::npos) << Log(doc);
    }
    ASSERT_TRUE(doc.FindElement(u"layout"));
    EXPECT_EQ(doc.GetAttribute(u"name"), u"Gr\u00F6\u00DFe \u4E2D\u6587 \U0001F600");
  }
  // The big-endian file is also expected to log an endian_swap record.
  XmlDocument be;
  ASSERT_TRUE(be.LoadFile(Fixture("utf16be_bom.xml")));
  EXPECT_NE(Log(be).find("<endian_swap"), std::string::npos);
}

TEST_F(XmlFiles, SavingALoadedFileKeepsItsEncodingAndMark) {
  // Each copy must equal its fixture byte for byte, so the encoding and mark found at load decide
  // how SaveFile writes.
  for (const char* file : {"utf8.xml", "utf8_bom.xml", "utf16le_bom.xml", "utf16be_bom.xml"}) {
    SCOPED_TRACE(file);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Fixture(file)));
    std::u16string copy = Path(std::string("copy_") + file);
    ASSERT_TRUE(doc.SaveFile(copy)) << Log(doc);
    EXPECT_EQ(Read(copy), Read(Fixture(file)));
  }
}

// The fixture declares GBK, so its bytes are converted from that code page and a converted_to
// record is logged.
TEST_F(XmlFiles, ADeclaredGbkFileIsDecodedFromGbk) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(Fixture("gbk.xml"))) << Log(doc);
  ASSERT_TRUE(doc.FindElement(u"config"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(u"software"));
  EXPECT_EQ(doc.GetAttribute(u"name"), u"\u952E\u76D8\u9A71\u52A8");
  EXPECT_NE(Log(doc).find("<converted_to encoding=\"GBK\""), std::string::npos) << Log(doc);
}

// With no declaration and bytes that are not valid UTF-8, the file falls back to Windows-1252 and
// logs a utf8_detection record naming ANSI.
TEST_F(XmlFiles, AnUndeclaredFileThatIsNotUtf8IsReadAsAnsi) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(Fixture("ansi.xml"))) << Log(doc);
  EXPECT_NE(Log(doc).find("<utf8_detection encoding=\"ANSI\""), std::string::npos) << Log(doc);
  ASSERT_TRUE(doc.FindElement(u"profile"));
  EXPECT_EQ(doc.GetAttribute(u"name"), u"Caf\u00E9 \u20AC5 \u2013 na\u00EFve");
  // Undefined Windows-1252 bytes survive as the C1 controls of the same value.
  ASSERT_TRUE(doc.LoadFile(Write("c1.xml", "<r v=\"\x81\x8D\x9D\"/>")));
  ASSERT_TRUE(doc.FindElement(u"r"));
  EXPECT_EQ(doc.GetAttribute(u"v"), u"\u0081\u008D\u009D");
  // A valid UTF-8 file without a declaration is UTF-8.
  ASSERT_TRUE(doc.LoadFile(Write("u.xml", "<r v=\"\xC3\xA9\"/>")));
  ASSERT_TRUE(doc.FindElement(u"r"));
  EXPECT_EQ(doc.GetAttribute(u"v"), u"\u00E9");
  EXPECT_NE(Log(doc).find("<utf8_detection encoding=\"UTF-8\""), std::string::npos) << Log(doc);
}

TEST_F(XmlFiles, TheHtmlMetaCharsetDecidesTheEncoding) {
  XmlDocument doc;
  // The result is ignored because HTML is not well-formed XML; the text is still loaded and
  // decoded with the meta charset.
  doc.LoadFile(Fixture("html_meta.html"));  // HTML is not well-formed XML, but it is read
  EXPECT_NE(doc.GetText().find(u"\u041F\u0440\u0438\u0432\u0435\u0442"), std::u16string::npos) << Log(doc);
  EXPECT_NE(Log(doc).find("<read encoding=\"windows-1251\""), std::string::npos) << Log(doc);
  // A meta under a root other than html, or inside body rather than head, declares nothing.
  EXPECT_EQ(DeclaredXmlEncoding(u"<p><head><meta http-equiv=\"Content-Type\" content=\"charset=gbk\">"), u"");
  EXPECT_EQ(DeclaredXmlEncoding(u"<html><body><meta http-equiv=\"Content-Type\" content=\"charset=gbk\">"), u"");
  // Attribute names in either case, single quotes, spaces around '=' and a charset quoted inside
  // the content value are all accepted.
  EXPECT_EQ(DeclaredXmlEncoding(u"<html><head><meta content='text/html;charset = \"koi8-r\"' "
                                u"HTTP-EQUIV='Content-Type'/>"),
            u"koi8-r");
  EXPECT_EQ(DeclaredXmlEncoding(u"  <?xml version='1.0' encoding='Big5' ?><r/>"), u"Big5");
  // Once an XML declaration comes first, a later meta charset does not count, even if the
  // declaration names no encoding.
  EXPECT_EQ(DeclaredXmlEncoding(u"<?xml version='1.0'?><html><head><meta http-equiv='Content-Type' "
                                u"content='charset=gbk'>"),
            u"");
}

TEST_F(XmlFiles, NulsAreRemovedAndOddBytesReported) {
  XmlDocument doc;
  // The length 13 is passed explicitly because the literal holds NUL bytes; its three NULs are
  // removed and counted in the log.
  ASSERT_TRUE(doc.LoadFile(Write("nul8.xml", std::string("<r\0 v=\"1\0\0\"/>", 13)))) << Log(doc);
  EXPECT_EQ(doc.GetText(), u"<r v=\"1\"/>");
  EXPECT_NE(Log(doc).find("<nulls_removed count=\"3\""), std::string::npos) << Log(doc);
  // UTF-16 with a NUL unit and a dangling last byte.
  std::string le("\xFF\xFE<\0r\0\0\0/\0>\0!", 13);
  ASSERT_TRUE(doc.LoadFile(Write("nul16.xml", le))) << Log(doc);
  EXPECT_EQ(doc.GetText(), u"<r/>");
  EXPECT_NE(Log(doc).find("<truncation_error"), std::string::npos) << Log(doc);
  EXPECT_NE(Log(doc).find("<nulls_removed count=\"1\""), std::string::npos) << Log(doc);
  // UTF-8 that declares UTF-16 but has no mark is read as 8-bit text.
  ASSERT_TRUE(doc.LoadFile(Write("decl16.xml", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r v=\"\xC3\xA9\"/>")));
  ASSERT_TRUE(doc.FindElement(u"r"));
  EXPECT_EQ(doc.GetAttribute(u"v"), u"\u00E9");
}

TEST_F(XmlFiles, LoadFileFailsForMissingAndIllFormedFiles) {
  XmlDocument doc;
  // A missing file fails, logs file_error and leaves the document empty, so navigation fails too.
  EXPECT_FALSE(doc.LoadFile(Path("missing.xml")));
  EXPECT_NE(Log(doc).find("<file_error"), std::string::npos);
  EXPECT_EQ(doc.GetText(), u"");
  EXPECT_FALSE(doc.FindElement(u"r"));
  EXPECT_FALSE(doc.LoadFile(Write("lone.xml", "<config><software name=\"x\"/></soft></config>")));
  EXPECT_NE(Log(doc).find("<lone_end_tag"), std::string::npos);
  // Two top-level elements make the file ill-formed, logged as root_has_sibling.
  EXPECT_FALSE(doc.LoadFile(Write("two.xml", "<a/>\r\n<b/>\r\n")));
  EXPECT_NE(Log(doc).find("<root_has_sibling"), std::string::npos);
  // An empty file and a folder both fail to load.
  EXPECT_FALSE(doc.LoadFile(Write("empty.xml", "")));
  EXPECT_FALSE(doc.LoadFile(Velum::Utf8ToUtf16(scratch_.str())));  // a folder
}

TEST_F(XmlFiles, SaveFileWritesTheDeclaredEncoding) {
  struct Case {
    std::u16string declaration;
    std::string expected_tail;  // the bytes of the attribute value
  };
  const std::u16string value = u"\u4E2D\u00E9";
  // The declared encoding chooses the bytes written; with none declared the output is UTF-8. In
  // the last case U+4E2D has no byte in ISO-8859-1 and is written as '?'.
  const Case cases[] = {
      {u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "\xE4\xB8\xAD\xC3\xA9"},
      {u"<?xml version=\"1.0\"?>", "\xE4\xB8\xAD\xC3\xA9"},  // UTF-8 when none is declared
      {u"<?xml version=\"1.0\" encoding=\"gbk\"?>", "\xD6\xD0\xA8\xA6"},
      {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "?\xE9"},  // U+4E2D has no byte there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Velum::Utf16ToUtf8(c.declaration));
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(c.declaration + u"\r\n<r v=\"" + value + u"\"/>\r\n"));
    std::u16string path = Path("out.xml");
    ASSERT_TRUE(doc.SaveFile(path)) << Log(doc);
    std::string bytes = Read(path);
    std::string expected = Velum::Utf16ToUtf8(c.declaration) + "\r\n<r v=\"" + c.expected_tail + "\"/>\r\n";
    EXPECT_EQ(bytes, expected);
    // A case counts as lossy when its expected value starts with '?'; only then must a
    // conversion_loss record appear, and only lossless cases must read back to the same text.
    bool lossy = c.expected_tail[0] == '?';
    EXPECT_EQ(Log(doc).find("<conversion_loss") != std::string::npos, lossy) << Log(doc);
    XmlDocument back;
    ASSERT_TRUE(back.LoadFile(path)) << Log(back);
    if (!lossy) {
      EXPECT_EQ(back.GetText(), doc.GetText());
    }
  }
  // A declared UTF-16 text gets the mark it needs to be read back.
  XmlDocument doc;
  // Declaring UTF-16 without any mark would make the file unreadable as UTF-16, so SaveFile writes
  // FF FE and little-endian units; the first four bytes are FF FE '<' 00.
  ASSERT_TRUE(doc.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r v=\"\u4E2D\"/>"));
  ASSERT_TRUE(doc.SaveFile(Path("u16.xml")));
  EXPECT_EQ(Read(Path("u16.xml")).substr(0, 4), std::string("\xFF\xFE<\0", 4));
  XmlDocument back;
  ASSERT_TRUE(back.LoadFile(Path("u16.xml")));
  EXPECT_EQ(back.GetText(), doc.GetText());
}

TEST_F(XmlFiles, AFailedSaveReportsItAndKeepsTheOldFile) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(u"<r/>"));
  // Saving into a folder that does not exist fails and logs file_error.
  EXPECT_FALSE(doc.SaveFile(Path("no/such/folder/x.xml")));
  EXPECT_NE(Log(doc).find("<file_error"), std::string::npos) << Log(doc);
  // Replacing a file leaves no temporary file beside it.
  std::u16string path = Write("keep.xml", "<old/>");
  ASSERT_TRUE(doc.SaveFile(path));
  EXPECT_EQ(Read(path), "<r/>");
  // After replacing keep.xml the scratch folder must hold that single file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}), 1);
}

TEST(XmlEncodingNames, NamesMapToWindowsCodePagesWithoutRegardToCase) {
  struct Case {
    const char16_t* name;
    int code_page;
  };
  // The last row holds names that must not match and give 0: "utf8" without a hyphen, an empty
  // name, a trailing space, and "latin-1".
  const Case cases[] = {
      {u"utf-8", 65001},          {u"UTF-8", 65001},        {u"utf-16", 1200},       {u"UTF-16BE", 1201},
      {u"utf-7", 65000},          {u"gb2312", 936},          {u"GBK", 936},           {u"gb18030", 54936},
      {u"Big5", 950},             {u"Shift_JIS", 932},       {u"euc-kr", 51949},      {u"ks_c_5601-1987", 949},
      {u"ISO-8859-1", 28591},     {u"windows-1252", 1252},   {u"US-ASCII", 20127},    {u"KOI8-R", 20866},
      {u"utf8", 0},               {u"", 0},                  {u"utf-8 ", 0},          {u"latin-1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlEncodingCodePage(c.name), c.code_page) << Velum::Utf16ToUtf8(c.name);
  // Every name of the table is found again through its bucket, in either case.
  size_t count = 0;
  const XmlEncodingName* names = XmlEncodingNames(&count);
  // The table must hold exactly 365 names.
  EXPECT_EQ(count, 365u);
  // Upper-casing only ASCII letters mirrors the bucket rule, which sums lower-cased units modulo
  // 155: "UTF-8" gives 117+116+102+45+56 = 436, and 436 mod 155 = 126.
  for (size_t i = 0; i < count; ++i) {
    std::u16string name = Velum::Utf8ToUtf16(names[i].name), upper = name;
    for (char16_t& ch : upper)
      if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    EXPECT_EQ(XmlEncodingCodePage(name), names[i].code_page) << names[i].name;
    EXPECT_EQ(XmlEncodingCodePage(upper), names[i].code_page) << names[i].name;
  }
  // The bucket is the sum of the lower-cased units modulo 155.
  EXPECT_EQ(XmlEncodingBucket(u"UTF-8"), (u'u' + u't' + u'f' + u'-' + u'8') % 155u);
}

TEST(XmlCodePages, Utf8DecodingReplacesEachBrokenSequenceOnce) {
  struct Case {
    std::string bytes;
    std::u16string text;
    size_t lost;
  };
  // Each byte that cannot continue a valid sequence gives its own U+FFFD, so the overlong C0 AF
  // gives two, the encoded surrogate ED A0 80 three and F4 90 80 80 four, while a sequence cut
  // short before 'z' or the end of the text gives one.
  const Case cases[] = {
      {"plain ascii text that is longer than sixteen bytes", u"plain ascii text that is longer than sixteen bytes", 0},
      {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", u"\u00E9\u4E2D\U0001F600", 0},
      {"a\x80z", u"a\uFFFDz", 1},                  // a lone continuation byte
      {"a\xC0\xAFz", u"a\uFFFD\uFFFDz", 2},        // an overlong form
      {"a\xED\xA0\x80z", u"a\uFFFD\uFFFD\uFFFDz", 3},  // an encoded surrogate
      {"a\xF4\x90\x80\x80z", u"a\uFFFD\uFFFD\uFFFD\uFFFDz", 4},  // above U+10FFFF
      {"a\xE4\xB8z", u"a\uFFFDz", 1},              // a truncated sequence
      {"0123456789abcdef\xE4\xB8", u"0123456789abcdef\uFFFD", 1},
  };
  for (const Case& c : cases) {
    // lost starts at 99 so that a call which never writes it fails the check.
    size_t lost = 99;
    EXPECT_EQ(DecodeCodePage(c.bytes, kUtf8CodePage, &lost), c.text);
    EXPECT_EQ(lost, c.lost);
    std::u16string exact;
    // DecodeUtf8Exact must succeed exactly when nothing was replaced, and then give the same text.
    EXPECT_EQ(DecodeUtf8Exact(c.bytes, &exact), c.lost == 0);
    if (c.lost == 0) {
      EXPECT_EQ(exact, c.text);
    }
  }
  // Windows-1252 both ways, its undefined bytes included.
  EXPECT_EQ(DecodeCodePage("\x80\x81\xE9", kAnsiCodePage), u"\u20AC\u0081\u00E9");
  EXPECT_EQ(EncodeCodePage(u"\u20AC\u0081\u00E9", kAnsiCodePage), "\x80\x81\xE9");
}

}  // namespace
}  // namespace Orvane
