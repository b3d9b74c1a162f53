/*
 * Decodes the 64-byte reports by their id byte and compares each channel's full state with the
 * last one kept, so only changes become evdev key events. HandleReport checks the buffer, masks
 * out what ReleaseAll let go, and hands the state to ApplyKeyboard, ApplyButtons or ApplyConsumer.
 * Key marks a sync as pending, and Sync writes one SYN_REPORT only when something was emitted.
 */
#include "platform/linux/uinput_report_translator.h"

#include <linux/input-event-codes.h>

#include "platform/linux/evdev_key_table.h"

namespace Orvane {
namespace {

constexpr size_t kReportSize = 64;
constexpr uint8_t kMarker = 0x05;
constexpr int kFirstModifier = 0xE0, kLastModifier = 0xE7;

// Usage n is bit n%8 of byte n/8: usage 0xE1 (225) is byte 28, bit 1.
bool Bit(const std::array<uint8_t, 32>& bitmap, int usage) { return bitmap[usage / 8] & (1u << (usage % 8)); }
bool IsModifier(int usage) { return usage >= kFirstModifier && usage <= kLastModifier; }

}  // namespace

bool UinputReportTranslator::HandleReport(std::span<const uint8_t> buffer) {
  // The check comes before any read, so the bitmap at buffer offsets 3 to 34 stays inside the 64
  // bytes.
  if (buffer.size() != kReportSize || buffer[0] != kMarker) return false;
  const uint8_t* data = buffer.data() + 2;
  switch (buffer[1]) {
    case 1: {
      // Data byte 0 is always 0; the bitmap follows.
      std::array<uint8_t, 32> bitmap{};
      for (size_t i = 0; i < bitmap.size(); ++i) {
        bitmap[i] = data[1 + i];
        // A released bit lasts only while reports keep setting it, so a key the writer lifts and
        // presses again is typed again.
        released_keys_[i] &= bitmap[i];
        // With released 0x04 and report byte 0x04, the mask stays and the key is seen as up.
        bitmap[i] &= static_cast<uint8_t>(~released_keys_[i]);
      }
      ApplyKeyboard(bitmap);
      return true;
    }
    case 2: {
      uint8_t buttons = data[0];
      // With buttons 0x03 and released 0x01, 0x01 stays masked and only 0x02 is applied.
      released_buttons_ &= buttons;
      ApplyButtons(buttons & static_cast<uint8_t>(~released_buttons_));
      return true;
    }
    case 3: {
      uint16_t usage = static_cast<uint16_t>(data[0] | (data[1] << 8));
      // Any other value, 0 included, ends the mask, so that usage is pressed normally again later.
      if (usage != released_consumer_) released_consumer_ = 0;
      ApplyConsumer(usage == released_consumer_ ? 0 : usage);
      return true;
    }
    case 4: return true;
    default: return false;
  }
}

void UinputReportTranslator::ApplyKeyboard(const std::array<uint8_t, 32>& bitmap) {
  // Releases before presses, and modifiers pressed first and released last, so
  // that a report changing several keys never types a wrong chord.
  for (int pass = 0; pass < 2; ++pass) {
    for (int usage = 0; usage < 256; ++usage) {
      // Pass 0 handles ordinary keys and pass 1 the modifiers 0xE0 to 0xE7.
      if (IsModifier(usage) != (pass == 1)) continue;
      if (Bit(keys_, usage) && !Bit(bitmap, usage)) Key(KeyboardUsageToEvdev(usage), false);
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int usage = 0; usage < 256; ++usage) {
      if (IsModifier(usage) != (pass == 0)) continue;
      if (!Bit(keys_, usage) && Bit(bitmap, usage)) Key(KeyboardUsageToEvdev(usage), true);
    }
  }
  // Stored after the events, so the next report is compared with what was emitted.
  keys_ = bitmap;
  Sync();
}

void UinputReportTranslator::ApplyButtons(uint8_t buttons) {
  for (int bit = 0; bit < 8; ++bit) {
    bool was = buttons_ & (1u << bit), is = buttons & (1u << bit);
    if (was != is) Key(MouseBitToEvdev(bit), is);
  }
  buttons_ = buttons;
  Sync();
}

void UinputReportTranslator::ApplyConsumer(uint16_t usage) {
  if (usage != consumer_) {
    // The old usage goes up before the new one goes down.
    if (consumer_) Key(ConsumerUsageToEvdev(consumer_), false);
    if (usage) Key(ConsumerUsageToEvdev(usage), true);
    consumer_ = usage;
  }
  Sync();
}

void UinputReportTranslator::ReleaseAll() {
  // The masks must be set before the Apply calls below, which clear keys_, buttons_ and consumer_.
  for (size_t i = 0; i < keys_.size(); ++i) released_keys_[i] |= keys_[i];
  released_buttons_ |= buttons_;
  if (consumer_) released_consumer_ = consumer_;
  ApplyKeyboard({});
  ApplyButtons(0);
  ApplyConsumer(0);
}

bool UinputReportTranslator::NothingHeld() const {
  for (uint8_t byte : keys_)
    if (byte) return false;
  return buttons_ == 0 && consumer_ == 0;
}

void UinputReportTranslator::Key(uint16_t code, bool down) {
  if (!code) return;  // a usage without an evdev key: nothing to type
  sink_.Emit({EV_KEY, code, down ? 1 : 0});
  // One Sync then closes all the events emitted since the last one.
  pending_ = true;
}

void UinputReportTranslator::Sync() {
  if (!pending_) return;
  sink_.Emit({EV_SYN, SYN_REPORT, 0});
  pending_ = false;
}

}  // namespace Orvane
