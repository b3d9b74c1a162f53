// KeymapDownload: writes the key assignments of a profile's Fn layer, and the
// macros and shortcut functions they use, into the keyboard (worker command 6).
//
// Family B (device types 201..299) keeps them in numbered slots: key slots
// (one key and the byte of its new function) and macro slots (one key and an
// event block of 168 bytes, sent in 28 feature reports). Family A (up to 200)
// takes macros and shortcuts as chunked output reports into slots counted from
// 0, then a key map table of 2 bytes per key index. Models from 300 on get
// nothing. Every key code, slot number and value goes out as its low byte.
//
// Family B event block (168 bytes): 0x01, slot, key, play count, then 2 bytes
// per event (key code, time byte). Time byte: bit 7 release; bits 6..5 unit
// (00: 10 ms, 01: 50 ms or, for 1551..3100 ms, 100 ms, 11: 1000 ms); bits
// 4..0 the count of units; never 0.
//
// Family A macro block (1200 bytes): play count, number of events, then 3
// bytes per key event: key code, delay bits 0..7, delay bits 8..14 (+0x80 for
// a press). Key map entry: value, kind (0x20 a key code, 0x40 a macro slot).
//
// Threads: the worker, one command at a time; the link's lock keeps each report whole.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "device/keyboard_link.h"
#include "files/layout_model.h"
#include "store/store_records.h"

namespace Orvane {

class Sleeper;

inline constexpr size_t kEventBlockSizeB = 168;
inline constexpr size_t kMacroSlotReportsB = 28;
inline constexpr int kMacroSlotsB = 12;
inline constexpr int kKeySlotsB = 10;
inline constexpr int kMaxEventsB = 82;  // (168 - 4) / 2
inline constexpr size_t kMacroBlockSizeA = 1200;
inline constexpr int kMaxEventsA = 399;  // (1200 - 2) / 3
inline constexpr size_t kKeyMapSizeA = 360;
inline constexpr int kKeyMapIndexesA = 180;

using EventBlockB = std::array<uint8_t, kEventBlockSizeB>;
using MacroBlockA = std::array<uint8_t, kMacroBlockSizeA>;
using KeyMapA = std::array<uint8_t, kKeyMapSizeA>;

class KeymapDownload {
 public:
  KeymapDownload(KeyboardLink& link, Sleeper& sleeper) : link_(link), sleeper_(sleeper) {}

  // Downloads the assignments of (profile, fn_layer) in the form of the model's
  // family. `key_indexes` is the layout's assignment map (key code to index),
  // used by family A; an empty map gives every key index 0.
  void Run(int32_t device_type, int32_t profile, int32_t fn_layer, const KeyIndexMap& key_indexes);

  void RunFamilyA(int32_t profile, int32_t fn_layer, const KeyIndexMap& key_indexes);
  void RunFamilyB(int32_t profile, int32_t fn_layer);

  // ---- Builders ----
  // The family B time byte of a delay in milliseconds.
  static uint8_t TimeByte(int32_t delay_ms, bool release);
  // Set key slot: 0x07 0xFA 0x01 slot key 0x01 value 0x01.
  static FeatureReport BuildKeySlotReport(int slot, int key_code, int value);
  // The event block of a macro slot for key `key_code` with function (type, value).
  static EventBlockB BuildEventBlock(int slot, int key_code, int32_t type, int32_t value);
  // Report n (0..27) of a macro slot.
  static FeatureReport BuildMacroSlotReport(const EventBlockB& block, size_t n);
  static MacroBlockA BuildMacroBlock(int32_t macro_id, size_t* event_count);
  static OutputReport BuildMacroChunk(const MacroBlockA& block, size_t event_count, int chunk, int slot);
  static OutputReport BuildShortcutReport(int32_t shortcut, int slot);
  static OutputReport BuildKeyMapChunk(const KeyMapA& table, int chunk);
  // Chunks of a family A macro of `event_count` events: T / 60 + 1 with T = 3 × (events + 1).
  static int MacroChunkCount(size_t event_count);

 private:
  void SetKeySlot(int32_t profile, int32_t fn_layer, int slot, int key_code);
  void WriteMacroSlot(int slot, int key_code, int32_t type, int32_t value);

  KeyboardLink& link_;
  Sleeper& sleeper_;
};

}  // namespace Orvane
