// The OpenRGB SDK protocol on the wire: the packet header, the controller
// description, and the requests a client sends, as its public protocol
// documentation lays them out.
//
// Every number is little-endian. A packet is a 16-byte header followed by
// pkt_size bytes of data:
//
//   offset size  field
//   0      4     magic "ORGB"
//   4      4     device index (pkt_dev_id)
//   8      4     packet id
//   12     4     data size (pkt_size)
//
// Strings are a 16-bit length (counting the terminating NUL) and the bytes
// with their NUL. Colours are 32-bit 0x00BBGGRR, red in the low byte, the
// program's own key colour format. Pure functions: no sockets, no store.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Sdk {

// The highest protocol version the server speaks: 3 adds the brightness of
// modes and SaveMode to the profiles of 2 and the vendor of 1.
inline constexpr uint32_t kServerVersion = 3;
inline constexpr uint16_t kDefaultPort = 6742;
inline constexpr size_t kHeaderSize = 16;
// No request of the versions spoken comes near this; larger is an attack or a
// fault, refused before anything is allocated for it.
inline constexpr uint32_t kMaxPacketData = 64 * 1024;

namespace PacketId {
inline constexpr uint32_t kRequestControllerCount = 0;
inline constexpr uint32_t kRequestControllerData = 1;
inline constexpr uint32_t kRequestProtocolVersion = 40;
inline constexpr uint32_t kSetClientName = 50;
inline constexpr uint32_t kDeviceListUpdated = 100;
inline constexpr uint32_t kRequestProfileList = 150;
inline constexpr uint32_t kSaveProfile = 151;
inline constexpr uint32_t kLoadProfile = 152;
inline constexpr uint32_t kDeleteProfile = 153;
inline constexpr uint32_t kResizeZone = 1000;
inline constexpr uint32_t kUpdateLeds = 1050;
inline constexpr uint32_t kUpdateZoneLeds = 1051;
inline constexpr uint32_t kUpdateSingleLed = 1052;
inline constexpr uint32_t kSetCustomMode = 1100;
inline constexpr uint32_t kUpdateMode = 1101;
inline constexpr uint32_t kSaveMode = 1102;
}  // namespace PacketId

inline constexpr int32_t kDeviceTypeKeyboard = 5;
inline constexpr int32_t kZoneTypeMatrix = 2;
inline constexpr uint32_t kNoLed = 0xFFFFFFFF;  // an empty matrix cell

// Mode flags (bits of mode_flags).
namespace ModeFlag {
inline constexpr uint32_t kSpeed = 1u << 0;
inline constexpr uint32_t kDirectionLeftRight = 1u << 1;
inline constexpr uint32_t kDirectionUpDown = 1u << 2;
inline constexpr uint32_t kDirectionHorizontalVertical = 1u << 3;
inline constexpr uint32_t kBrightness = 1u << 4;
inline constexpr uint32_t kPerLedColour = 1u << 5;
inline constexpr uint32_t kModeSpecificColour = 1u << 6;
inline constexpr uint32_t kRandomColour = 1u << 7;
}  // namespace ModeFlag

// Colour modes (mode_color_mode).
namespace ColourMode {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kPerLed = 1;
inline constexpr uint32_t kModeSpecific = 2;
inline constexpr uint32_t kRandom = 3;
}  // namespace ColourMode

// Directions (mode_direction).
namespace Direction {
inline constexpr uint32_t kLeft = 0;
inline constexpr uint32_t kRight = 1;
inline constexpr uint32_t kUp = 2;
inline constexpr uint32_t kDown = 3;
}  // namespace Direction

struct PacketHeader {
  uint32_t device = 0;
  uint32_t id = 0;
  uint32_t size = 0;

  bool operator==(const PacketHeader&) const = default;
};

struct Mode {
  std::string name;
  int32_t value = 0;  // the keyboard's effect number
  uint32_t flags = 0;
  uint32_t speed_min = 0, speed_max = 0;
  uint32_t brightness_min = 0, brightness_max = 0;  // version 3
  uint32_t colours_min = 0, colours_max = 0;
  uint32_t speed = 0;
  uint32_t brightness = 0;  // version 3
  uint32_t direction = 0;
  uint32_t colour_mode = ColourMode::kNone;
  std::vector<uint32_t> colours;

  bool operator==(const Mode&) const = default;
};

struct Zone {
  std::string name;
  int32_t type = kZoneTypeMatrix;
  uint32_t leds_min = 0, leds_max = 0, leds_count = 0;
  uint32_t matrix_height = 0, matrix_width = 0;
  std::vector<uint32_t> matrix;  // [row * width + column]: LED index, or kNoLed; empty: no matrix
};

struct Led {
  std::string name;
  uint32_t value = 0;  // the key code
};

struct Controller {
  int32_t type = kDeviceTypeKeyboard;
  std::string name, vendor, description, version, serial, location;
  int32_t active_mode = 0;
  std::vector<Mode> modes;
  std::vector<Zone> zones;
  std::vector<Led> leds;
  std::vector<uint32_t> colours;  // one per LED
};

// ---- Header ----
// Null when the magic is not "ORGB"; `bytes` holds at least kHeaderSize.
std::optional<PacketHeader> ParseHeader(std::span<const uint8_t> bytes);
void AppendHeader(std::string& out, const PacketHeader& header);
// A whole packet: the header with the data's size, then the data.
void AppendPacket(std::string& out, uint32_t device, uint32_t id, std::string_view data);

// ---- What the server sends ----
// The controller data block at `version` (0..kServerVersion), data_size first.
std::string DescribeController(const Controller& controller, uint32_t version);
std::string DescribeProfiles(const std::vector<std::string>& names);
std::string U32(uint32_t value);

// ---- What a client sends (the packet's data without its header) ----
// Every parser refuses data that is shorter or longer than its fields say.
std::optional<uint32_t> ParseU32(std::span<const uint8_t> data);
// A NUL-terminated string filling the data; the text before the NUL.
std::optional<std::string> ParseName(std::span<const uint8_t> data);

struct ZoneColours {
  uint32_t zone = 0;
  std::vector<uint32_t> colours;
};
std::optional<std::vector<uint32_t>> ParseUpdateLeds(std::span<const uint8_t> data);
std::optional<ZoneColours> ParseUpdateZoneLeds(std::span<const uint8_t> data);

struct SingleLed {
  int32_t led = 0;
  uint32_t colour = 0;
};
std::optional<SingleLed> ParseUpdateSingleLed(std::span<const uint8_t> data);

struct ModeUpdate {
  int32_t index = 0;
  Mode mode;
};
// UpdateMode and SaveMode: mode index and a mode block at `version`.
std::optional<ModeUpdate> ParseUpdateMode(std::span<const uint8_t> data, uint32_t version);

struct ResizeZone {
  int32_t zone = 0;
  int32_t size = 0;
};
std::optional<ResizeZone> ParseResizeZone(std::span<const uint8_t> data);

// The mode block alone at `version` (tests build requests with it).
std::string DescribeMode(const Mode& mode, uint32_t version);

}  // namespace Orvane::Sdk
