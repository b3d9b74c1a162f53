// SimKeymapDecoder: the simulated firmware's side of the key map download.
//
// Installs decoders into a SimFirmware for the download's reports and keeps
// what they wrote, as the keyboard would hold it:
// - family B: key slots (0x07 0xFA) and macro slots, whose 168-byte event
//   block arrives in 28 feature reports (0x07 0xF1, then 27 × 0x07 0x00);
// - family A: macro and shortcut chunks (0x00 0x8E) into 1200-byte slot blocks,
//   and the key map (0x00 0x8D), of which only the announced bytes count.
// Thread-safe: decoders run under the firmware's lock and this object's own.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace Orvane {

class SimFirmware;

struct SimKeySlot {
  int key = 0;
  int value = 0;
};

// A family B macro slot as the event block left it.
struct SimMacroSlot {
  std::array<uint8_t, 168> block{};
  int key() const { return block[2]; }
  int play_count() const { return block[3]; }
  // The (key code, time byte) pairs up to the first pair of zeros.
  std::vector<std::pair<uint8_t, uint8_t>> Events() const;
};

// One 0x8E chunk of family A as it arrived.
struct SimMacroChunkA {
  int length = 0;  // byte 2
  int offset = 0;  // bytes 3 and 4
  int slot = 0;    // byte 5
  std::array<uint8_t, 65> report{};
};

struct SimKeymapState {
  std::map<int, SimKeySlot> key_slots;      // family B, by slot number
  std::map<int, SimMacroSlot> macro_slots;  // family B, by slot number (byte 1 of the block)
  int key_slot_reports = 0;
  int macro_slot_writes = 0;                // complete event blocks
  int broken_macro_slots = 0;               // reports 1..27 without their first, or cut short

  std::map<int, std::array<uint8_t, 1200>> macro_blocks_a;  // family A, by slot: the bytes carried
  std::vector<SimMacroChunkA> macro_chunks_a;               // in arrival order
  std::array<uint8_t, 360> key_map_a{};                     // the announced bytes
  int key_map_chunks = 0;
};

class SimKeymapDecoder {
 public:
  // Installs the decoders; the firmware must outlive this object's use.
  explicit SimKeymapDecoder(SimFirmware& firmware);
  SimKeymapDecoder(const SimKeymapDecoder&) = delete;
  SimKeymapDecoder& operator=(const SimKeymapDecoder&) = delete;

  SimKeymapState State() const;
  void Clear();

 private:
  void KeySlot(const std::vector<uint8_t>& report);
  void MacroSlotPart(const std::vector<uint8_t>& report, bool first);
  void MacroChunk(const std::vector<uint8_t>& report);
  void KeyMapChunk(const std::vector<uint8_t>& report);

  mutable std::mutex mutex_;
  SimKeymapState state_;
  std::vector<uint8_t> block_;  // the event block being received
  bool receiving_ = false;
};

}  // namespace Orvane
