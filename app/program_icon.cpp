/*
 * Finds the biggest image in an ICO directory and copies its bytes out. Data that isn't a
 * directory comes back whole, and a directory whose table or images don't fit the data gives
 * nothing.
 */
#include "app/program_icon.h"

#include <fstream>
#include <iterator>

#include "ui/text.h"

namespace Orvane {
namespace {

// ICONDIR: reserved 0, type 1, count; then 16-byte ICONDIRENTRYs: width,
// height (0 means 256), colours, reserved, planes, bit count, size (32-bit),
// offset (32-bit), all little-endian.
constexpr size_t kHeader = 6;
constexpr size_t kEntry = 16;

uint32_t Read16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

std::vector<uint8_t> LargestIconImage(const std::vector<uint8_t>& ico) {
  // A reserved field of 0 and a type of 1 mark an icon directory.
  if (ico.size() < kHeader || Read16(ico, 0) != 0 || Read16(ico, 2) != 1) return ico;
  size_t count = Read16(ico, 4);
  if (count == 0 || ico.size() < kHeader + count * kEntry) return {};
  size_t best = count;
  uint32_t best_area = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t e = kHeader + i * kEntry;
    uint32_t width = ico[e] == 0 ? 256 : ico[e];
    uint32_t height = ico[e + 1] == 0 ? 256 : ico[e + 1];
    uint32_t size = Read32(ico, e + 8);
    uint32_t offset = Read32(ico, e + 12);
    // Compared this way so that offset plus size can't overflow; an entry reaching past the end is
    // skipped, not fatal.
    if (offset > ico.size() || size > ico.size() - offset) continue;
    // Strictly greater, so the first of equal areas wins; a width byte of 0 counts as 256, so
    // 256×256 = 65536 beats 48×48 = 2304.
    if (width * height > best_area) {
      best_area = width * height;
      best = i;
    }
  }
  if (best == count) return {};
  size_t e = kHeader + best * kEntry;
  auto begin = ico.begin() + Read32(ico, e + 12);
  return std::vector<uint8_t>(begin, begin + Read32(ico, e + 8));
}

std::vector<uint8_t> ReadFileBytes(const std::u16string& path) {
  std::ifstream file(Velum::NativePath(path), std::ios::binary);
  if (!file) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace Orvane
