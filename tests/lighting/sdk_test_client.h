// A test client of the SDK protocol, written from the protocol documentation's
// tables on its own (it shares no code with the server): request builders,
// and a reader that walks a controller data block field by field.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvaneTest::SdkClient {

// Little-endian: the low byte first.
inline void U16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
// Little-endian, one byte per pass from the lowest.
inline void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The u16 length counts the trailing NUL: "ab" becomes 03 00 'a' 'b' 00.
inline void Str(std::string& out, const std::string& s) {
  U16(out, static_cast<uint16_t>(s.size() + 1));
  out += s;
  out += '\0';
}

// The header's size counts only the data, not the 16 header bytes.
inline std::string Packet(uint32_t device, uint32_t id, const std::string& data = {}) {
  std::string out = "ORGB";
  U32(out, device);
  U32(out, id);
  U32(out, static_cast<uint32_t>(data.size()));
  return out + data;
}
inline std::string U32Data(uint32_t v) {
  std::string out;
  U32(out, v);
  return out;
}
// data_size counts itself and everything after it.
inline std::string WithSize(const std::string& body) {
  std::string out;
  // The 4 bytes of the size itself are added: a 10-byte body gives 14.
  U32(out, static_cast<uint32_t>(body.size() + 4));
  return out + body;
}
// A u16 count followed by one u32 per colour.
inline std::string Colours(const std::vector<uint32_t>& colours) {
  std::string out;
  U16(out, static_cast<uint16_t>(colours.size()));
  for (uint32_t c : colours) U32(out, c);
  return out;
}
inline std::string UpdateLeds(const std::vector<uint32_t>& colours) { return Packet(0, 1050, WithSize(Colours(colours))); }
inline std::string UpdateZoneLeds(uint32_t zone, const std::vector<uint32_t>& colours) {
  std::string body;
  U32(body, zone);
  return Packet(0, 1051, WithSize(body + Colours(colours)));
}
// Unlike 1050 and 1051 there is no data_size prefix here; a negative led goes out as its two's
// complement, -1 as 0xFFFFFFFF.
inline std::string UpdateSingleLed(int32_t led, uint32_t colour) {
  std::string body;
  U32(body, static_cast<uint32_t>(led));
  U32(body, colour);
  return Packet(0, 1052, body);
}

struct ModeFields {
  std::string name;
  int32_t value = 0;
  uint32_t flags = 0, speed_min = 0, speed_max = 0, brightness_min = 0, brightness_max = 0;
  uint32_t colours_min = 0, colours_max = 0, speed = 0, brightness = 0, direction = 0, colour_mode = 0;
  std::vector<uint32_t> colours;
};
// UpdateMode (1101) or SaveMode (1102) at a version.
inline std::string Mode(uint32_t id, int32_t index, const ModeFields& m, uint32_t version) {
  std::string body;
  U32(body, static_cast<uint32_t>(index));
  Str(body, m.name);
  U32(body, static_cast<uint32_t>(m.value));
  U32(body, m.flags);
  U32(body, m.speed_min);
  U32(body, m.speed_max);
  if (version >= 3) {
    U32(body, m.brightness_min);
    U32(body, m.brightness_max);
  }
  U32(body, m.colours_min);
  U32(body, m.colours_max);
  U32(body, m.speed);
  if (version >= 3) U32(body, m.brightness);
  U32(body, m.direction);
  U32(body, m.colour_mode);
  body += Colours(m.colours);
  return Packet(0, id, WithSize(body));
}

