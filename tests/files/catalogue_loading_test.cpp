// Reading config.xml and layout files: records, what reaches the windows, and
// the rules for order, numbers, missing parts and broken files.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/config_layout_database.h"
#include "files/device_catalogue.h"
#include "files/layout_loader.h"
#include "tests/files/catalogue_test_view.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

using OrvaneTest::RecordingDatabase;
using OrvaneTest::RecordingFinder;
using OrvaneTest::RecordingLayoutView;

// The path points into the source tree's catalogue test data and is converted to UTF-16, the form
// DeviceCatalogue takes.
std::u16string Fixture(const char* folder) {
  return Velum::Utf8ToUtf16(std::string(ORVANE_SOURCE_DIR "/tests/files/data/catalogue/") + folder);
}

// A cell counts when it holds anything but kNoKey; the bool adds 0 or 1.
int KeysInGrid(const KeyGrid& grid) {
  int count = 0;
  for (const auto& row : grid) {
    for (uint8_t cell : row) count += cell != kNoKey;
  }
  return count;
}

class Catalogue : public ::testing::Test {
 protected:
  // view, finder and database are declared before catalogue, so they are constructed before it is
  // given references to them.
  explicit Catalogue(const char* folder = "basic/") : catalogue(Fixture(folder), view, finder, database) {}

  RecordingLayoutView view;
  RecordingFinder finder;
  RecordingDatabase database;
  DeviceCatalogue catalogue;
};

TEST_F(Catalogue, ReadsModelsModesAndTextsAndRegistersEveryMode) {
  catalogue.ReadCatalogue();

  // Each model is also registered with the view in file order, with both ids 0 and not listed.
  ASSERT_EQ(catalogue.Models().size(), 4u);
  EXPECT_EQ(catalogue.Models()[0].name, u"Alpha");
  EXPECT_EQ(catalogue.Models()[0].device_type, 201);
  EXPECT_EQ(catalogue.Models()[0].layout_name, u"ALPHA");
  ASSERT_EQ(view.devices.size(), 4u);
  // Device types in file order; the second model, 150, is the one whose layout a later test loads.
  const int32_t types[] = {201, 150, 202, 203};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(view.devices[i].name, catalogue.Models()[i].name);
    EXPECT_EQ(view.devices[i].first_id, 0);
    EXPECT_EQ(view.devices[i].second_id, 0);
    EXPECT_EQ(view.devices[i].device_type, types[i]);
    EXPECT_FALSE(view.devices[i].listed);
  }

  const auto& modes = catalogue.Modes();
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(modes[0].product_name, u"Alpha Board");
  EXPECT_EQ(modes[0].device_type, 201);
  EXPECT_EQ(modes[0].layout_name, u"ALPHA");
  EXPECT_EQ(modes[0].mode, 0);
  EXPECT_EQ(modes[0].vendor_id, 0x1209u);  // hexadecimal without "0x"
  EXPECT_EQ(modes[0].product_id, 0x0880u);  // and with it
  EXPECT_EQ(modes[0].description, u"cable");
  EXPECT_EQ(modes[0].interface_pattern, u"VID_1209&PID_0880");
  EXPECT_EQ(modes[0].present, 0u);
  // The second mode has no product id either, so it reads 0, as the next lines check.
  EXPECT_EQ(modes[1].mode, 0);  // "two" is no number
  EXPECT_EQ(modes[1].vendor_id, 0x1209u);
  EXPECT_EQ(modes[1].product_id, 0u);
  EXPECT_EQ(modes[2].device_type, 203);
  EXPECT_EQ(modes[2].mode, 2);
  EXPECT_EQ(modes[2].vendor_id, 0xABCDu);

  // The finder gets one entry per mode, carrying the same ids, name, model type and pattern.
  ASSERT_EQ(finder.entries.size(), 3u);
  EXPECT_EQ(finder.entries[0].vendor_id, 0x1209);
  EXPECT_EQ(finder.entries[0].product_id, 0x0880);
  EXPECT_EQ(finder.entries[0].product_name, u"Alpha Board");
  EXPECT_EQ(finder.entries[0].model, 201);
  EXPECT_EQ(finder.entries[0].mode, 0);
  EXPECT_EQ(finder.entries[0].interface_pattern, u"VID_1209&PID_0880");
  EXPECT_EQ(finder.entries[2].model, 203);

  const ApplicationTexts& texts = catalogue.Texts();
  EXPECT_EQ(texts.name, u"Fixture");
  EXPECT_EQ(texts.version, u"2.0");
  EXPECT_EQ(texts.website, u"https://www.example.com/");
  EXPECT_EQ(texts.store, u"https://store.example.com/");
  EXPECT_EQ(texts.update, u"https://update.example.com/");
  EXPECT_EQ(texts.copyright, u"(C) Fixture");

  // Then the layout of model 201, in file order, on the views its menu selects.
  const std::vector<std::u16string> expected = {
      u"AddDevice Alpha", u"AddDevice Beta", u"AddDevice Gamma", u"AddDevice Delta", u"Version Ver: 2.0",
      u"Copyright (C) Fixture", u"Tab 1 on", u"Tab 2 on", u"Tab 3 off", u"Firmware off", u"Clear custom",
      u"Clear config", u"Rect custom", u"Image custom keyboard\\alpha.png", u"Size custom", u"Rect config",
      u"Image config keyboard\\alpha.png", u"Size config"};
  // After the catalogue, the first model's layout (201) is loaded: tabs and firmware are set, then
  // each view is cleared and given its rectangle, image and size.
  EXPECT_EQ(view.calls, expected);
  EXPECT_EQ(catalogue.CurrentDeviceType(), 201);
  // Only the first model's database is opened, by its name.
  EXPECT_EQ(database.calls, std::vector<std::u16string>{u"Open Alpha"});
  EXPECT_EQ(database.device_type, 201);
}

