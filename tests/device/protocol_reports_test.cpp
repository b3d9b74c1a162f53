// Byte tables of every report builder.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "device/keyboard_reports.h"

namespace Orvane {
namespace {

// The expected report: the bytes given, then zeros up to the report's length.
template <typename Report>
Report Bytes(std::initializer_list<int> head) {
  // Value-initialised, so every byte after the given head is zero; the head must fit in the
  // report, since the loop writes by index without a bound.
  Report report{};
  size_t i = 0;
  for (int b : head) report[i++] = static_cast<uint8_t>(b);
  return report;
}

// Takes its arguments in the order the tables below use: mode, brightness, speed, direction,
// colourful flag, colour index, colour value, then config_func.
LightRecord Light(int mode, int brightness, int speed, int direction, int colorful, int colorindex,
                  int color_value, int config_func) {
  LightRecord light;
  light.mode = mode;
  light.brightness = brightness;
  light.speed = speed;
  light.direction = direction;
  light.colorful = colorful;
  light.colorindex = colorindex;
  light.color_value = color_value;
  light.config_func = config_func;
  return light;
}

constexpr int kRgb = 0x00332211;  // red 0x11, green 0x22, blue 0x33

// Family A goes out as output reports; the second case changes brightness, speed, direction and
// the colourful flag together, so both the fourth and the last byte differ from the first case.
TEST(ProtocolReports, FamilyALighting) {
  EXPECT_EQ(BuildSelectLightingModeA(5), Bytes<OutputReport>({0x00, 0x88, 0x00, 0x05}));
  EXPECT_EQ(BuildSetLightingParametersA(Light(1, 4, 3, 1, 1, 0, kRgb, 0)),
            Bytes<OutputReport>({0x00, 0x89, 0x00, 0x53, 0x11, 0x22, 0x33, 0x04}));
  // Direction and speed are masked; no colourful flag.
  EXPECT_EQ(BuildSetLightingParametersA(Light(1, 0, 0x1F, 6, 0, 0, kRgb, 0)),
            Bytes<OutputReport>({0x00, 0x89, 0x00, 0x2F, 0x11, 0x22, 0x33, 0x00}));
}

// Each case names itself through SCOPED_TRACE, so a failing comparison reports which rule broke.
TEST(ProtocolReports, FamilyBCable) {
  struct Case {
    const char* what;
    LightRecord light;
    int sub_option;
    FeatureReport expected;
  };
  // The first two cases differ only in config_func, 0x0103 against 0x0003, and only the last byte
  // follows: sub-option 2 appears with the 0x100 bit set and 0 without it.
  const Case cases[] = {
      {"sub-option sent with 0x100", Light(2, 4, 3, 1, 1, 3, kRgb, 0x0103), 2,
       Bytes<FeatureReport>({0x07, 0xF7, 0x01, 0x03, 0x01, 0x02, 0x03, 0x02})},
      {"sub-option dropped without 0x100", Light(2, 4, 3, 1, 1, 3, kRgb, 0x0003), 2,
       Bytes<FeatureReport>({0x07, 0xF7, 0x01, 0x03, 0x01, 0x02, 0x03, 0x00})},
      {"speed 0 and brightness 0 do not wrap", Light(2, 0, 0, 1, 1, 3, kRgb, 0), 0,
       Bytes<FeatureReport>({0x07, 0xF7, 0x01, 0x03, 0x01, 0x00, 0x00, 0x00})},
      {"mode 4 carries the colour", Light(4, 5, 3, 1, 0, 3, kRgb, 0x0100), 2,
       Bytes<FeatureReport>({0x07, 0xF7, 0x03, 0x03, 0x11, 0x22, 0x04, 0x33})},
      {"mode 9 sends the speed itself", Light(9, 5, 3, 2, 0, 1, kRgb, 0), 0,
       Bytes<FeatureReport>({0x07, 0xF7, 0x08, 0x01, 0x02, 0x03, 0x04, 0x00})},
      {"mode 9 with speed 0", Light(9, 5, 0, 2, 0, 1, kRgb, 0), 0,
       Bytes<FeatureReport>({0x07, 0xF7, 0x08, 0x01, 0x02, 0x00, 0x04, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildSetLightingModeCableB(c.light, c.sub_option), c.expected);
  }
}

// Payload is the report from offset 1 on, so its first byte becomes report byte 1 once it is sent.
TEST(ProtocolReports, FamilyBWireless) {
  struct Case {
    const char* what;
    LightRecord light;
    int sub_option;
    Payload expected;  // report offsets 1..64
  };
  // Unlike the cable table, the mode 9 case here is built like any other mode: its layout matches
  // the mode 2 case.
  const Case cases[] = {
      {"plain", Light(2, 4, 3, 1, 1, 3, kRgb, 0x0100), 2,
       Bytes<Payload>({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x01, 0x03, 0x01, 0x02, 0x03, 0x02})},
      {"speed 0 and brightness 0", Light(2, 0, 0, 1, 1, 3, kRgb, 0), 0,
       Bytes<Payload>({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x01, 0x03, 0x01, 0x00, 0x00, 0x00})},
      {"mode 4 carries the colour", Light(4, 5, 3, 1, 0, 3, kRgb, 0x0100), 2,
       Bytes<Payload>({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x03, 0x03, 0x11, 0x22, 0x04, 0x33})},
      {"no mode 9 exception", Light(9, 5, 3, 2, 0, 1, kRgb, 0), 0,
       Bytes<Payload>({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x08, 0x01, 0x02, 0x02, 0x04, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildSetLightingModeWirelessB(c.light, c.sub_option), c.expected);
  }
}

TEST(ProtocolReports, CustomKeyColourTableAndChunks) {
  // Keys 4 to 7 sit at LEDs 0, 1, 149 and 150; key 99 has no entry.
  const KeyIndexMap map = {{4, 0}, {5, 1}, {6, 149}, {7, 150}};
  std::vector<KeyLightRecord> colours(5);
  colours[0].key_code = 4, colours[0].key_rgb = kRgb;
  colours[1].key_code = 5, colours[1].key_rgb = 0x00FFFFFF;
  colours[2].key_code = 6, colours[2].key_rgb = 0x000000FF;  // the last LED that fits
  colours[3].key_code = 7, colours[3].key_rgb = 0x000000FF;  // beyond the table: left out
  colours[4].key_code = 99, colours[4].key_rgb = 0x000000FF;  // not in the layout: skipped
  // The expected table takes four bytes per LED, red, green and blue then 0xFF, so LED 149 fills
  // 596..599 and LED 150 would start at 600.
  const ColourTable table = BuildCustomColourTable(colours, map);
  ColourTable expected{};
  // LED 0 gets kRgb and LED 1 white, each followed by 0xFF: the first eight bytes.
  for (size_t i = 0; i < 8; ++i) expected[i] = std::vector<uint8_t>{0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}[i];
  // Only the red byte and the fourth byte of LED 149 are set, since 0x000000FF has no green or
  // blue.
  expected[596] = 0xFF, expected[599] = 0xFF;
  EXPECT_EQ(table, expected);

  // Chunk 0 announces 60 bytes at offset 0, the offset little-endian in bytes 3 and 4, then
  // carries table bytes 0..59 from report byte 5.
  OutputReport first = Bytes<OutputReport>({0x00, 0x8B, 60, 0x00, 0x00, 0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(BuildCustomColourChunk(table, 0), first);
  // The last chunk announces 20 bytes but carries 60 (table 420..479); 440 in all.
  ColourTable marked{};
  // Markers at the first and last byte of chunk 7's span and one just past it check where the
  // chunk starts and that byte 480 is not carried.
  marked[420] = 1, marked[479] = 2, marked[480] = 3;
  // Offset 7 × 60 = 420 is 0x01A4, written low byte first as 0xA4, 0x01; the 60 carried bytes end
  // at report byte 64, hence last[64].
  OutputReport last = Bytes<OutputReport>({0x00, 0x8B, 20, 0xA4, 0x01, 1});
  last[64] = 2;
  EXPECT_EQ(BuildCustomColourChunk(marked, 7), last);
  // A middle chunk announces a full 60 at offset 3 × 60 = 180, which fits in the low byte.
  EXPECT_EQ(BuildCustomColourChunk(marked, 3)[2], 60);
  EXPECT_EQ(BuildCustomColourChunk(marked, 3)[3], 180);
}

// An empty map puts every key on LED 0, so colours overwrite one another in input order.
TEST(ProtocolReports, LedIndexWithoutAMapIsZeroForEveryKey) {
  std::vector<KeyLightRecord> colours(2);
  colours[0].key_code = 4, colours[0].key_rgb = 0x000000FF;
  colours[1].key_code = 5, colours[1].key_rgb = 0x0000FF00;  // the later key wins LED 0
  const ColourTable table = BuildCustomColourTable(colours, {});
  // Key 5's green replaced key 4's red: byte 0 is back to zero, byte 1 holds 0xFF, and the fourth
  // byte stays 0xFF.
  EXPECT_EQ(table[0], 0x00);
  EXPECT_EQ(table[1], 0xFF);
  EXPECT_EQ(table[3], 0xFF);
  // An empty map gives LED 0 for any key, but a key missing from a non-empty map gives -1.
  EXPECT_EQ(LedIndexOf({}, 42), 0);
  EXPECT_EQ(LedIndexOf({{4, 7}}, 42), -1);
}

TEST(ProtocolReports, Stream) {
  EXPECT_EQ(BuildStartStream(), Bytes<OutputReport>({0x00, 0xF0, 0xF4, 0x01}));
  const KeyIndexMap map = {{4, 0}, {5, 199}, {6, 200}};
  // The stream table takes three bytes per LED with no fourth: LED 199 fills 597..599, and key 6
  // at LED 200 appears nowhere.
  const ColourTable table = BuildStreamTable({{4, kRgb}, {5, 0x00010203}, {6, 0x00FFFFFF}}, map);
  ColourTable expected{};
  expected[0] = 0x11, expected[1] = 0x22, expected[2] = 0x33;
  expected[597] = 0x03, expected[598] = 0x02, expected[599] = 0x01;
  EXPECT_EQ(table, expected);
  EXPECT_EQ(BuildStreamChunk(table, 0), Bytes<OutputReport>({0x00, 0xF1, 60, 0x00, 0x00, 0x11, 0x22, 0x33}));
  // Chunk 5 carries table bytes 300..359 and announces 30: 330 in all.
  ColourTable marked{};
  marked[300] = 9, marked[359] = 8;
  // Offset 300 is 0x012C, sent as 0x2C, 0x01; all 60 bytes of 300..359 go out though only 30 are
  // announced.
  OutputReport last = Bytes<OutputReport>({0x00, 0xF1, 30, 0x2C, 0x01, 9});
  last[64] = 8;
  EXPECT_EQ(BuildStreamChunk(marked, 5), last);
}

TEST(ProtocolReports, CustomLightingResetsMusicAndQueries) {
  // The two selections differ only in config_func: 0x0100 puts sub-option 1 in the last byte,
  // 0x0001 leaves it 0.
  EXPECT_EQ(BuildSelectCustomLighting(Light(3, 4, 2, 0, 0, 0, 0, 0x0100), 1),
            Bytes<FeatureReport>({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x01}));
  EXPECT_EQ(BuildSelectCustomLighting(Light(3, 4, 2, 0, 0, 0, 0, 0x0001), 1),
            Bytes<FeatureReport>({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00}));
  EXPECT_EQ(BuildFactoryResetA(), Bytes<OutputReport>({0x00, 0xFF, 0xFE, 0xAA, 0xFF}));
  EXPECT_EQ(BuildFactoryResetCableB(), Bytes<FeatureReport>({0x07, 0xF0, 0xAA, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BuildFactoryResetWirelessB(),
            Bytes<Payload>({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
  // The end payload shares the reset's first four bytes and carries nothing after them.
  EXPECT_EQ(BuildFactoryResetWirelessEndB(), Bytes<Payload>({0xBB, 0xAA, 0x99, 0x88}));
  EXPECT_EQ(BuildMusicLevel(2, 5, 0x80), Bytes<FeatureReport>({0x07, 0x23, 0x45, 0x67, 0x89, 0x02, 0x05, 0x80}));
  EXPECT_EQ(BuildFirmwareVersionRequest(), Bytes<FeatureReport>({0x07, 0xFD, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BuildSlotTableRequest(), Bytes<FeatureReport>({0x07, 0xFB, 0x01, 0, 0, 0, 0, 0}));
}

TEST(ProtocolReports, MusicLevelRule) {
  // The sample ten places before the end decides; the last ones do not.
  std::vector<int16_t> block(32);
  // With 32 samples the decisive one is index 22.
  const size_t decisive = block.size() - 10;
  struct Case {
    int16_t sample;
    double gain;
    int level;
  };
  // The cases pin rounding and cap: 1000 gives 3 at gain 1 but only 4 at gain 1.5, 255 at gain 2
  // gives 0 while -256 gives 2, -32768 gives 128 where 32767 gives 127, and gain 4 takes both to
  // 255.
  const Case cases[] = {
      {-32768, 1.0, 128}, {32767, 1.0, 127}, {-32768, 4.0, 255}, {32767, 4.0, 255},
      {1000, 1.0, 3},     {1000, 1.5, 4},    {255, 2.0, 0},      {-256, 2.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sample) + " at gain " + std::to_string(c.gain));
    // Refilling the whole block each pass keeps the previous case's sample from being the one
    // read.
    block.assign(block.size(), 0x4000);  // level 64 (or more) if another sample were taken
    block[decisive] = c.sample;
    EXPECT_EQ(MusicLevel(block.data(), block.size(), c.gain), c.level);
  }
  EXPECT_EQ(MusicLevel(nullptr, 0, 1.0), 0);  // a delivery without samples
  const int16_t short_block[5] = {-32768, -32768, -32768, -32768, -32768};
  // Even at full scale, five samples give level 0.
  EXPECT_EQ(MusicLevel(short_block, 5, 1.0), 0);  // no sample ten places before the end
}

}  // namespace
}  // namespace Orvane
