/*
 * Downloads one profile layer's key assignments to the keyboard, and Run picks the family by
 * device type. Family B reads the slot table first and clears every macro and key slot it marks as
 * used. It then walks the assignment rows, giving macros and shortcuts successive macro slots and
 * other functions successive key slots. Family A sends the macros as chunks, then the shortcuts,
 * numbering slots from 0 in that order, and then builds a key map from the rows and those slots,
 * sent in four chunks. The static builders only shape bytes; the Run methods and private helpers
 * send them through link_ and wait through sleeper_ between steps.
 */
#include "device/keymap_download.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>

#include "device/keyboard_reports.h"
#include "device/sleeper.h"
#include "keys/key_code_table.h"
#include "keys/key_function_catalogue.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"

namespace Orvane {
namespace {

using std::chrono::milliseconds;

// Device types up to and including this value are family A; Run sends types above kLastFamilyB
// nowhere.
constexpr int32_t kLastFamilyA = 200;
constexpr int32_t kLastFamilyB = 299;

// Family B report bytes.
constexpr uint8_t kKeySlotCommand = 0xFA;
// Byte 1 of the first of a macro slot's 28 reports; the other 27 carry kMacroSlotNextCommand
// there.
constexpr uint8_t kMacroSlotFirstCommand = 0xF1;
constexpr uint8_t kMacroSlotNextCommand = 0x00;
// 28 reports of 6 bytes carry the 168-byte event block exactly.
constexpr size_t kMacroSlotBytesPerReport = 6;
// Time bytes of a shortcut step: unit 0 with count 1, the second with the release bit 7 set.
constexpr uint8_t kShortcutPressTime = 0x01;
constexpr uint8_t kShortcutReleaseTime = 0x81;

// Family A report bytes.
constexpr uint8_t kMacroCommandA = 0x8E;
constexpr uint8_t kKeyMapCommandA = 0x8D;
// Macro chunks carry 59 data bytes from offset 6, so a chunk fills report bytes 6 to 64.
constexpr size_t kMacroChunkData = 59;
constexpr size_t kMacroChunkDataOffset = 6;
constexpr size_t kKeyMapChunkData = 60;
constexpr size_t kKeyMapChunkDataOffset = 5;
// Three chunks of 60 table bytes and a last of 40 announce 220 bytes.
constexpr int kKeyMapChunks = 4;
constexpr uint8_t kKeyMapLastLength = 40;  // 220 bytes announced in all
// Byte 1 of a key map entry: byte 0 is a key code (kKindKey) or a slot number (kKindMacroSlot).
constexpr uint8_t kKindKey = 0x20;
constexpr uint8_t kKindMacroSlot = 0x40;
// Written where a macro event keeps its delay low byte, so each shortcut step is 100 with bits
// 8..14 zero.
constexpr uint8_t kShortcutStepDelay = 0x64;
// Unlike family B, family A marks the press, not the release; a release leaves bit 7 clear.
constexpr uint8_t kPressFlagA = 0x80;

// Macro event types that both block builders keep; events of any other type are skipped.
constexpr int kEventKeyDown = 2;
constexpr int kEventKeyUp = 3;

// The step waits of the download itself (the link adds its own before each feature report).
constexpr milliseconds kSlotWait{16};
// Before each family A macro and each shortcut report.
constexpr milliseconds kMacroWaitA{10};
// Before every macro chunk, so a macro of 2 chunks waits 10 + 100 + 100 ms.
constexpr milliseconds kChunkWaitA{100};
// Once before the key map table is built and sent; kKeyMapChunkWaitA then precedes each of its
// chunks.
constexpr milliseconds kKeyMapWaitA{20};
constexpr milliseconds kKeyMapChunkWaitA{10};

// Low byte of a value: 300 becomes 0x2C, -1 becomes 0xFF.
uint8_t Low(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// Macros and shortcuts take macro slots in family B and slot numbers in family A; other types do
// not.
bool IsMacroSlotType(int32_t type) {
  return type == static_cast<int32_t>(KeyFunctionType::kMacro) || type == static_cast<int32_t>(KeyFunctionType::kShortcut);
}

// The key index of a key code for family A; none when the layout has a table without it.
std::optional<int32_t> KeyIndexOf(const KeyIndexMap& key_indexes, int32_t key_code) {
  // With no table every key shares index 0, so in RunFamilyA each row overwrites entry 0 and the
  // last row wins.
  if (key_indexes.empty()) return 0;
  auto it = key_indexes.find(key_code);
  if (it == key_indexes.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void KeymapDownload::Run(int32_t device_type, int32_t profile, int32_t fn_layer, const KeyIndexMap& key_indexes) {
  if (device_type <= kLastFamilyA) RunFamilyA(profile, fn_layer, key_indexes);
  else if (device_type <= kLastFamilyB) RunFamilyB(profile, fn_layer);
}

// ---- Family B ----

uint8_t KeymapDownload::TimeByte(int32_t delay_ms, bool release) {
  // Delays above 31000 ms are capped, so the count never exceeds 31 in any branch: 310/10,
  // 1550/50, 3100/100 and 31000/1000 are all 31.
  int32_t d = std::min<int32_t>(delay_ms, 31000);
  int unit = 0, count = 0;
  if (d < 0) {
    count = 0;
  } else if (d <= 10) {
    count = 1;
  } else if (d <= 310) {
    // Example: 250 ms gives unit 0 and count 25, byte 0x19.
    count = d / 10;
  } else if (d <= 1550) {
    // Example: 500 ms gives count 10, byte 0x20 + 10 = 0x2A; as a release 0xAA.
    unit = 1, count = d / 50;
  } else if (d <= 3100) {
    // Unit code 10 is never sent; how the keyboard reads it is not known.
    unit = 1, count = d / 100;
  } else {
    // Example: 31000 ms gives 0x60 + 31 = 0x7F.
    unit = 3, count = d / 1000;
  }
  int byte = (release ? 0x80 : 0) + unit * 0x20 + count;
  // A negative press delay gives byte 0 and becomes 1; a negative release delay gives 0x80, which
  // is kept.
  return static_cast<uint8_t>(byte <= 1 ? 1 : byte);
}

FeatureReport KeymapDownload::BuildKeySlotReport(int slot, int key_code, int value) {
  return {kFeatureReportId, kKeySlotCommand, 0x01, Low(slot), Low(key_code), 0x01, Low(value), 0x01};
}

EventBlockB KeymapDownload::BuildEventBlock(int slot, int key_code, int32_t type, int32_t value) {
  EventBlockB block{};
  block[0] = 0x01;
  block[1] = Low(slot);
  // Bytes 0 to 3 are the header; events start at 4, and 82 events of 2 bytes end exactly at byte
  // 168.
  size_t at = 4;
  if (type == static_cast<int32_t>(KeyFunctionType::kShortcut)) {
    // A shortcut always plays once; each of its steps is a usage and the fixed press or release
    // time byte.
    block[2] = Low(key_code);
    block[3] = 1;
    for (const ShortcutStep& step : ShortcutSequence(value)) {
      block[at++] = step.usage;
      block[at++] = step.down ? kShortcutPressTime : kShortcutReleaseTime;
    }
  } else if (type == static_cast<int32_t>(KeyFunctionType::kMacro)) {
    MacroRecord macro;
    if (GetMacro(value, macro)) {
      // Without a macro row, key and play count stay 0 in bytes 2 and 3.
      block[2] = Low(key_code);
      block[3] = Low(macro.play_times);
    }
    // The events go out even when the macro row is gone.
    std::vector<MacroEventRecord> events;
    ListMacroEvents(value, events);
    int written = 0;
    for (const MacroEventRecord& event : events) {
      if (event.type != kEventKeyDown && event.type != kEventKeyUp) continue;
      if (written == kMaxEventsB) break;
      // For any type other than shortcut or macro the block stays 0x01, the slot and zeros.
      block[at++] = Low(VirtualKeyToKeyCode(event.value));
      block[at++] = TimeByte(event.delay_time, event.type == kEventKeyUp);
      ++written;
    }
  }
  return block;
}

FeatureReport KeymapDownload::BuildMacroSlotReport(const EventBlockB& block, size_t n) {
  FeatureReport report{};
  report[0] = kFeatureReportId;
  // The first report is marked 0xF1; reports 1 to 27 carry 0x00 there, and report n carries block
  // bytes 6n to 6n+5.
  report[1] = n == 0 ? kMacroSlotFirstCommand : kMacroSlotNextCommand;
  for (size_t i = 0; i < kMacroSlotBytesPerReport; ++i) report[2 + i] = block[n * kMacroSlotBytesPerReport + i];
  return report;
}

void KeymapDownload::WriteMacroSlot(int slot, int key_code, int32_t type, int32_t value) {
  EventBlockB block = BuildEventBlock(slot, key_code, type, value);
  // All 28 reports go out back to back; the link's own wait precedes each one.
  for (size_t n = 0; n < kMacroSlotReportsB; ++n) link_.SendFeature(BuildMacroSlotReport(block, n));
}

void KeymapDownload::SetKeySlot(int32_t profile, int32_t fn_layer, int slot, int key_code) {
  KeyAssignmentRecord row;
  bool found = GetKeyAssignment(profile, fn_layer, key_code, row);
  // A missing row or a value below 1 clears the slot; with key_code 0, as the clearing loop calls
  // it, the slot is cleared unless key code 0 has an assignment.
  if (!found || row.macro_value < 1) {
    link_.SendFeature(BuildKeySlotReport(slot, 0, 0));  // clears the slot
    return;
  }
  // Factory functions and macro or shortcut functions leave the slot untouched; macros and
  // shortcuts go to macro slots instead.
  if (row.macro_type == static_cast<int32_t>(KeyFunctionType::kFactory) || IsMacroSlotType(row.macro_type)) return;
  link_.SendFeature(BuildKeySlotReport(slot, key_code, row.macro_value));
}

void KeymapDownload::RunFamilyB(int32_t profile, int32_t fn_layer) {
  // A read without an answer leaves the request in the table: macro slots 1
  // and 2 (bytes 0xFB and 0x01) are then cleared, no key slot is.
  FeatureReport request = BuildSlotTableRequest();
  // Pre-filled so that a failed read leaves the request bytes, not zeros, in the table.
  SlotTable table{};
  std::copy(request.begin(), request.end(), table.begin());
  link_.ReadSlotTable(request, table);

  for (int i = 1; i <= kMacroSlotsB; ++i) {
    // Table bytes 1 to 12 mark the used macro slots.
    if (table[static_cast<size_t>(i)] == 0) continue;
    sleeper_.Sleep(kSlotWait);
    WriteMacroSlot(i, 0, 0, 0);
  }
  for (int j = 1; j <= kKeySlotsB; ++j) {
    // Table bytes 14 to 23 mark key slots 1 to 10.
    if (table[static_cast<size_t>(13 + j)] == 0) continue;
    sleeper_.Sleep(kSlotWait);
    SetKeySlot(profile, fn_layer, j, 0);
  }

  std::vector<KeyAssignmentRecord> rows;
  ListKeyAssignments(profile, fn_layer, rows);
  // Both counters start at 1 and follow the row order; macro slots and key slots are numbered
  // independently.
  int macro_slot = 1, key_slot = 1;
  for (const KeyAssignmentRecord& row : rows) {
    if (row.macro_type == static_cast<int32_t>(KeyFunctionType::kFactory)) continue;
    sleeper_.Sleep(kSlotWait);
    if (IsMacroSlotType(row.macro_type)) {
      WriteMacroSlot(macro_slot++, row.key_code, row.macro_type, row.macro_value);
    } else {
      SetKeySlot(profile, fn_layer, key_slot++, row.key_code);
    }
  }
}

// ---- Family A ----

MacroBlockA KeymapDownload::BuildMacroBlock(int32_t macro_id, size_t* event_count) {
  MacroBlockA block{};
  MacroRecord macro;
  // Play count clamped to 1..255; a missing macro row plays once.
  block[0] = GetMacro(macro_id, macro) ? static_cast<uint8_t>(std::clamp(macro.play_times, 1, 255)) : 1;
  std::vector<MacroEventRecord> events;
  ListMacroEvents(macro_id, events);
  // Byte 1 counts every listed event, including skipped types, as its low byte; the same total is
  // returned through event_count.
  block[1] = Low(static_cast<int32_t>(events.size()));
  size_t at = 2;
  int written = 0;
  for (const MacroEventRecord& event : events) {
    if (event.type != kEventKeyDown && event.type != kEventKeyUp) continue;
    if (written == kMaxEventsA) break;
    uint32_t delay = static_cast<uint32_t>(event.delay_time);
    block[at++] = Low(VirtualKeyToKeyCode(event.value));
    block[at++] = static_cast<uint8_t>(delay & 0xFF);
    // Example: a 300 ms press writes delay bytes 0x2C and 0x81; the same release writes 0x2C and
    // 0x01.
    block[at++] = static_cast<uint8_t>(((delay >> 8) & 0x7F) | (event.type == kEventKeyDown ? kPressFlagA : 0));
    ++written;
  }
  if (event_count) *event_count = events.size();
  return block;
}

int KeymapDownload::MacroChunkCount(size_t event_count) {
  size_t total = 3 * (event_count + 1);
  // Example: 5 events give T = 18 and 1 chunk; 20 events give T = 63 and 2 chunks; 19 events give
  // T = 60 and 2 chunks, the second announcing 0 bytes.
  return static_cast<int>(total / 60) + 1;
}

OutputReport KeymapDownload::BuildMacroChunk(const MacroBlockA& block, size_t event_count, int chunk, int slot) {
  size_t total = 3 * (event_count + 1);
  size_t last = total / 60;
  size_t offset = kMacroChunkData * static_cast<size_t>(chunk);
  OutputReport report{};
  report[0] = kOutputReportId;
  report[1] = kMacroCommandA;
  // Example for 20 events: chunk 0 announces 59 bytes at offset 0, chunk 1 announces 63 - 60 = 3
  // at offset 59.
  report[2] = static_cast<size_t>(chunk) == last ? static_cast<uint8_t>(total - 60 * last) : kMacroChunkData;
  // Bytes 3 and 4 hold the block offset, little-endian.
  report[3] = static_cast<uint8_t>(offset & 0xFF);
  report[4] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  report[5] = Low(slot);
  // Chunks reaching past the block carry zeros there.
  for (size_t i = 0; i < kMacroChunkData && offset + i < block.size(); ++i)
    report[kMacroChunkDataOffset + i] = block[offset + i];
  return report;
}

OutputReport KeymapDownload::BuildShortcutReport(int32_t shortcut, int slot) {
  std::span<const ShortcutStep> steps = ShortcutSequence(shortcut);
  // An unknown function still announces four steps, all zero.
  size_t count = steps.empty() ? 4 : steps.size();
  OutputReport report{};
  report[0] = kOutputReportId;
  report[1] = kMacroCommandA;
  // Bytes 3 and 4, the offset, stay 0: a shortcut is always one chunk.
  report[2] = static_cast<uint8_t>(3 * count);
  report[5] = Low(slot);
  report[6] = 1;
  report[7] = static_cast<uint8_t>(count);
  size_t at = 8;
  for (const ShortcutStep& step : steps) {
    report[at++] = step.usage;
    report[at++] = kShortcutStepDelay;
    report[at++] = step.down ? kPressFlagA : 0;
  }
  return report;
}

OutputReport KeymapDownload::BuildKeyMapChunk(const KeyMapA& table, int chunk) {
  size_t offset = kKeyMapChunkData * static_cast<size_t>(chunk);
  OutputReport report{};
  report[0] = kOutputReportId;
  report[1] = kKeyMapCommandA;
  // Chunk c carries table bytes 60c to 60c + 59; the last chunk announces 40 of them.
  report[2] = chunk == kKeyMapChunks - 1 ? kKeyMapLastLength : kKeyMapChunkData;
  report[3] = static_cast<uint8_t>(offset & 0xFF);
  // Offsets reach at most 180, so the high byte is 0 for every chunk.
  report[4] = static_cast<uint8_t>(offset >> 8);
  for (size_t i = 0; i < kKeyMapChunkData; ++i) report[kKeyMapChunkDataOffset + i] = table[offset + i];
  return report;
}

void KeymapDownload::RunFamilyA(int32_t profile, int32_t fn_layer, const KeyIndexMap& key_indexes) {
  std::vector<KeyAssignmentRecord> rows;
  ListKeyAssignments(profile, fn_layer, rows);
  // Key code to the slot its macro or shortcut received; the key map reads it to point keys at
  // slots.
  std::map<int32_t, int> slot_of_key;
  int slot = 0;

  // Macros first, then the shortcuts, whatever the order of their rows.
  bool failed = false;
  for (const KeyAssignmentRecord& row : rows) {
    if (row.macro_type != static_cast<int32_t>(KeyFunctionType::kMacro)) continue;
    size_t events = 0;
    MacroBlockA block = BuildMacroBlock(row.macro_value, &events);
    sleeper_.Sleep(kMacroWaitA);
    for (int chunk = 0; chunk < MacroChunkCount(events) && !failed; ++chunk) {
      sleeper_.Sleep(kChunkWaitA);
      failed = !link_.SendOutput(BuildMacroChunk(block, events, chunk, slot));
    }
    if (failed) break;  // later macros and every shortcut are not sent
    // A slot is given only once every chunk of the macro was sent, so a failing macro's key gets
    // no entry.
    slot_of_key[row.key_code] = slot++;
  }
  if (!failed) {
    for (const KeyAssignmentRecord& row : rows) {
      if (row.macro_type != static_cast<int32_t>(KeyFunctionType::kShortcut)) continue;
      sleeper_.Sleep(kMacroWaitA);
      // A failed shortcut write is not checked; its key still gets the slot.
      link_.SendOutput(BuildShortcutReport(row.macro_value, slot));
      slot_of_key[row.key_code] = slot++;
    }
  }

  sleeper_.Sleep(kKeyMapWaitA);
  KeyMapA table{};
  for (const KeyAssignmentRecord& row : rows) {
    std::optional<int32_t> index = KeyIndexOf(key_indexes, row.key_code);
    // Rows with no index, or one outside 0..179, leave the table unchanged.
    if (!index || *index < 0 || *index >= kKeyMapIndexesA) continue;
    // Each index owns 2 bytes: index 7 fills bytes 14 and 15.
    uint8_t* entry = table.data() + 2 * static_cast<size_t>(*index);
    switch (static_cast<KeyFunctionType>(row.macro_type)) {
      case KeyFunctionType::kKey:
        entry[0] = Low(row.macro_value);
        entry[1] = kKindKey;
        break;
      case KeyFunctionType::kDisabled:
        entry[0] = 0x00;
        entry[1] = kKindKey;
        break;
      case KeyFunctionType::kMacro:
      case KeyFunctionType::kShortcut: {
        auto it = slot_of_key.find(row.key_code);
        if (it == slot_of_key.end()) break;  // its macro did not reach the keyboard
        entry[0] = Low(it->second);
        entry[1] = kKindMacroSlot;
        break;
      }
      // Factory and other types leave the entry zero.
      default:
        break;
    }
  }
  for (int chunk = 0; chunk < kKeyMapChunks; ++chunk) {
    sleeper_.Sleep(kKeyMapChunkWaitA);
    link_.SendOutput(BuildKeyMapChunk(table, chunk));  // a failure does not stop the key map
  }
}

}  // namespace Orvane