TEST_F(Catalogue, LayoutValuesGridAndKeys) {
  catalogue.ReadCatalogue();
  const LayoutModel& layout = catalogue.Layout();
  EXPECT_EQ(layout.change_mask, 0x43u);
  EXPECT_EQ(layout.sleep_time, 30);
  EXPECT_EQ(layout.firmware_version, u"1.2");
  EXPECT_EQ(layout.firmware_file, u"");  // so the firmware button is hidden
  EXPECT_EQ(layout.firmware_url, u"https://fw.example.com/alpha/");
  EXPECT_TRUE(layout.rgb_keyboard);
  EXPECT_EQ(layout.default_mode, 2);
  EXPECT_EQ(layout.default_brightness, 3);
  EXPECT_EQ(layout.default_speed, 0);
  EXPECT_EQ(layout.brightness_max, 5);
  EXPECT_EQ(layout.speed_max, 6);
  ASSERT_EQ(layout.effects.size(), 2u);
  EXPECT_EQ(layout.effects[0].name, u"401");
  EXPECT_EQ(layout.effects[0].mode, 1);
  EXPECT_EQ(layout.effects[0].attribute, 3);
  EXPECT_EQ(layout.effects[1].attribute, 0);  // decimal only: "0x20" reads 0

  EXPECT_EQ(layout.row_count, 4);
  EXPECT_EQ(layout.col_count, 18);
  // Grid codes are hexadecimal with or without "0x": "1E" reads 30 and "0x2C" reads 44.
  EXPECT_EQ(layout.key_grid[3][7], 30);    // "3#7", code "1E"
  EXPECT_EQ(layout.key_grid[3][17], 0x2C);  // "3#17", code "0x2C"
  EXPECT_EQ(layout.key_grid[1][0], 30);
  // Three cells remain, [3][7], [3][17] and [1][0]; row 9 is past the 8 rows and column 32 past
  // the 32 columns, the same bounds ParseRowCol keeps below.
  EXPECT_EQ(KeysInGrid(layout.key_grid), 3);  // "9#1" and "0#32" lie outside the grid
  // Four entries for five keys, because code 30 appears twice and its later index, 9, wins.
  const KeyIndexMap expected = {{30, 9}, {44, 6}, {175, 7}, {224, 8}};  // a repeated code: the last one counts
  EXPECT_EQ(layout.key_index_map, expected);
  EXPECT_EQ(layout.light_index_map, expected);  // from key_index; light_index is not used

  // This layout gives the light view no keys, while the custom-key and config views get them all.
  EXPECT_TRUE(view.KeysOf(KeyboardViewSlot::Light).empty());
  const auto keys = view.KeysOf(KeyboardViewSlot::CustomKey);
  ASSERT_EQ(keys.size(), 5u);  // every key reaches the view, also those outside the grid
  EXPECT_EQ(view.KeysOf(KeyboardViewSlot::Config).size(), 5u);
  EXPECT_EQ(keys[0].name, u"1");
  EXPECT_EQ(keys[0].label, u"One");
  EXPECT_EQ(keys[0].code, 30u);
  // Key rectangles read x#y#width#height, so a key at 10,20 of size 30x40 ends at 40,60.
  EXPECT_EQ(keys[0].rect, Velum::CRect(10, 20, 40, 60));
  EXPECT_EQ(keys[0].image, u"");  // added without its icon
  EXPECT_EQ(keys[2].code, 175u);
  EXPECT_EQ(keys[2].rect, Velum::CRect(5, 5, 5, 5));
  EXPECT_EQ(keys[3].rect, Velum::CRect());
  ASSERT_EQ(view.rects.size(), 2u);
  // The view's origin is 10,20 and its size 300x100, so it ends at 310,120.
  EXPECT_EQ(view.rects[0], Velum::CRect(10, 20, 310, 120));
  EXPECT_EQ(view.sizes[0], (std::pair<int32_t, int32_t>(300, 100)));
}

