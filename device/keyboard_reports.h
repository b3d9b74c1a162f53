// The reports the program sends to the keyboard (outside the key map
// download), one builder per report.
//
// Feature reports are 8 bytes with report id 0x07 first; output reports 65
// bytes with report id 0x00 first; a payload is an output report without its id
// (SendPayload adds it). Offsets below count from byte 0 of the report; bytes no
// builder names are 0. Colours are 0x00BBGGRR: byte 0 red, 1 green, 2 blue.
// Family A is device types up to 200, family B 201 to 299; family B has a cable
// variant (feature reports) and a wireless one (payloads signed BB AA 99 88).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/keyboard_link.h"
#include "files/layout_model.h"
#include "store/store_records.h"

namespace Orvane {

// ---- Ids and command bytes ----
inline constexpr uint8_t kFeatureReportId = 0x07;
inline constexpr uint8_t kOutputReportId = 0x00;

inline constexpr uint8_t kSelectModeCommandA = 0x88;       // family A: select lighting mode
inline constexpr uint8_t kSetParametersCommandA = 0x89;    // family A: set lighting parameters
inline constexpr uint8_t kColourfulFlagA = 0x40;           // in the parameter byte
inline constexpr uint8_t kCustomColoursCommand = 0x8B;     // write custom key colours
inline constexpr uint8_t kStreamStartCommand = 0xF0;       // start key colour stream: F0 F4 01
inline constexpr uint8_t kStreamStartSecond = 0xF4;
inline constexpr uint8_t kStreamStartThird = 0x01;
inline constexpr uint8_t kStreamCommand = 0xF1;            // stream key colours
inline constexpr uint8_t kCustomLightingCommand = 0xFF;    // select custom lighting: FF FF
inline constexpr uint8_t kSetLightingCommandB = 0xF7;      // family B cable: set lighting mode
inline constexpr uint8_t kResetCommandB = 0xF0;            // family B cable: factory reset F0 AA
inline constexpr uint8_t kResetArgumentB = 0xAA;
inline constexpr uint8_t kFirmwareVersionCommand = 0xFD;
inline constexpr uint8_t kSlotTableCommand = 0xFB;         // slot table request: FB 01
inline constexpr uint8_t kSlotTableArgument = 0x01;
inline constexpr std::array<uint8_t, 4> kFactoryResetA = {0xFF, 0xFE, 0xAA, 0xFF};  // offsets 1-4
inline constexpr std::array<uint8_t, 4> kMusicSignature = {0x23, 0x45, 0x67, 0x89};  // offsets 1-4
inline constexpr std::array<uint8_t, 4> kPayloadSignature = {0xBB, 0xAA, 0x99, 0x88};  // payload 0-3
inline constexpr uint8_t kWirelessLightingCommand = 0xAA;  // payload byte 4
inline constexpr size_t kWirelessResetFill = 6;            // payload bytes 4-9 are 0xAA

inline constexpr int32_t kSubOptionFlag = 0x100;  // config_func: the effect takes a sub-option
inline constexpr int32_t kColourInDirectionMode = 4;  // family B: the colour replaces direction, speed, option
inline constexpr int32_t kRawSpeedMode = 9;           // family B cable: speed sent without the subtraction

// ---- Per-key colour tables ----
inline constexpr size_t kColourTableLength = 600;
inline constexpr size_t kChunkDataLength = 60;         // table bytes carried by every chunk
inline constexpr size_t kChunkDataOffset = 5;          // where the table bytes start in a chunk
inline constexpr int kCustomColourChunks = 8;          // table bytes 0-479
inline constexpr uint8_t kCustomColourLastLength = 20; // so 440 bytes are announced
inline constexpr int kCustomColourLedLimit = 150;      // 4 bytes per LED: red, green, blue, 0xFF
inline constexpr int kStreamChunks = 6;                // table bytes 0-359
inline constexpr uint8_t kStreamLastLength = 30;       // so 330 bytes are announced
inline constexpr int kStreamLedLimit = 200;            // 3 bytes per LED: red, green, blue
static_assert(sizeof(FeatureReport) == 8 && sizeof(OutputReport) == 65 && sizeof(Payload) == 64);
static_assert(kChunkDataOffset + kChunkDataLength == kOutputReportLength);
static_assert(kCustomColourChunks * kChunkDataLength <= kColourTableLength);
static_assert(kCustomColourLedLimit * 4 == kColourTableLength);
static_assert(kStreamLedLimit * 3 == kColourTableLength);
using ColourTable = std::array<uint8_t, kColourTableLength>;

// A key and the colour it shows, as the keyboard view holds them.
struct KeyColour {
  int32_t code = 0;
  uint32_t colour = 0;  // 0x00BBGGRR
};

// ---- Family A lighting ----
OutputReport BuildSelectLightingModeA(int32_t mode);
OutputReport BuildSetLightingParametersA(const LightRecord& light);

// ---- Family B lighting; sub_option counts only when config_func has kSubOptionFlag ----
FeatureReport BuildSetLightingModeCableB(const LightRecord& light, int32_t sub_option);
Payload BuildSetLightingModeWirelessB(const LightRecord& light, int32_t sub_option);

// ---- Custom key colours (any family) ----
// The LED index of a key from the lighting map: -1 when the key has no entry;
// 0 for every key when the layout gave no map at all.
int LedIndexOf(const KeyIndexMap& light_map, int32_t code);
ColourTable BuildCustomColourTable(const std::vector<KeyLightRecord>& colours, const KeyIndexMap& light_map);
OutputReport BuildCustomColourChunk(const ColourTable& table, int chunk);

// ---- Key colour stream (family A below 200) ----
OutputReport BuildStartStream();
ColourTable BuildStreamTable(const std::vector<KeyColour>& keys, const KeyIndexMap& light_map);
OutputReport BuildStreamChunk(const ColourTable& table, int chunk);

// ---- Custom lighting selection (below 200) ----
FeatureReport BuildSelectCustomLighting(const LightRecord& light, int32_t sub_option);

// ---- Factory reset ----
OutputReport BuildFactoryResetA();
FeatureReport BuildFactoryResetCableB();
Payload BuildFactoryResetWirelessB();     // the first payload: signature and six 0xAA
Payload BuildFactoryResetWirelessEndB();  // 1600 ms later: the signature and zeros

// ---- Music level (any family) ----
// The level of a block of interleaved 16-bit samples: the magnitude of the sample
// ten places before the end, shifted right by 8, times the gain, at most 255.
// No samples (or fewer than ten) give 0.
uint8_t MusicLevel(const int16_t* samples, size_t count, double gain);
FeatureReport BuildMusicLevel(int32_t effect, int32_t colour_index, uint8_t level);

// ---- Queries ----
FeatureReport BuildFirmwareVersionRequest();
FeatureReport BuildSlotTableRequest();

}  // namespace Orvane
