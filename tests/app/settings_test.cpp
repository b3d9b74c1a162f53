/*
 * Tests the settings functions, first over files in a scratch config folder and then over
 * FakeSettingsStore where a test installs one. Reading a setting creates the application's key,
 * named by the device name; a write to a missing key fails. FixLanguage stores a first-run
 * language and later runs ignore the system's. TearDown puts back the file-backed store with
 * SetSettingsStore(nullptr) so the next test starts from it.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/identity.h"
#include "platform/settings_store.h"
#include "support/scratch_folder.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// A store whose keys can be made to refuse opening, as a key without rights does.
class FakeSettingsStore : public SettingsStore {
 public:
  // Starts as kNotFound so the first read must Create the key; a successful Create turns it to
  // kOpened, as a real key would exist afterwards.
  OpenStatus open_status = OpenStatus::kNotFound;
  bool create_succeeds = true;
  std::map<std::u16string, std::u16string> values;
  // These counters let tests show that a key that cannot be opened is never created or written.
  int creates = 0, writes = 0;

  // The key path is ignored: every key shares one status and one value map.
  OpenStatus Open(const std::u16string&) override { return open_status; }
  bool Create(const std::u16string&) override {
    ++creates;
    if (create_succeeds) open_status = OpenStatus::kOpened;
    return create_succeeds;
  }
  std::optional<std::u16string> Read(const std::u16string&, const std::u16string& name) override {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool Write(const std::u16string&, const std::u16string& name, const std::u16string& value) override {
    ++writes;
    values[name] = value;
    return true;
  }
};

class SettingsTest : public testing::Test {
 protected:
  // The device name picks the key's folder, and tests change it, so it is reset before each one.
  void SetUp() override { Velum::Manager::SetDeviceName(u"Orvane"); }
  void TearDown() override { SetSettingsStore(nullptr); }
  OrvaneTest::ScratchUserFolders folders_;
};

TEST_F(SettingsTest, ReadCreatesTheMissingKeyAndWriteNeverDoes) {
  std::filesystem::path file = folders_.config() / "Orvane" / "settings";
  // A write before any read finds no key, fails and creates no file.
  EXPECT_FALSE(WriteSetting(u"exit_mode", u"2"));
  EXPECT_FALSE(std::filesystem::exists(file));

  // A missing value reads as 0, and this read creates the key file.
  EXPECT_EQ(ReadSetting(u"exit_mode"), 0);
  EXPECT_TRUE(std::filesystem::exists(file));

  EXPECT_TRUE(WriteSetting(u"exit_mode", u"2"));
  EXPECT_EQ(ReadSetting(u"exit_mode"), 2);
  EXPECT_TRUE(WriteSetting(u"exit_mode", u"1"));
  EXPECT_EQ(ReadSetting(u"exit_mode"), 1);
}

TEST_F(SettingsTest, ValuesReadAsDecimalNumbers) {
  // WriteSetting only succeeds once the key exists.
  ReadSetting(u"x");  // creates the key
  const struct {
    const char16_t* text;
    int value;
  } cases[] = {{u"17", 17}, {u"-3", -3}, {u"12abc", 12}, {u"abc", 0}, {u"", 0}, {u"99999999999", INT_MAX}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSetting(u"v", c.text));
    EXPECT_EQ(ReadSetting(u"v"), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  EXPECT_EQ(ReadSetting(u"never_written"), 0);
}

TEST_F(SettingsTest, EachApplicationNameHasItsOwnKey) {
  ReadSetting(u"LCID");
  WriteLanguageSetting(2052);
  Velum::Manager::SetDeviceName(u"Other Brand");
  // A different name gets its own key folder, where the language is still unset and reads 0.
  EXPECT_EQ(ReadLanguageSetting(), 0);
  EXPECT_TRUE(std::filesystem::exists(folders_.config() / "Other Brand" / "settings"));
  // A config.xml may name no application: its settings are still kept.
  Velum::Manager::SetDeviceName(u"");
  EXPECT_EQ(ReadLanguageSetting(), 0);
  WriteLanguageSetting(1046);
  EXPECT_EQ(ReadLanguageSetting(), 1046);
  // With an empty name the settings file sits straight under the config folder.
  EXPECT_TRUE(std::filesystem::exists(folders_.config() / "settings"));
  Velum::Manager::SetDeviceName(u"Orvane");
  // Back on the first name, the 2052 written earlier is still there.
  EXPECT_EQ(ReadLanguageSetting(), 2052);
}

TEST_F(SettingsTest, FirstRunStoresEnglishOrChineseAndKeepsTheSystemLanguage) {
  const struct {
    int system_language, current, stored;
  } cases[] = {{1031, 1031, 2052}, {1033, 1033, 1033}, {2052, 2052, 2052}, {1046, 1046, 2052}};
  for (const auto& c : cases) {
    FakeSettingsStore store;
    SetSettingsStore(&store);
    EXPECT_EQ(FixLanguage(c.system_language), c.current);
    EXPECT_EQ(GetCurrentLanguage(), c.current);
    EXPECT_EQ(store.values[u"LCID"], Velum::ToU16(c.stored));
    // The next run uses what was stored, whatever the system says.
    EXPECT_EQ(FixLanguage(1036), c.stored);
  }
}

TEST_F(SettingsTest, AKeyThatCannotBeOpenedGivesEnglishAndStoresNothing) {
  for (auto status : {SettingsStore::OpenStatus::kDenied, SettingsStore::OpenStatus::kFailed}) {
    FakeSettingsStore store;
    store.open_status = status;
    SetSettingsStore(&store);
    // A denied or failed key gives 1033 without creating or writing anything; reads then give 0
    // and writes fail.
    EXPECT_EQ(FixLanguage(1031), 1033);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.creates, 0);
    EXPECT_EQ(ReadSetting(u"exit_mode"), 0);
    EXPECT_FALSE(WriteSetting(u"exit_mode", u"1"));
  }
  // A key that is not found and cannot be created still gives 1033 and writes nothing.
  FakeSettingsStore uncreatable;
  uncreatable.create_succeeds = false;
  SetSettingsStore(&uncreatable);
  EXPECT_EQ(ReadLanguageSetting(), 1033);
  EXPECT_EQ(uncreatable.writes, 0);
}

}  // namespace
}  // namespace Orvane
