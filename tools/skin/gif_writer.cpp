/*
 * Turns equal-size ARGB frames into a looping GIF89a byte stream that is built in memory and
 * written in one go. BuildPalette first scans all frames to fix one shared palette and one
 * quantisation depth. WriteGif then maps each opaque pixel to a palette index through Quantise and
 * Nearest. Compress turns each frame's index list into LZW codes through BitWriter, and WriteGif
 * splits those codes into length-prefixed sub-blocks. Index 0 is kept for transparent pixels in
 * every frame.
 */
#include "gif_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <tuple>
#include <unordered_map>

namespace Orvane::Skin {
namespace {

// Palette index for pixels under half opacity, also named as the transparent index in the header
// and in each frame's graphic control block; palette entries therefore start at 1.
constexpr int kTransparent = 0;
// LZW minimum code size: with 8, clear is 256, end of information is 257, the first table code is
// 258, and codes start 9 bits wide.
constexpr int kMinCodeSize = 8;

// Ordered by red, then green, then blue so it can key a std::map, which also fixes the order of
// the palette entries.
struct Colour {
  uint8_t r, g, b;
  bool operator<(const Colour& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// Un-premultiplied colour of a pixel, or false when it counts as transparent.
bool PixelColour(const uint8_t* row, int x, Colour& colour) {
  // Reads the pixel as one native-endian 32-bit word, as cairo stores ARGB32: alpha in the top
  // byte, then premultiplied red, green and blue.
  uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  uint32_t a = argb >> 24;
  // Alpha 0 to 127 counts as transparent, which also keeps the division below from ever using
  // zero.
  if (a < 128) return false;
  auto channel = [&](int shift) {
    uint32_t c = (argb >> shift) & 0xFF;
    // Undoes premultiplication with rounding, e.g. a = 128 and c = 64 give (16320 + 64) / 128 =
    // 128; min holds results to 255.
    return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
  };
  colour = {channel(16), channel(8), channel(0)};
  return true;
}

// Reduces each channel to the given number of levels and spreads them back over 0 to 255, e.g.
// bits 5 and v 200: level (200 + 4) >> 3 = 25, then 25 * 255 / 31 = 205. At bits 8 the value
// passes through unchanged.
Colour Quantise(Colour c, int bits) {
  int drop = 8 - bits;
  auto q = [&](uint8_t v) {
    int level = (v + (1 << drop) / 2) >> drop;
    // Rounding can reach 1 << bits (v 252 at bits 5 gives 32), so the level is held to the top
    // one.
    level = std::min(level, (1 << bits) - 1);
    return static_cast<uint8_t>(bits == 8 ? v : level * 255 / ((1 << bits) - 1));
  };
  return {q(c.r), q(c.g), q(c.b)};
}

// The palette: every colour the frames use, as precisely as 255 entries allow.
struct Palette {
  std::vector<Colour> entries;  // entry i is palette index i + 1
  // Depth the entries were quantised at; WriteGif must quantise pixels the same way so that they
  // hit the index map exactly.
  int bits = 8;
  // Quantised colour to palette index, 1 to 255; only colours that got an entry appear here.
  std::map<Colour, int> index;
};

// Tries depths 8 down to 3 and keeps the first one whose distinct opaque colours fit in 255. The
// per-frame break stops counting once a depth has already failed. At depth 3 the first 255 colours
// in map order are kept even if more exist, and Nearest maps the rest later.
Palette BuildPalette(const std::vector<SurfacePtr>& frames) {
  Palette palette;
  for (int bits = 8; bits >= 3; --bits) {
    std::map<Colour, int> seen;
    for (const SurfacePtr& frame : frames) {
      cairo_surface_t* s = frame.get();
      const uint8_t* data = cairo_image_surface_get_data(s);
      int stride = cairo_image_surface_get_stride(s);
      for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
          Colour c;
          if (PixelColour(data + y * stride, x, c)) seen.emplace(Quantise(c, bits), 0);
        }
      if (seen.size() > 255) break;
    }
    if (seen.size() <= 255 || bits == 3) {
      palette.bits = bits;
      for (auto& [colour, unused] : seen) {
        if (palette.entries.size() == 255) break;
        palette.index[colour] = static_cast<int>(palette.entries.size()) + 1;
        palette.entries.push_back(colour);
      }
      return palette;
    }
  }
  return palette;
}

// Exact hits come from the map; any other colour gets the entry with the smallest squared RGB
// distance, and the lower index wins ties. With an empty palette it returns 1, but then no opaque
// pixel exists to ask for it.
int Nearest(const Palette& palette, Colour c) {
  auto it = palette.index.find(c);
  if (it != palette.index.end()) return it->second;
  int best = 1;
  long best_distance = -1;
  for (size_t i = 0; i < palette.entries.size(); ++i) {
    const Colour& e = palette.entries[i];
    long d = (e.r - c.r) * (e.r - c.r) + (e.g - c.g) * (e.g - c.g) + (e.b - c.b) * (e.b - c.b);
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<int>(i) + 1;
    }
  }
  return best;
}

// Codes are packed least significant bit first into 255-byte sub-blocks.
class BitWriter {
 public:
  // Appends size bits above the count_ bits still pending and flushes whole bytes, low bits first;
  // count_ stays below 8 between calls, so a 12-bit code fits in 32 bits.
  void Write(uint32_t code, int size) {
    bits_ |= code << count_;
    count_ += size;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  std::vector<uint8_t> Finish() {
    // A trailing partial byte is padded with zero high bits.
    if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
    return std::move(bytes_);
  }

 private:
  uint32_t bits_ = 0;
  int count_ = 0;
  std::vector<uint8_t> bytes_;
};

// LZW over 8-bit indices. current holds the code of the longest string matched so far. When that
// string plus the next value is not in the table, the code is written, the pair gets the next
// code, and matching restarts from that value.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& pixels) {
  const uint32_t clear = 1u << kMinCodeSize;
  BitWriter out;
  int code_size = kMinCodeSize + 1;
  uint32_t max_code = clear + 1;
  std::unordered_map<uint32_t, uint32_t> table;  // (prefix << 8 | byte) -> code
  // A leading clear makes the decoder start with a fresh table at 9 bits.
  out.Write(clear, code_size);
  int current = -1;
  for (uint8_t value : pixels) {
    if (current < 0) {
      current = value;
      continue;
    }
    uint32_t key = (static_cast<uint32_t>(current) << 8) | value;
    auto it = table.find(key);
    if (it != table.end()) {
      current = static_cast<int>(it->second);
      continue;
    }
    out.Write(static_cast<uint32_t>(current), code_size);
    table[key] = ++max_code;
    // Widens codes once the newest code needs another bit, e.g. code 512 raises the width from 9
    // to 10 bits.
    if (max_code >= (1u << code_size)) ++code_size;
    // At 4095 the 12-bit table is full, so a clear is sent and the table, the width and the next
    // code are reset.
    if (max_code == 4095) {
      out.Write(clear, code_size);
      table.clear();
      code_size = kMinCodeSize + 1;
      max_code = clear + 1;
    }
    current = value;
  }
  // Flushes the last match; with no pixels, only clear codes and the end code are written.
  if (current >= 0) out.Write(static_cast<uint32_t>(current), code_size);
  out.Write(clear, code_size);
  // The clear just written resets the decoder to 9 bits, so the end of information code is written
  // at that width.
  out.Write(clear + 1, kMinCodeSize + 1);
  return out.Finish();
}

// Little-endian 16-bit field, as GIF stores all its numbers.
void Put16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

bool WriteGif(const std::string& path, const std::vector<SurfacePtr>& frames, int delay, std::string& error) {
  if (frames.empty()) {
    error = path + ": no frames";
    return false;
  }
  int width = cairo_image_surface_get_width(frames[0].get());
  int height = cairo_image_surface_get_height(frames[0].get());
  // The palette is built over all frames before any output, so every frame shares the one global
  // table.
  Palette palette = BuildPalette(frames);

  std::string out = "GIF89a";
  Put16(out, width);
  Put16(out, height);
  // 0xF7 packs: global table present, colour resolution 8 bits, table size 2 to the power 7 + 1 =
  // 256.
  out.push_back(static_cast<char>(0xF7));  // global table of 256 entries, 8-bit colour resolution
  // Background colour index, followed by pixel aspect ratio 0 (none given).
  out.push_back(static_cast<char>(kTransparent));
  out.push_back(0);
  for (int i = 0; i < 256; ++i) {
    Colour c{0, 0, 0};
    // Index 0 and the unused slots above the last entry are black.
    if (i >= 1 && i <= static_cast<int>(palette.entries.size())) c = palette.entries[i - 1];
    out.push_back(static_cast<char>(c.r));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.b));
  }
  // The explicit length of 19 is needed because the bytes include zeros that would end a C string.
  out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever

