/*
 * Encodes and decodes OpenRGB SDK packets, with little-endian Put helpers for writing and a
 * bounds-checked Reader for reading. Server replies are built field by field into a std::string,
 * some fields only at higher versions, and the controller and profile blocks open with a data size
 * that counts its own four bytes. Each parser reads fields in wire order and succeeds only if no
 * read ran short and every byte was used, so extra trailing bytes fail too.
 */
#include "lighting/sdk_protocol.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvane::Sdk {

namespace {

constexpr char kMagic[4] = {'O', 'R', 'G', 'B'};

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  // Low byte first, as every wire number is little-endian.
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutI32(std::string& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }

// Length with the NUL, the bytes, the NUL. A text too long for the 16-bit
// length is cut: names come from the layout and the store, never that long.
void PutString(std::string& out, std::string_view text) {
  // At most 65534 bytes are kept so the length, which adds the NUL, still fits in 16 bits.
  const size_t kept = std::min<size_t>(text.size(), std::numeric_limits<uint16_t>::max() - 1);
  PutU16(out, static_cast<uint16_t>(kept + 1));
  out.append(text.substr(0, kept));
  out.push_back('\0');
}

void PutCount(std::string& out, size_t count) {
  PutU16(out, static_cast<uint16_t>(std::min<size_t>(count, std::numeric_limits<uint16_t>::max())));
}

void PutColours(std::string& out, const std::vector<uint32_t>& colours) {
  PutCount(out, colours.size());
  // Writes only as many colours as the clamped count says, so count and entries agree.
  const size_t n = std::min<size_t>(colours.size(), std::numeric_limits<uint16_t>::max());
  for (size_t i = 0; i < n; ++i) PutU32(out, colours[i]);
}

// Prefixes the block with its size, which counts the size field itself.
std::string WithDataSize(const std::string& body) {
  std::string out;
  out.reserve(body.size() + 4);
  // An empty body gives a block holding just the size 4.
  PutU32(out, static_cast<uint32_t>(body.size() + 4));
  out += body;
  return out;
}

// Bounded reads over a client's data; any read past the end fails the reader.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  bool Ok() const { return ok_; }
  // False after a failed read, so a parser checks failure and leftover bytes at once.
  bool AtEnd() const { return ok_ && pos_ == data_.size(); }
  size_t Left() const { return data_.size() - pos_; }

  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    // Built from the highest byte down so data_[pos_] ends in the low byte.
    for (int i = 3; i >= 0; --i) v = v << 8 | data_[pos_ + static_cast<size_t>(i)];
    pos_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // A length-prefixed string whose last byte is its NUL.
  std::string String() {
    const uint16_t length = U16();
    // A zero length is refused because even an empty string carries its NUL.
    if (!ok_ || length == 0 || !Need(length)) return Fail();
    if (data_[pos_ + length - 1] != 0) return Fail();
    std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length - 1u);
    pos_ += length;
    return text;
  }
  // A 16-bit count of colours; the count is checked against what is left
  // before anything is allocated.
  std::vector<uint32_t> Colours() {
    const uint16_t count = U16();
    // size_t{count} * 4 cannot overflow, and the check before the vector is built keeps a count
    // larger than the data from allocating memory.
    if (!ok_ || !Need(size_t{count} * 4)) return {};
    std::vector<uint32_t> colours(count);
    for (uint32_t& c : colours) c = U32();
    return colours;
  }

 private:
  bool Need(size_t n) {
    // Once a read fails, every later read fails and returns 0 or empty, so a parser can read all
    // fields and check once at the end.
    if (ok_ && n <= Left()) return true;
    ok_ = false;
    return false;
  }
  std::string Fail() {
    ok_ = false;
    return {};
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Reads the data_size field that opens a block and checks it against the data.
bool DataSizeMatches(Reader& reader, size_t total) { return reader.U32() == total && reader.Ok(); }

void PutZone(std::string& out, const Zone& zone) {
  PutString(out, zone.name);
  PutI32(out, zone.type);
  PutU32(out, zone.leds_min);
  PutU32(out, zone.leds_max);
  PutU32(out, zone.leds_count);
  // A matrix is written only if non-empty with exactly height x width cells; otherwise length 0
  // means no matrix.
  const bool has_matrix = !zone.matrix.empty() && zone.matrix.size() == size_t{zone.matrix_height} * zone.matrix_width;
  if (!has_matrix) {
    PutU16(out, 0);
    return;
  }
  // The matrix length counts its height and width too.
  PutCount(out, 8 + zone.matrix.size() * 4);
  PutU32(out, zone.matrix_height);
  PutU32(out, zone.matrix_width);
  for (uint32_t cell : zone.matrix) PutU32(out, cell);
}

}  // namespace

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

std::optional<PacketHeader> ParseHeader(std::span<const uint8_t> bytes) {
  // Fewer than 16 bytes also give null; the reader covers only bytes 4..15, the three numbers
  // after the magic.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  Reader reader(bytes.subspan(4, 12));
  PacketHeader header;
  header.device = reader.U32();
  header.id = reader.U32();
  header.size = reader.U32();
  return header;
}

void AppendHeader(std::string& out, const PacketHeader& header) {
  out.append(kMagic, 4);
  PutU32(out, header.device);
  PutU32(out, header.id);
  PutU32(out, header.size);
}

void AppendPacket(std::string& out, uint32_t device, uint32_t id, std::string_view data) {
  AppendHeader(out, {device, id, static_cast<uint32_t>(data.size())});
  out.append(data);
}