TEST_F(Catalogue, ALayoutWithoutMenuFirmwareOrKeyboardKeepsWhatItDoesNotName) {
  catalogue.ReadCatalogue();
  // Only the calls of this one load are recorded.
  view.Clear();
  ASSERT_TRUE(catalogue.LoadLayout(150));

  const LayoutModel& layout = catalogue.Layout();
  EXPECT_EQ(layout.change_mask, 0x43u);        // no menu: mask and tabs unchanged
  EXPECT_EQ(layout.firmware_url, u"");         // emptied at every load
  EXPECT_EQ(layout.firmware_version, u"1.2");  // kept
  EXPECT_FALSE(layout.rgb_keyboard);
  ASSERT_EQ(layout.effects.size(), 1u);
  EXPECT_EQ(layout.effects[0].attribute, 512);
  EXPECT_EQ(layout.brightness_max, 3);
  // The key tables start afresh although the file has no Keyboard element.
  EXPECT_TRUE(layout.key_index_map.empty());
  EXPECT_TRUE(layout.light_index_map.empty());
  EXPECT_EQ(layout.row_count, 0);
  EXPECT_EQ(layout.col_count, 0);
  EXPECT_EQ(KeysInGrid(layout.key_grid), 0);
  // Just the two clears reach the view: without a menu there are no tab or firmware calls, and
  // without a keyboard there are no rectangles or keys.
  EXPECT_EQ(view.calls, (std::vector<std::u16string>{u"Clear custom", u"Clear config"}));
  // Switching models closes the previous database before opening Beta's.
  EXPECT_EQ(database.calls, (std::vector<std::u16string>{u"Open Alpha", u"Close", u"Open Beta"}));
  EXPECT_EQ(database.device_type, 150);
  EXPECT_EQ(catalogue.CurrentDeviceType(), 150);
}

