/*
 * Decodes the key map download as the simulated firmware receives it. The constructor registers
 * one callback per report id, and each parses fixed byte offsets into a SimKeymapState under its
 * own mutex. Family B macro slots are assembled across reports in block_, with receiving_ marking
 * a block in progress. Family A chunks go straight into per-slot arrays and the key map.
 */
#include "sim/sim_keymap_decoder.h"

#include <algorithm>

#include "sim/sim_firmware.h"

namespace Orvane {
namespace {

// Offsets past the end read as 0, so short reports decode as zero-padded.
uint8_t At(const std::vector<uint8_t>& report, size_t offset) { return offset < report.size() ? report[offset] : 0; }

constexpr size_t kBlockBytes = 168;
constexpr size_t kBytesPerReport = 6;
constexpr size_t kMacroChunkData = 59;
constexpr size_t kKeyMapChunkData = 60;

}  // namespace

std::vector<std::pair<uint8_t, uint8_t>> SimMacroSlot::Events() const {
  std::vector<std::pair<uint8_t, uint8_t>> events;
  // Events start at byte 4 and stop at the first 0,0 pair or the block's end; bytes 4..7 of 0x04
  // 0x10 0x00 0x00 give one event.
  for (size_t at = 4; at + 1 < block.size(); at += 2) {
    if (block[at] == 0 && block[at + 1] == 0) break;
    events.emplace_back(block[at], block[at + 1]);
  }
  return events;
}

// The lambdas capture this, so this object must stay alive while the firmware can still decode
// these reports.
SimKeymapDecoder::SimKeymapDecoder(SimFirmware& firmware) {
  using R = const std::vector<uint8_t>&;
  firmware.SetDecoder(SimReportKind::Feature, 0xFA, [this](R r, SimFirmwareState&) { KeySlot(r); });
  firmware.SetDecoder(SimReportKind::Feature, 0xF1, [this](R r, SimFirmwareState&) { MacroSlotPart(r, true); });
  firmware.SetDecoder(SimReportKind::Feature, 0x00, [this](R r, SimFirmwareState&) { MacroSlotPart(r, false); });
  firmware.SetDecoder(SimReportKind::Output, 0x8E, [this](R r, SimFirmwareState&) { MacroChunk(r); });
  firmware.SetDecoder(SimReportKind::Output, 0x8D, [this](R r, SimFirmwareState&) { KeyMapChunk(r); });
}

SimKeymapState SimKeymapDecoder::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void SimKeymapDecoder::Clear() {
  std::lock_guard lock(mutex_);
  state_ = SimKeymapState{};
  block_.clear();
  receiving_ = false;
}

void SimKeymapDecoder::KeySlot(const std::vector<uint8_t>& r) {
  std::lock_guard lock(mutex_);
  ++state_.key_slot_reports;
  state_.key_slots[At(r, 3)] = SimKeySlot{At(r, 4), At(r, 6)};
}

void SimKeymapDecoder::MacroSlotPart(const std::vector<uint8_t>& r, bool first) {
  std::lock_guard lock(mutex_);
  if (first) {
    // A new first part arriving mid-block counts the unfinished block as broken and starts over.
    if (receiving_) ++state_.broken_macro_slots;  // the previous block never finished
    block_.clear();
    receiving_ = true;
  } else if (!receiving_) {
    ++state_.broken_macro_slots;
    return;
  }
  // Each part adds 6 bytes from report offset 2, so 168 bytes take 28 parts; the slot number is
  // byte 1 of the finished block.
  for (size_t i = 0; i < kBytesPerReport; ++i) block_.push_back(At(r, 2 + i));
  if (block_.size() < kBlockBytes) return;
  SimMacroSlot slot;
  std::copy_n(block_.begin(), kBlockBytes, slot.block.begin());
  state_.macro_slots[slot.block[1]] = slot;
  ++state_.macro_slot_writes;
  receiving_ = false;
}

void SimKeymapDecoder::MacroChunk(const std::vector<uint8_t>& r) {
  std::lock_guard lock(mutex_);
  SimMacroChunkA chunk;
  chunk.length = At(r, 2);
  chunk.offset = At(r, 3) | At(r, 4) << 8;
  chunk.slot = At(r, 5);
  std::copy_n(r.begin(), std::min(r.size(), chunk.report.size()), chunk.report.begin());
  state_.macro_chunks_a.push_back(chunk);
  auto& block = state_.macro_blocks_a[chunk.slot];
  // Offset 0 zeroes the slot first. Each chunk copies 59 bytes from report byte 6, whatever its
  // length byte says; offset 59 fills bytes 59..117, and bytes past 1199 are dropped.
  if (chunk.offset == 0) block.fill(0);  // a new macro for the slot
  for (size_t i = 0; i < kMacroChunkData; ++i) {
    size_t at = static_cast<size_t>(chunk.offset) + i;
    if (at < block.size()) block[at] = At(r, 6 + i);
  }
}

void SimKeymapDecoder::KeyMapChunk(const std::vector<uint8_t>& r) {
  std::lock_guard lock(mutex_);
  ++state_.key_map_chunks;
  // The announced length is capped at 60, and bytes past index 359 are dropped; length 60 at
  // offset 300 writes 300..359.
  size_t length = std::min<size_t>(At(r, 2), kKeyMapChunkData);
  size_t offset = At(r, 3) | static_cast<size_t>(At(r, 4)) << 8;
  for (size_t i = 0; i < length && offset + i < state_.key_map_a.size(); ++i) state_.key_map_a[offset + i] = At(r, 5 + i);
}

}  // namespace Orvane
