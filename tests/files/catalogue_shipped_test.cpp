// The shipped config.xml and T880 layout load whole: every model, mode, text,
// effect and key reaches its record and the windows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/device_catalogue.h"
#include "tests/files/catalogue_test_view.h"
#include "ui/text.h"

namespace Orvane {
namespace {

TEST(ShippedCatalogue, LoadsWithoutASkippedElement) {
  OrvaneTest::RecordingLayoutView view;
  OrvaneTest::RecordingFinder finder;
  OrvaneTest::RecordingDatabase database;
  DeviceCatalogue catalogue(Velum::Utf8ToUtf16(ORVANE_SOURCE_DIR "/assets/"), view, finder, database);
  catalogue.ReadCatalogue();

  ASSERT_EQ(catalogue.Models().size(), 1u);
  EXPECT_EQ(catalogue.Models()[0].name, u"Brindle T880-RGB");
  EXPECT_EQ(catalogue.Models()[0].device_type, 201);
  EXPECT_EQ(catalogue.Models()[0].layout_name, u"T880");
  ASSERT_EQ(catalogue.Modes().size(), 2u);
  EXPECT_EQ(catalogue.Modes()[0].mode, 0);
  EXPECT_EQ(catalogue.Modes()[0].vendor_id, 0x1209u);
  EXPECT_EQ(catalogue.Modes()[0].product_id, 0x0880u);
  EXPECT_EQ(catalogue.Modes()[0].interface_pattern, u"VID_1209&PID_0880&MI_02");
  EXPECT_EQ(catalogue.Modes()[1].mode, 1);
  EXPECT_EQ(catalogue.Modes()[1].product_id, 0x0881u);
  EXPECT_EQ(catalogue.Modes()[1].interface_pattern, u"VID_1209&PID_0881&MI_02");
  for (const ModelModeEntry& mode : catalogue.Modes()) {
    EXPECT_FALSE(mode.product_name.empty());
    EXPECT_FALSE(mode.description.empty());
  }
  EXPECT_EQ(finder.entries.size(), 2u);
  const ApplicationTexts& texts = catalogue.Texts();
  EXPECT_EQ(texts.name, u"Orvane");
  EXPECT_EQ(texts.version, u"1.0.1");
  EXPECT_FALSE(texts.website.empty());
  EXPECT_FALSE(texts.store.empty());
  EXPECT_EQ(texts.update.back(), u'/');  // the version file's name is appended to it
  EXPECT_FALSE(texts.copyright.empty());
  EXPECT_EQ(database.calls, std::vector<std::u16string>{u"Open Brindle T880-RGB"});

  const LayoutModel& layout = catalogue.Layout();
  EXPECT_EQ(layout.change_mask, 0x47u);
  EXPECT_FALSE(layout.firmware_version.empty());
  EXPECT_FALSE(layout.firmware_file.empty());
  EXPECT_EQ(layout.firmware_url.back(), u'/');
  EXPECT_TRUE(layout.rgb_keyboard);
  EXPECT_GE(layout.default_brightness, 1);
  EXPECT_LE(layout.default_brightness, layout.brightness_max);
  EXPECT_GE(layout.default_speed, 1);
  EXPECT_LE(layout.default_speed, layout.speed_max);

  // At least twelve effects, with every control bit among them, and the default among them.
  ASSERT_GE(layout.effects.size(), 12u);
  int all_bits = 0;
  bool default_listed = false;
  std::set<int> modes;
  for (const LightEffectEntry& effect : layout.effects) {
    EXPECT_GT(Velum::ParseDecimal(effect.name), 0);
    EXPECT_NE(effect.attribute, 0);
    all_bits |= effect.attribute;
    default_listed = default_listed || effect.mode == layout.default_mode;
    EXPECT_TRUE(modes.insert(effect.mode).second) << "mode " << effect.mode << " twice";
  }
  EXPECT_EQ(all_bits, 0x1FFF);
  EXPECT_TRUE(default_listed);
  EXPECT_TRUE(modes.count(4) && modes.count(9));  // the two modes family B sends differently

  // 104 keys, each with its own code, cell, index and rectangle, on all three views.
  for (KeyboardViewSlot slot : {KeyboardViewSlot::CustomKey, KeyboardViewSlot::Light, KeyboardViewSlot::Config}) {
    EXPECT_EQ(view.KeysOf(slot).size(), 104u);
  }
  const auto keys = view.KeysOf(KeyboardViewSlot::Light);
  EXPECT_EQ(layout.key_index_map.size(), 104u);
  EXPECT_EQ(layout.light_index_map, layout.key_index_map);
  int in_grid = 0;
  for (int r = 0; r < kKeyGridRows; ++r) {
    for (int c = 0; c < kKeyGridColumns; ++c) {
      if (layout.key_grid[r][c] == kNoKey) continue;
      ++in_grid;
      EXPECT_LT(r, layout.row_count);
      EXPECT_LT(c, layout.col_count);
    }
  }
  EXPECT_EQ(in_grid, 104);
  std::set<int> indexes;
  for (const auto& [code, index] : layout.key_index_map) {
    EXPECT_TRUE(indexes.insert(index).second);
    EXPECT_LT(index, 110);  // within what the custom colour and stream reports announce
  }
  ASSERT_EQ(view.sizes.size(), 3u);
  const auto [width, height] = view.sizes[0];
  EXPECT_EQ(width, 900);
  EXPECT_EQ(height, 300);
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(Velum::Utf16ToUtf8(keys[i].label));
    EXPECT_FALSE(keys[i].name.empty());
    EXPECT_FALSE(keys[i].label.empty());
    const Velum::CRect& rect = keys[i].rect;
    EXPECT_GE(rect.Width(), 30);
    EXPECT_GE(rect.Height(), 30);
    EXPECT_GE(rect.left, 0);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.right, width);
    EXPECT_LE(rect.bottom, height);
    for (size_t j = i + 1; j < keys.size(); ++j) {
      const Velum::CRect& other = keys[j].rect;
      const bool apart = rect.right <= other.left || other.right <= rect.left || rect.bottom <= other.top ||
                         other.bottom <= rect.top;
      EXPECT_TRUE(apart) << "overlaps " << Velum::Utf16ToUtf8(keys[j].label);
    }
  }
  // The keys that the pages name by code are there.
  for (int code : {4, 29, 30, 39, 40, 41, 44, 58, 69, 83, 99, 101, 175, 224, 231 - 1}) {
    EXPECT_EQ(layout.key_index_map.count(code), 1u) << "code " << code;
  }
  EXPECT_EQ(layout.key_index_map.count(231), 0u);  // the Fn key takes the right GUI key's place
}

}  // namespace
}  // namespace Orvane