  for (const SurfacePtr& frame : frames) {
    cairo_surface_t* s = frame.get();
    // Flushes pending drawing before the pixel memory is read directly.
    cairo_surface_flush(s);
    // A size mismatch returns before the file is opened, so no partial GIF is left.
    if (cairo_image_surface_get_width(s) != width || cairo_image_surface_get_height(s) != height) {
      error = path + ": frames differ in size";
      return false;
    }
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Colour c;
        pixels.push_back(PixelColour(data + y * stride, x, c)
                             ? static_cast<uint8_t>(Nearest(palette, Quantise(c, palette.bits)))
                             : static_cast<uint8_t>(kTransparent));
      }
    // Graphic control: restore to background between frames, transparent index 0.
    out += std::string("\x21\xF9\x04\x09", 4);
    Put16(out, delay);
    out.push_back(static_cast<char>(kTransparent));
    out.push_back(0);
    // Image descriptor at 0, 0 covering the full size; its packed byte 0 means no local table and
    // no interlacing.
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0);
    // LZW minimum code size byte, which must match the one Compress uses.
    out.push_back(static_cast<char>(kMinCodeSize));
    std::vector<uint8_t> compressed = Compress(pixels);
    // Sub-blocks of at most 255 bytes, each with a length byte in front, e.g. 600 bytes become
    // 255, 255 and 90; a zero length then ends the frame.
    for (size_t pos = 0; pos < compressed.size(); pos += 255) {
      size_t n = std::min<size_t>(255, compressed.size() - pos);
      out.push_back(static_cast<char>(n));
      out.append(reinterpret_cast<const char*>(compressed.data() + pos), n);
    }
    out.push_back(0);
  }
  // GIF trailer byte.
  out.push_back(0x3B);

  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // One check covers both a failed open and a failed write, since a failed open leaves the stream
  // failed.
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Orvane::Skin