std::string U32(uint32_t value) {
  std::string out;
  PutU32(out, value);
  return out;
}

// ---------------------------------------------------------------------------
// What the server sends
// ---------------------------------------------------------------------------

std::string DescribeMode(const Mode& mode, uint32_t version) {
  std::string out;
  PutString(out, mode.name);
  PutI32(out, mode.value);
  PutU32(out, mode.flags);
  PutU32(out, mode.speed_min);
  PutU32(out, mode.speed_max);
  // Version 3 adds the brightness limits here and the brightness after the speed, the same order
  // ParseUpdateMode reads.
  if (version >= 3) {
    PutU32(out, mode.brightness_min);
    PutU32(out, mode.brightness_max);
  }
  PutU32(out, mode.colours_min);
  PutU32(out, mode.colours_max);
  PutU32(out, mode.speed);
  if (version >= 3) PutU32(out, mode.brightness);
  PutU32(out, mode.direction);
  PutU32(out, mode.colour_mode);
  PutColours(out, mode.colours);
  return out;
}

std::string DescribeController(const Controller& c, uint32_t version) {
  std::string out;
  PutI32(out, c.type);
  PutString(out, c.name);
  if (version >= 1) PutString(out, c.vendor);
  PutString(out, c.description);
  PutString(out, c.version);
  PutString(out, c.serial);
  PutString(out, c.location);
  // The mode count comes before active_mode and the mode blocks; zones and LEDs each carry their
  // own count first.
  PutCount(out, c.modes.size());
  PutI32(out, c.active_mode);
  for (const Mode& mode : c.modes) out += DescribeMode(mode, version);
  PutCount(out, c.zones.size());
  for (const Zone& zone : c.zones) PutZone(out, zone);
  PutCount(out, c.leds.size());
  for (const Led& led : c.leds) {
    PutString(out, led.name);
    PutU32(out, led.value);
  }
  PutColours(out, c.colours);
  // Only this outer block has a size; the mode blocks inside it carry none.
  return WithDataSize(out);
}

std::string DescribeProfiles(const std::vector<std::string>& names) {
  std::string out;
  PutCount(out, names.size());
  for (const std::string& name : names) PutString(out, name);
  return WithDataSize(out);
}

// ---------------------------------------------------------------------------
// What a client sends
// ---------------------------------------------------------------------------

std::optional<uint32_t> ParseU32(std::span<const uint8_t> data) {
  Reader reader(data);
  const uint32_t value = reader.U32();
  // Exactly four bytes pass: three fail the read, five leave a byte over.
  if (!reader.AtEnd()) return std::nullopt;
  return value;
}

std::optional<std::string> ParseName(std::span<const uint8_t> data) {
  // The last byte must be NUL; the text ends at the first NUL, so bytes after an earlier NUL are
  // dropped.
  if (data.empty() || data.back() != 0) return std::nullopt;
  const auto nul = std::find(data.begin(), data.end(), uint8_t{0});
  return std::string(data.begin(), nul);
}

std::optional<std::vector<uint32_t>> ParseUpdateLeds(std::span<const uint8_t> data) {
  Reader reader(data);
  // The size field must equal the data's whole length, its own four bytes included.
  if (!DataSizeMatches(reader, data.size())) return std::nullopt;
  std::vector<uint32_t> colours = reader.Colours();
  if (!reader.AtEnd()) return std::nullopt;
  return colours;
}

std::optional<ZoneColours> ParseUpdateZoneLeds(std::span<const uint8_t> data) {
  Reader reader(data);
  if (!DataSizeMatches(reader, data.size())) return std::nullopt;
  ZoneColours update;
  update.zone = reader.U32();
  update.colours = reader.Colours();
  if (!reader.AtEnd()) return std::nullopt;
  return update;
}

std::optional<SingleLed> ParseUpdateSingleLed(std::span<const uint8_t> data) {
  Reader reader(data);
  SingleLed update;
  // No data size field here: exactly an index and a colour, eight bytes.
  update.led = reader.I32();
  update.colour = reader.U32();
  if (!reader.AtEnd()) return std::nullopt;
  return update;
}

std::optional<ModeUpdate> ParseUpdateMode(std::span<const uint8_t> data, uint32_t version) {
  Reader reader(data);
  if (!DataSizeMatches(reader, data.size())) return std::nullopt;
  ModeUpdate update;
  // Fields follow in DescribeMode's order at the same version, so a block it builds, after an
  // index and a size, parses back.
  update.index = reader.I32();
  Mode& m = update.mode;
  m.name = reader.String();
  m.value = reader.I32();
  m.flags = reader.U32();
  m.speed_min = reader.U32();
  m.speed_max = reader.U32();
  if (version >= 3) {
    m.brightness_min = reader.U32();
    m.brightness_max = reader.U32();
  }
  m.colours_min = reader.U32();
  m.colours_max = reader.U32();
  m.speed = reader.U32();
  if (version >= 3) m.brightness = reader.U32();
  m.direction = reader.U32();
  m.colour_mode = reader.U32();
  m.colours = reader.Colours();
  if (!reader.AtEnd()) return std::nullopt;
  return update;
}

std::optional<ResizeZone> ParseResizeZone(std::span<const uint8_t> data) {
  Reader reader(data);
  ResizeZone resize;
  // Like the single-LED request, exactly two 32-bit numbers with no data size.
  resize.zone = reader.I32();
  resize.size = reader.I32();
  if (!reader.AtEnd()) return std::nullopt;
  return resize;
}

}  // namespace Orvane::Sdk
