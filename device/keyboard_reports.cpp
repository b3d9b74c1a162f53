#include "device/keyboard_reports.h"

#include <cmath>
#include <cstdlib>

namespace Orvane {
namespace {

uint8_t Low(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }
uint8_t Red(int32_t colour) { return Low(colour); }
uint8_t Green(int32_t colour) { return Low(colour >> 8); }
uint8_t Blue(int32_t colour) { return Low(colour >> 16); }

// Family B sends speed and brightness less one, but never wraps 0 to 255.
uint8_t LessOne(int32_t value) { return value == 0 ? 0 : Low(value - 1); }

uint8_t SubOption(const LightRecord& light, int32_t sub_option) {
  return (light.config_func & kSubOptionFlag) != 0 ? Low(sub_option) : 0;
}

FeatureReport Feature(uint8_t command) {
  FeatureReport report{};
  report[0] = kFeatureReportId;
  report[1] = command;
  return report;
}

OutputReport Output(uint8_t command) {
  OutputReport report{};
  report[0] = kOutputReportId;
  report[1] = command;
  return report;
}

Payload SignedPayload() {
  Payload payload{};
  for (size_t i = 0; i < kPayloadSignature.size(); ++i) payload[i] = kPayloadSignature[i];
  return payload;
}

// Offsets 2-4 of a chunk: announced length, then the table offset little-endian.
OutputReport Chunk(uint8_t command, const ColourTable& table, int chunk, uint8_t length) {
  OutputReport report = Output(command);
  const size_t offset = static_cast<size_t>(chunk) * kChunkDataLength;
  report[2] = length;
  report[3] = static_cast<uint8_t>(offset & 0xFF);
  report[4] = static_cast<uint8_t>(offset >> 8);
  for (size_t i = 0; i < kChunkDataLength && offset + i < table.size(); ++i) {
    report[kChunkDataOffset + i] = table[offset + i];
  }
  return report;
}

}  // namespace

// Family A, select lighting mode: 00 88 00 mode.
OutputReport BuildSelectLightingModeA(int32_t mode) {
  OutputReport report = Output(kSelectModeCommandA);
  report[3] = Low(mode);
  return report;
}

// Family A, set lighting parameters: 00 89 00 flags R G B brightness, where
// flags = 0x40 (colourful) | (direction & 3) << 4 | (speed & 0x0F).
OutputReport BuildSetLightingParametersA(const LightRecord& light) {
  OutputReport report = Output(kSetParametersCommandA);
  uint8_t flags = light.colorful != 0 ? kColourfulFlagA : 0;
  flags |= static_cast<uint8_t>((light.direction & 3) << 4);
  flags |= static_cast<uint8_t>(light.speed & 0x0F);
  report[3] = flags;
  report[4] = Red(light.color_value);
  report[5] = Green(light.color_value);
  report[6] = Blue(light.color_value);
  report[7] = Low(light.brightness);
  return report;
}

// Family B cable: 07 F7 mode-1 colorindex direction speed-1 brightness-1 option.
// Mode 4 carries red, green, blue at offsets 4, 5, 7; mode 9 the speed itself.
FeatureReport BuildSetLightingModeCableB(const LightRecord& light, int32_t sub_option) {
  FeatureReport report = Feature(kSetLightingCommandB);
  report[2] = Low(light.mode - 1);
  report[3] = Low(light.colorindex);
  report[4] = Low(light.direction);
  report[5] = light.mode == kRawSpeedMode ? Low(light.speed) : LessOne(light.speed);
  report[6] = LessOne(light.brightness);
  report[7] = SubOption(light, sub_option);
  if (light.mode == kColourInDirectionMode) {
    report[4] = Red(light.color_value);
    report[5] = Green(light.color_value);
    report[7] = Blue(light.color_value);
  }
  return report;
}

// Family B wireless, payload: BB AA 99 88 AA mode-1 colorindex direction
// speed-1 brightness-1 option (report offsets 1-11). Mode 4 as for the cable;
// the mode-9 exception does not apply.
Payload BuildSetLightingModeWirelessB(const LightRecord& light, int32_t sub_option) {
  Payload payload = SignedPayload();
  payload[4] = kWirelessLightingCommand;
  payload[5] = Low(light.mode - 1);
  payload[6] = Low(light.colorindex);
  payload[7] = Low(light.direction);
  payload[8] = LessOne(light.speed);
  payload[9] = LessOne(light.brightness);
  payload[10] = SubOption(light, sub_option);
  if (light.mode == kColourInDirectionMode) {
    payload[7] = Red(light.color_value);
    payload[8] = Green(light.color_value);
    payload[10] = Blue(light.color_value);
  }
  return payload;
}

int LedIndexOf(const KeyIndexMap& light_map, int32_t code) {
  if (light_map.empty()) return 0;
  const auto found = light_map.find(code);
  return found == light_map.end() ? -1 : found->second;
}

// 4 bytes per LED index: red, green, blue, 0xFF.
ColourTable BuildCustomColourTable(const std::vector<KeyLightRecord>& colours, const KeyIndexMap& light_map) {
  ColourTable table{};
  for (const KeyLightRecord& key : colours) {
    const int led = LedIndexOf(light_map, key.key_code);
    if (led < 0 || led >= kCustomColourLedLimit) continue;
    const size_t at = static_cast<size_t>(led) * 4;
    table[at] = Red(key.key_rgb);
    table[at + 1] = Green(key.key_rgb);
    table[at + 2] = Blue(key.key_rgb);
    table[at + 3] = 0xFF;
  }
  return table;
}

// 00 8B length offset(LE) then 60 table bytes; the last chunk announces 20.
OutputReport BuildCustomColourChunk(const ColourTable& table, int chunk) {
  const uint8_t length =
      chunk == kCustomColourChunks - 1 ? kCustomColourLastLength : static_cast<uint8_t>(kChunkDataLength);
  return Chunk(kCustomColoursCommand, table, chunk, length);
}

// 00 F0 F4 01.
OutputReport BuildStartStream() {
  OutputReport report = Output(kStreamStartCommand);
  report[2] = kStreamStartSecond;
  report[3] = kStreamStartThird;
  return report;
}

// 3 bytes per LED index: red, green, blue.
ColourTable BuildStreamTable(const std::vector<KeyColour>& keys, const KeyIndexMap& light_map) {
  ColourTable table{};
  for (const KeyColour& key : keys) {
    const int led = LedIndexOf(light_map, key.code);
    if (led < 0 || led >= kStreamLedLimit) continue;
    const size_t at = static_cast<size_t>(led) * 3;
    const auto colour = static_cast<int32_t>(key.colour);
    table[at] = Red(colour);
    table[at + 1] = Green(colour);
    table[at + 2] = Blue(colour);
  }
  return table;
}

// 00 F1 length offset(LE) then 60 table bytes; the last chunk announces 30.
OutputReport BuildStreamChunk(const ColourTable& table, int chunk) {
  const uint8_t length = chunk == kStreamChunks - 1 ? kStreamLastLength : static_cast<uint8_t>(kChunkDataLength);
  return Chunk(kStreamCommand, table, chunk, length);
}

// 07 FF FF mode-1 brightness speed 00 option.
FeatureReport BuildSelectCustomLighting(const LightRecord& light, int32_t sub_option) {
  FeatureReport report = Feature(kCustomLightingCommand);
  report[2] = kCustomLightingCommand;
  report[3] = Low(light.mode - 1);
  report[4] = Low(light.brightness);
  report[5] = Low(light.speed);
  report[7] = SubOption(light, sub_option);
  return report;
}

// 00 FF FE AA FF.
OutputReport BuildFactoryResetA() {
  OutputReport report{};
  report[0] = kOutputReportId;
  for (size_t i = 0; i < kFactoryResetA.size(); ++i) report[1 + i] = kFactoryResetA[i];
  return report;
}

// 07 F0 AA and five zeros.
FeatureReport BuildFactoryResetCableB() {
  FeatureReport report = Feature(kResetCommandB);
  report[2] = kResetArgumentB;
  return report;
}

Payload BuildFactoryResetWirelessB() {
  Payload payload = SignedPayload();
  for (size_t i = 0; i < kWirelessResetFill; ++i) payload[kPayloadSignature.size() + i] = kResetArgumentB;
  return payload;
}

Payload BuildFactoryResetWirelessEndB() { return SignedPayload(); }

uint8_t MusicLevel(const int16_t* samples, size_t count, double gain) {
  constexpr size_t kFromEnd = 10;
  if (samples == nullptr || count < kFromEnd) return 0;
  const int magnitude = std::abs(static_cast<int>(samples[count - kFromEnd])) >> 8;  // 0..128
  const double level = std::trunc(magnitude * gain);
  if (!(level > 0)) return 0;  // also a NaN gain
  return level >= 255 ? 255 : static_cast<uint8_t>(level);
}

// 07 23 45 67 89 effect colour level.
FeatureReport BuildMusicLevel(int32_t effect, int32_t colour_index, uint8_t level) {
  FeatureReport report{};
  report[0] = kFeatureReportId;
  for (size_t i = 0; i < kMusicSignature.size(); ++i) report[1 + i] = kMusicSignature[i];
  report[5] = Low(effect);
  report[6] = Low(colour_index);
  report[7] = level;
  return report;
}

// 07 FD and six zeros.
FeatureReport BuildFirmwareVersionRequest() { return Feature(kFirmwareVersionCommand); }

// 07 FB 01 and five zeros.
FeatureReport BuildSlotTableRequest() {
  FeatureReport report = Feature(kSlotTableCommand);
  report[2] = kSlotTableArgument;
  return report;
}

}  // namespace Orvane