TEST_F(Catalogue, AWrongRootOrAnIllFormedLayoutChangesNothingButTheFirmwareAddress) {
  catalogue.ReadCatalogue();
  // This is a copy, because Layout returns a reference that the failed loads write into.
  const LayoutModel before = catalogue.Layout();
  // Types 202 and 203 are the fixture's two broken layouts, one of each kind the test's name
  // gives.
  for (int32_t type : {202, 203}) {
    SCOPED_TRACE(type);
    view.Clear();
    EXPECT_FALSE(catalogue.LoadLayout(type));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(view.keys.empty());
    const LayoutModel& after = catalogue.Layout();
    EXPECT_EQ(after.firmware_url, u"");
    EXPECT_EQ(after.firmware_version, before.firmware_version);
    EXPECT_EQ(after.change_mask, before.change_mask);
    EXPECT_EQ(after.key_index_map, before.key_index_map);
    EXPECT_EQ(after.key_grid, before.key_grid);
    EXPECT_EQ(after.effects.size(), before.effects.size());
    EXPECT_EQ(database.device_type, type);  // the database is opened all the same
  }
  // Delta is model 203, the last one loaded.
  EXPECT_EQ(database.calls.back(), u"Open Delta");
}

TEST_F(Catalogue, ADeviceTypeWithoutAModelOpensTheDatabaseUnderAnEmptyName) {
  catalogue.ReadCatalogue();
  view.Clear();
  // No model has type 999, yet the database opens under an empty name and 999 becomes the current
  // type.
  EXPECT_FALSE(catalogue.LoadLayout(999));
  EXPECT_EQ(database.calls.back(), u"Open ");
  EXPECT_EQ(database.device_type, 999);
  EXPECT_EQ(catalogue.CurrentDeviceType(), 999);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(Catalogue, AMissingCatalogueLeavesTheListsEmpty) {
  // A folder without the catalogue file makes the read fail and leaves every list empty.
  DeviceCatalogue missing(Fixture("basic/layouts/"), view, finder, database);
  view.Clear();
  EXPECT_FALSE(missing.ReadCatalogueFile());
  EXPECT_TRUE(missing.Models().empty());
  EXPECT_TRUE(missing.Modes().empty());
  EXPECT_TRUE(missing.Texts().version.empty());
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(Catalogue, ReadingAgainReplacesTheListsAndRescansMarkTheModes) {
  catalogue.ReadCatalogue();
  // A second read gives the same counts, so the lists are replaced, not appended.
  catalogue.ReadCatalogue();
  EXPECT_EQ(catalogue.Models().size(), 4u);
  EXPECT_EQ(catalogue.Modes().size(), 3u);
  // The flags go in mode order, and true marks a mode present. With {true}, the first mode becomes
  // 1 and the third falls back to 0, so modes beyond the flags are reset.
  catalogue.MarkConnected({false, true, true});
  EXPECT_EQ(catalogue.Modes()[0].present, 0u);
  EXPECT_EQ(catalogue.Modes()[1].present, 1u);
  catalogue.MarkConnected({true});
  EXPECT_EQ(catalogue.Modes()[0].present, 1u);
  EXPECT_EQ(catalogue.Modes()[2].present, 0u);
}

class SoftwareFirst : public Catalogue {
 protected:
  SoftwareFirst() : Catalogue("software_first/") {}
};

TEST_F(SoftwareFirst, ASoftwareElementBeforeTheCatalogueIsNotRead) {
  ASSERT_TRUE(catalogue.ReadCatalogueFile());
  // Only the catalogue's single model and mode are read, and the texts stay empty.
  EXPECT_EQ(catalogue.Models().size(), 1u);
  EXPECT_EQ(catalogue.Modes().size(), 1u);
  EXPECT_TRUE(catalogue.Texts().version.empty());
  EXPECT_TRUE(catalogue.Texts().copyright.empty());
  EXPECT_EQ(view.calls, std::vector<std::u16string>{u"AddDevice Alpha"});
}

class Overflow : public Catalogue {
 protected:
  Overflow() : Catalogue("overflow/") {}
};

// No rectangle that reaches a keyboard view is negative or wrapped around.
void ExpectSane(const Velum::CRect& rect) {
  EXPECT_GE(rect.left, 0);
  EXPECT_GE(rect.top, 0);
  EXPECT_GE(rect.right, rect.left);
  EXPECT_GE(rect.bottom, rect.top);
  // Origin and extent are each clamped to kMaxLayoutCoordinate, so their sum reaches at most twice
  // that bound.
  EXPECT_LE(rect.right, 2 * kMaxLayoutCoordinate);
  EXPECT_LE(rect.bottom, 2 * kMaxLayoutCoordinate);
}

TEST_F(Overflow, NumbersBeyondTheirFieldsAreClampedBeforeAnySum) {
  catalogue.ReadCatalogue();
  // The keyboard view: xpos 2147483647 with width 1, a negative ypos, a height of 2^32.
  ASSERT_EQ(view.rects.size(), 3u);  // custom key, light and config views
  for (const Velum::CRect& rect : view.rects) ExpectSane(rect);
  // An x of 2147483647 clamps to the bound and width 1 adds one. A negative y clamps to 0, and a
  // height of 2^32 clamps to the bound, so bottom equals the bound.
  EXPECT_EQ(view.rects[0], Velum::CRect(kMaxLayoutCoordinate, 0, kMaxLayoutCoordinate + 1, kMaxLayoutCoordinate));
  EXPECT_EQ(view.sizes[0], (std::pair<int32_t, int32_t>(1, kMaxLayoutCoordinate)));

  const auto keys = view.KeysOf(KeyboardViewSlot::CustomKey);
  ASSERT_EQ(keys.size(), 3u);
  for (const OrvaneTest::RecordedKey& key : keys) ExpectSane(key.rect);
  EXPECT_EQ(keys[0].rect, Velum::CRect(kMaxLayoutCoordinate, 0, kMaxLayoutCoordinate + 1, 0));
  // Key 1's fields clamp or fail to read, giving an empty rectangle at the origin.
  EXPECT_EQ(keys[1].rect, Velum::CRect(0, 0, 0, 0));
  // Key 2 starts at the bound and has width and height equal to the bound, so it reaches exactly
  // the 2 × limit that ExpectSane allows.
  EXPECT_EQ(keys[2].rect, Velum::CRect(100, kMaxLayoutCoordinate, 100 + kMaxLayoutCoordinate, 2 * kMaxLayoutCoordinate));

  // Counts stay inside the 8 x 32 grid; codes and indexes saturate, they do not wrap.
  const LayoutModel& layout = catalogue.Layout();
  // The row count clamps to the grid's eight rows.
  EXPECT_EQ(layout.row_count, kKeyGridRows);
  EXPECT_EQ(layout.col_count, 0);
  // A too-negative index saturates at INT32_MIN, and a too-large code and index both saturate at
  // INT32_MAX.
  const KeyIndexMap expected = {{30, INT32_MIN}, {44, 3}, {INT32_MAX, INT32_MAX}};
  EXPECT_EQ(layout.key_index_map, expected);

  // A device type of eleven digits saturates as well.
  EXPECT_EQ(catalogue.Models().back().device_type, INT32_MAX);
}

TEST_F(Overflow, ALayoutNameThatIsNoPlainFileNameLoadsNothing) {
  catalogue.ReadCatalogue();
  view.Clear();
  // "../../basic/layouts/ALPHA" names a file that exists.
  EXPECT_FALSE(catalogue.LoadLayout(203));
  EXPECT_TRUE(view.calls.empty());
  EXPECT_TRUE(view.keys.empty());
  // "Up" is model 203's name.
  EXPECT_EQ(database.calls.back(), u"Open Up");  // the model's database opens all the same
  EXPECT_EQ(catalogue.CurrentDeviceType(), 203);
  // Type 202 loads from this same fixture, so the refusal of 203 comes from its name, not from the
  // loader.
  EXPECT_TRUE(catalogue.LoadLayout(202));

  const struct {
    const char16_t* name;
    bool accepted;
  } names[] = {{u"T880", true},   {u"T880-RGB v2", true}, {u"", false},         {u"..", false},
               {u"a..b", false},  {u"sub/T880", false},   {u"sub\\T880", false}, {u"/dev/zero", false},
               {u"T\n880", false}, {u"T880.", true}};
  for (const auto& c : names) {
    SCOPED_TRACE(Velum::Utf16ToUtf8(c.name));
    EXPECT_EQ(IsLayoutFileName(c.name), c.accepted);
  }
}

TEST(LayoutValues, RowColAndRect) {
  struct RowCol {
    const char16_t* text;
    bool ok;
    int row;
    int column;
  };
  // Rows 0–7 and columns 0–31 are accepted. Anything out of range, a missing column, or trailing
  // characters is refused.
  const RowCol row_cols[] = {
      {u"3#7", true, 3, 7},  {u"3#17", true, 3, 17}, {u"0#0", true, 0, 0},  {u"7#31", true, 7, 31},
      {u"8#1", false, 0, 0}, {u"2#32", false, 0, 0}, {u"x#1", false, 0, 0}, {u"3#", false, 0, 0},
      {u"", false, 0, 0},    {u"3#1x", false, 0, 0},
  };
  for (const RowCol& c : row_cols) {
    SCOPED_TRACE(Velum::Utf16ToUtf8(c.text));
    // Both values start at -1, so a parse that reports success must have written both.
    int row = -1;
    int column = -1;
    EXPECT_EQ(ParseRowCol(c.text, row, column), c.ok);
    if (c.ok) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(column, c.column);
    }
  }
  EXPECT_EQ(ParseKeyRect(u"10#20#30#40"), Velum::CRect(10, 20, 40, 60));
  // With only two fields, width and height read 0, which gives an empty rectangle at 10,20. A
  // field that is no number also reads 0, as the third case shows.
  EXPECT_EQ(ParseKeyRect(u"10#20"), Velum::CRect(10, 20, 10, 20));
  EXPECT_EQ(ParseKeyRect(u"a#5#b#5"), Velum::CRect(0, 5, 0, 10));
  EXPECT_EQ(ParseKeyRect(u""), Velum::CRect());
  EXPECT_EQ(ParseKeyRect(u"2147483647#0#1"), Velum::CRect(kMaxLayoutCoordinate, 0, kMaxLayoutCoordinate + 1, 0));
  // Each negative field clamps to 0, so the result is the empty rectangle at the origin.
  EXPECT_EQ(ParseKeyRect(u"-1#-2#-3#-4"), Velum::CRect());
}

TEST(CatalogueDatabase, LoadingALayoutOpensThatModelsDatabase) {
  OrvaneTest::ScratchUserFolders folders;
  RecordingLayoutView view;
  RecordingFinder finder;
  // The real ConfigLayoutDatabase runs inside scratch user folders, so the ConfigDatabase
  // singleton itself can be checked.
  ConfigLayoutDatabase database;
  DeviceCatalogue catalogue(Fixture("basic/"), view, finder, database);
  catalogue.ReadCatalogue();
  EXPECT_TRUE(ConfigDatabase::Instance().IsOpened());
  EXPECT_NE(ConfigDatabase::Instance().Path().find("Alpha"), std::string::npos);
  EXPECT_EQ(ConfigDatabase::Instance().GetDeviceType(), 201);
  catalogue.LoadLayout(150);
  EXPECT_NE(ConfigDatabase::Instance().Path().find("Beta"), std::string::npos);
  EXPECT_EQ(ConfigDatabase::Instance().GetDeviceType(), 150);
  // The singleton is closed so that later tests do not find it still open.
  ConfigDatabase::Instance().Close();
}

}  // namespace
}  // namespace Orvane
