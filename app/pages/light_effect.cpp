/*
 * Implements the pure effect-row helpers: reading effect names and typed colour numbers, deciding
 * which effects are listed and sent, and packing area colour indexes into nibbles of a row.
 * kAreaSlots maps each area to a row field and a shift; FieldOf picks that field, and AreaIndex
 * and SetAreaIndex shift and mask through it.
 */
#include "app/pages/light_effect.h"

namespace Orvane {
namespace {

// Where each area's index lives: the row field and the nibble's shift.
enum class AreaField { kSpeed, kDirection, kColourIndex };
struct AreaSlot {
  AreaField field;
  int shift;
};
constexpr std::array<AreaSlot, kAreaCount> kAreaSlots = {{
    {AreaField::kSpeed, 4},        // area 1
    {AreaField::kDirection, 0},    // area 2
    {AreaField::kDirection, 4},    // area 3
    {AreaField::kColourIndex, 0},  // area 4
    {AreaField::kColourIndex, 4},  // area 5
    {AreaField::kSpeed, 4},        // area 6: the keyboard has no nibble of its own for it
}};

// The row's field holding an area (const or not, as the row).
template <class Row>
auto& FieldOf(Row& row, AreaField field) {
  // kColourIndex breaks out so that the colorindex return after the switch also serves as the path
  // for every other value.
  switch (field) {
    case AreaField::kSpeed: return row.speed;
    case AreaField::kDirection: return row.direction;
    case AreaField::kColourIndex: break;
  }
  return row.colorindex;
}

using namespace NamedColour;
constexpr std::array<uint32_t, kAreaColours> kAreas16 = {kRed, kGreen, kBlue, kMagenta, kYellow, kCyan, kWhite};
constexpr std::array<uint32_t, kAreaColours> kArea2 = {kRed, kGreen, kBlue, kYellow, kMagenta, 16769280, kWhite};
constexpr std::array<uint32_t, kAreaColours> kArea3 = {kRed, kGreen, 14745600, kYellow, 16711905, kCyan, kWhite};
constexpr std::array<uint32_t, kAreaColours> kArea4 = {kRed, kGreen, 14745600, kYellow, kMagenta, kCyan, kWhite};
constexpr std::array<uint32_t, kAreaColours> kArea5 = {kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite};

}  // namespace

int EffectNameText(std::u16string_view name) {
  int value = 0;
  for (char16_t c : name) {
    // Any non-digit gives 0, so such a name is shown as written; an empty name also gives 0.
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Stopping past one million keeps the running value from overflowing on a long run of digits.
    if (value > 1000000) return 0;
  }
  return value;
}

bool ListedOver(int32_t config_func, int connection_mode) {
  // Only an attribute that is exactly kMusic is left out; music together with other bits stays
  // listed over wireless.
  bool wireless = connection_mode == 1 || connection_mode == 2;
  return !(wireless && config_func == EffectFlag::kMusic);
}


bool SendsEffect(int32_t config_func) {
  if (config_func & EffectFlag::kPerKey) return true;
  // Per-key wins even with music or screen bits set: 0x0201 is not sent, 0x0301 is.
  return (config_func & (EffectFlag::kMusic | EffectFlag::kScreen)) == 0;
}

DirectionValues LeftRightValues(bool family_a) { return family_a ? DirectionValues{0, 1} : DirectionValues{1, 2}; }

int AreaIndex(const LightRecord& row, int area) {
  if (area < 1 || area > kAreaCount) return 0;
  const AreaSlot& slot = kAreaSlots[area - 1];
  return (FieldOf(row, slot.field) >> slot.shift) & 0x0F;
}

void SetAreaIndex(LightRecord& row, int area, int index) {
  if (area < 1 || area > kAreaCount) return;
  const AreaSlot& slot = kAreaSlots[area - 1];
  int32_t& field = FieldOf(row, slot.field);
  // Example: area 3 (direction, shift 4), direction 0x12 and index 5: clearing gives 0x02, OR with
  // 0x50 gives 0x52. The index is masked to four bits, so 16 stores 0.
  field = (field & ~(0x0F << slot.shift)) | ((index & 0x0F) << slot.shift);
}

const std::array<uint32_t, kAreaColours>& AreaColours(int area) {
  switch (area) {
    case 2: return kArea2;
    case 3: return kArea3;
    case 4: return kArea4;
    case 5: return kArea5;
    // Areas 1 and 6, and any number outside 2..5, get the kAreas16 set.
    default: return kAreas16;
  }
}

int ColourComponent(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty()) return 0;
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    if (value > 255) return 255;  // no overflow however long the text
  }
  return value;
}

}  // namespace Orvane
