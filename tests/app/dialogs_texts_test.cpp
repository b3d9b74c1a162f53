// The interface texts of the language files: lookups by id, the current
// language, missing files and ids, files that change, and many threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/identity.h"
#include "dialogs_support.h"
#include "files/language_texts.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace DialogsTest {
namespace {

using Orvane::GetText;
using Orvane::kDialogSection;

// A UTF-16LE language file with its byte-order mark.
void WriteLanguage(const std::filesystem::path& folder, int language, const std::u16string& text) {
  // Each language lives in folder/language/<number>.lan, and the file is rewritten from scratch
  // each time.
  std::filesystem::create_directories(folder / "language");
  std::ofstream out(folder / "language" / (std::to_string(language) + ".lan"), std::ios::binary | std::ios::trunc);
  // The byte-order mark FF FE, followed by each character written low byte first.
  out.put(static_cast<char>(0xFF));
  out.put(static_cast<char>(0xFE));
  for (char16_t c : text) {
    out.put(static_cast<char>(c & 0xFF));
    out.put(static_cast<char>(c >> 8));
  }
}

class LanguageTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scratch folder becomes the program folder, so lookups read only the files these tests
    // write.
    folder_ = std::make_unique<ProgramFolder>(scratch_.str() + "/");
    Orvane::SetCurrentLanguage(1033);
  }
  void TearDown() override {
    folder_.reset();
    Orvane::SetCurrentLanguage(1033);
    // Clears the cached texts so the next test does not see this test's files.
    Orvane::ClearLanguageTextCache();
  }
  OrvaneTest::ScratchFolder scratch_;
  std::unique_ptr<ProgramFolder> folder_;
};

TEST_F(LanguageTexts, TextsByIdFromTheCurrentLanguage) {
  // The section [Other] reuses id 20 to show that lookups are per section. Id 26 exists but is
  // empty.
  WriteLanguage(scratch_.path(), 1033, u"[KB.DIALOG]\r\n20=OK\r\n25=Cancel\r\n26=\r\n[Other]\r\n20=Elsewhere\r\n");
  WriteLanguage(scratch_.path(), 2052, u"[KB.DIALOG]\r\n20=\u786E\u5B9A\r\n");
  EXPECT_EQ(GetText(kDialogSection, 20), u"OK");
  EXPECT_EQ(GetText(u"kb.dialog", 25), u"Cancel") << "section names ignore ASCII case";
  EXPECT_EQ(GetText(u"Other", 20), u"Elsewhere");
  EXPECT_EQ(GetText(kDialogSection, 26), u"") << "an empty value";
  EXPECT_EQ(GetText(kDialogSection, 27), u"") << "a missing id";
  EXPECT_EQ(GetText(u"Missing", 20), u"");

  Orvane::SetCurrentLanguage(2052);
  EXPECT_EQ(GetText(kDialogSection, 20), u"\u786E\u5B9A");
  // The 2052 file has no id 25, and nothing is taken from the 1033 file instead.
  EXPECT_EQ(GetText(kDialogSection, 25), u"") << "no fallback to another language";
  Orvane::SetCurrentLanguage(1046);
  EXPECT_EQ(GetText(kDialogSection, 20), u"") << "a language without a file";
  // An explicit language argument overrides the current language.
  EXPECT_EQ(GetText(kDialogSection, 20, 1033), u"OK");
}

TEST_F(LanguageTexts, AChangedOrRemovedFileIsReadAgain) {
  WriteLanguage(scratch_.path(), 1033, u"[KB.DIALOG]\r\n20=OK\r\n");
  EXPECT_EQ(GetText(kDialogSection, 20), u"OK");
  // A different size is a different file, whatever the clock's resolution.
  WriteLanguage(scratch_.path(), 1033, u"[KB.DIALOG]\r\n20=Okay\r\n");
  EXPECT_EQ(GetText(kDialogSection, 20), u"Okay");
  std::filesystem::remove(scratch_.path() / "language" / "1033.lan");
  EXPECT_EQ(GetText(kDialogSection, 20), u"");
  // A folder where the file should be gives empty texts.
  std::filesystem::create_directories(scratch_.path() / "language" / "1033.lan");
  EXPECT_EQ(GetText(kDialogSection, 20), u"") << "a folder in the file's place";
}

TEST_F(LanguageTexts, LongTextsAreCutAndManyThreadsReadTogether) {
  std::u16string long_text(300, u'x');
  WriteLanguage(scratch_.path(), 1033, u"[KB.DIALOG]\r\n1=" + long_text + u"\r\n2=Two\r\n");
  // A 300-character value comes back cut to 259 characters.
  EXPECT_EQ(GetText(kDialogSection, 1).size(), 259u);
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  // Four threads each read 200 times, and any wrong text is counted as a failure.
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (GetText(kDialogSection, 2) != u"Two") ++wrong;
      }
    });
  }
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ShippedLanguages, MessageBoxTextsExistInEveryLanguage) {
  ProgramFolder folder(ORVANE_PROGRAM_DIR "/");
  // Texts 20, 23 and 25 are the ones the message box buttons use, and each shipped language must
  // have all of them.
  for (int language : {1033, 2052, 1046}) {
    for (int id : {20, 23, 25}) {
      EXPECT_FALSE(GetText(kDialogSection, id, language).empty()) << language << " text " << id;
    }
  }
  EXPECT_EQ(GetText(kDialogSection, 25, 1033), u"Cancel");
}

}  // namespace
}  // namespace DialogsTest
