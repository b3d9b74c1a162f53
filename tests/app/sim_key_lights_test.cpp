// The simulated keyboard window's pure parts: the colour of each key for a
// decoded firmware state, and the log line for what the virtual device saw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pages/light_effect.h"
#include "app/sim_key_lights.h"
#include "app/sim_output_text.h"
#include "app/folders.h"
#include "files/language_texts.h"
#include "ui/text.h"

namespace Orvane {
namespace {

using Kind = SimTransition::Kind;

// Three keys in a row, LEDs 0..2, and the T880's effects that matter here.
class SimKeyLights : public testing::Test {
 protected:
  SimKeyLights() {
    layout.brightness_max = 5;
    layout.speed_max = 5;
    layout.effects = {{u"401", 1, 7}, {u"402", 2, 99}, {u"404", 4, 49}, {u"405", 5, 131}, {u"410", 10, 35},
                      {u"411", 11, 305}};
    keys = {{4, 0, 0.0, 0.5}, {5, 1, 0.5, 0.5}, {6, 2, 1.0, 0.5}};
  }
  std::vector<uint32_t> Colours(SimLightSource source, int64_t now = 0) {
    SimLightInputs inputs;
    inputs.source = source;
    inputs.now_ms = now;
    inputs.pressed_at = pressed;
    return SimKeyColours(state, layout, keys, inputs);
  }
  void Effect(int mode, int brightness, int speed = 3) {
    state.lighting.mode = mode;
    state.lighting.brightness = brightness;
    state.lighting.speed = speed;
    state.lighting_commands = 1;
  }

  LayoutModel layout;
  std::vector<SimKeyPlace> keys;
  SimFirmwareState state;
  std::map<uint32_t, int64_t> pressed;
};

TEST_F(SimKeyLights, StaticShowsItsColourScaledByBrightness) {
  Effect(4, 5);
  state.lighting.colour = NamedColour::kBlue;
  EXPECT_EQ(Colours(SimLightSource::kEffect), std::vector<uint32_t>(3, NamedColour::kBlue));
  Effect(4, 0);
  EXPECT_EQ(Colours(SimLightSource::kEffect), std::vector<uint32_t>(3, 0u)) << "brightness 0 is dark";
  Effect(4, 1);
  EXPECT_EQ(Colours(SimLightSource::kEffect)[0], ColourOf(0, 0, 51)) << "a fifth of full";
}

// A palette effect takes its colour from the index; index 0 is the rainbow
// on palettes 1 and 3 but black on palette 2.
TEST_F(SimKeyLights, PaletteIndicesPickTheirColours) {
  struct Case {
    int mode;
    int index;
    uint32_t expected_middle;
  };
  const Case cases[] = {{2, 3, NamedColour::kBlue},   // breathing, palette 1
                        {2, 0, RainbowColour(0.5)},  // the colourful setting
                        {5, 6, NamedColour::kCyan},  // ripple, palette 2, at the key just pressed
                        {5, 0, 0u}};                 // palette 2 starts with black
  pressed[5] = 1000;
  for (const Case& c : cases) {
    Effect(c.mode, 5);
    state.lighting.colour_index = c.index;
    // Breathing is fully lit half a cycle in (speed 3: 2 s cycles).
    EXPECT_EQ(Colours(SimLightSource::kEffect, 1000)[1], c.expected_middle) << c.mode << " " << c.index;
  }
}

TEST_F(SimKeyLights, BreathingAndWaveMoveWithTime) {
  Effect(2, 5);
  state.lighting.colour_index = 1;  // red
  EXPECT_EQ(Colours(SimLightSource::kEffect, 0)[0], 0u) << "a breath starts dark";
  EXPECT_EQ(Colours(SimLightSource::kEffect, 1000)[0], NamedColour::kRed);
  Effect(1, 5);  // wave: the rainbow moves across
  const auto before = Colours(SimLightSource::kEffect, 0);
  const auto later = Colours(SimLightSource::kEffect, 500);
  EXPECT_NE(before, later);
  EXPECT_NE(before[0], before[1]) << "the keys are at different places in the rainbow";
}

TEST_F(SimKeyLights, ReactiveLightsOnlyThePressedKeyAndFades) {
  Effect(10, 5);
  state.lighting.colour_index = 2;  // green
  pressed[5] = 1000;
  EXPECT_EQ(Colours(SimLightSource::kEffect, 1000), (std::vector<uint32_t>{0, NamedColour::kGreen, 0}));
  EXPECT_EQ(Colours(SimLightSource::kEffect, 1000 + 2000), std::vector<uint32_t>(3, 0u)) << "faded after a cycle";
}

TEST_F(SimKeyLights, PerKeyStreamAndMusicReadTheirTables) {
  // LED 1 painted cyan, LED 0 set to black, LED 2 never set.
  state.custom_table[4] = 0;
  state.custom_table[5] = 0xFF;
  state.custom_table[6] = 0xFF;
  state.custom_table[7] = 0xFF;
  state.custom_table[3] = 0xFF;
  EXPECT_EQ(Colours(SimLightSource::kPerKey), (std::vector<uint32_t>{0, NamedColour::kCyan, 0}));

  state.last_frame[6] = 0xFF;  // LED 2 red
  EXPECT_EQ(Colours(SimLightSource::kStream), (std::vector<uint32_t>{0, 0, NamedColour::kRed}));

  state.music_level = 64;  // half: the left half of the keys
  state.music_colour_index = 4;
  EXPECT_EQ(Colours(SimLightSource::kMusic), (std::vector<uint32_t>{NamedColour::kYellow, NamedColour::kYellow, 0}));
  EXPECT_EQ(Colours(SimLightSource::kOff), std::vector<uint32_t>(3, 0u));
}

// ---------------------------------------------------------------------------
// The log line
// ---------------------------------------------------------------------------

class SimOutputText : public testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/"));
    SetCurrentLanguage(1033);
  }
  void TearDown() override {
    SetProgramFolder(u"");
    ClearLanguageTextCache();
  }
  static std::u16string Name(int usage) { return usage == 5 ? u"B" : usage == 0xE0 ? u"Ctrl" : u"?"; }
  std::u16string Describe(const std::vector<SimTransition>& t, const std::u16string& macro = u"") {
    return DescribeSimOutput(t, &Name, macro);
  }
};

TEST_F(SimOutputText, SaysWhatTheDeviceProduced) {
  EXPECT_EQ(Describe({{Kind::kKey, 5, true}, {Kind::kKey, 5, false}}), u"typed B");
  EXPECT_EQ(Describe({{Kind::kKey, 0xE0, true}, {Kind::kKey, 5, true}}), u"typed Ctrl+B");
  EXPECT_EQ(Describe({{Kind::kConsumer, 0xE9, true}, {Kind::kConsumer, 0xE9, false}}), u"volume up");
  EXPECT_EQ(Describe({{Kind::kConsumer, 0x223, true}}), u"media key 0x223");
  EXPECT_EQ(Describe({{Kind::kButton, 1, true}, {Kind::kButton, 1, false}}), u"left button");
  EXPECT_EQ(Describe({}), u"nothing sent");
  std::vector<SimTransition> six(6, {Kind::kKey, 5, true});
  EXPECT_EQ(Describe(six, u"Reload"), u"macro 'Reload' played 6 events");
}

}  // namespace
}  // namespace Orvane