// Reads a block as the documentation lays it out; throws past its end.
class Reader {
 public:
  // Reads advance through data_ from the front; each read first checks the bytes it needs are
  // there.
  explicit Reader(std::string data) : data_(std::move(data)) {}
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(Byte(0) | Byte(1) << 8);
    at_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    const uint32_t v = Byte(0) | Byte(1) << 8 | Byte(2) << 16 | static_cast<uint32_t>(Byte(3)) << 24;
    at_ += 4;
    return v;
  }
  // The length counts the NUL: a zero length or a last byte that is not NUL throws, and the text
  // returned drops the NUL.
  std::string Str() {
    const uint16_t n = U16();
    Need(n);
    if (n == 0 || data_[at_ + n - 1] != '\0') throw std::runtime_error("string without its NUL");
    std::string s = data_.substr(at_, n - 1u);
    at_ += n;
    return s;
  }
  bool AtEnd() const { return at_ == data_.size(); }
  // Bytes not yet read.
  size_t Left() const { return data_.size() - at_; }

 private:
  // No bounds check here; every caller has called Need first.
  uint32_t Byte(size_t i) const { return static_cast<uint8_t>(data_[at_ + i]); }
  // at_ only moves after a Need that passed, so data_.size() - at_ never goes below zero.
  void Need(size_t n) const {
    if (data_.size() - at_ < n) throw std::runtime_error("read past the end");
  }
  std::string data_;
  size_t at_ = 0;
};

struct ControllerFields {
  uint32_t data_size = 0;
  int32_t type = 0;
  std::string name, vendor, description, version, serial, location;
  int32_t active_mode = 0;
  std::vector<ModeFields> modes;
  struct Zone {
    std::string name;
    int32_t type = 0;
    uint32_t leds_min = 0, leds_max = 0, leds_count = 0, height = 0, width = 0;
    std::vector<uint32_t> matrix;
  };
  std::vector<Zone> zones;
  std::vector<std::pair<std::string, uint32_t>> leds;
  std::vector<uint32_t> colours;
};

// Walks the block in the documentation's order, reading the vendor only from version 1 and
// brightness fields only from version 3; any short or surplus byte throws.
inline ControllerFields ReadController(const std::string& data, uint32_t version) {
  Reader r(data);
  ControllerFields c;
  c.data_size = r.U32();
  c.type = static_cast<int32_t>(r.U32());
  c.name = r.Str();
  if (version >= 1) c.vendor = r.Str();
  c.description = r.Str();
  c.version = r.Str();
  c.serial = r.Str();
  c.location = r.Str();
  const uint16_t modes = r.U16();
  c.active_mode = static_cast<int32_t>(r.U32());
  for (int i = 0; i < modes; ++i) {
    ModeFields m;
    m.name = r.Str();
    m.value = static_cast<int32_t>(r.U32());
    m.flags = r.U32();
    m.speed_min = r.U32();
    m.speed_max = r.U32();
    if (version >= 3) {
      m.brightness_min = r.U32();
      m.brightness_max = r.U32();
    }
    m.colours_min = r.U32();
    m.colours_max = r.U32();
    m.speed = r.U32();
    if (version >= 3) m.brightness = r.U32();
    m.direction = r.U32();
    m.colour_mode = r.U32();
    const uint16_t n = r.U16();
    for (int k = 0; k < n; ++k) m.colours.push_back(r.U32());
    c.modes.push_back(m);
  }
  const uint16_t zones = r.U16();
  for (int i = 0; i < zones; ++i) {
    ControllerFields::Zone z;
    z.name = r.Str();
    z.type = static_cast<int32_t>(r.U32());
    z.leds_min = r.U32();
    z.leds_max = r.U32();
    z.leds_count = r.U32();
    const uint16_t matrix_len = r.U16();
    if (matrix_len > 0) {
      z.height = r.U32();
      z.width = r.U32();
      // The matrix length counts its height and width too: a 2 by 2 matrix is 8 + 4 * 4 = 24.
      if (matrix_len != 8 + 4 * z.height * z.width) throw std::runtime_error("matrix length disagrees");
      for (uint32_t k = 0; k < z.height * z.width; ++k) z.matrix.push_back(r.U32());
    }
    c.zones.push_back(z);
  }
  const uint16_t leds = r.U16();
  for (int i = 0; i < leds; ++i) {
    // The name is read first because the order in which the two arguments of emplace_back are
    // evaluated is unspecified.
    std::string name = r.Str();
    c.leds.emplace_back(name, r.U32());
  }
  const uint16_t colours = r.U16();
  for (int i = 0; i < colours; ++i) c.colours.push_back(r.U32());
  // Trailing bytes mean the block was laid out for another version or its sizes disagree.
  if (!r.AtEnd()) throw std::runtime_error("bytes after the block");
  return c;
}

}  // namespace OrvaneTest::SdkClient
