// The key map download, byte for byte, against the simulated keyboard's
// decoded slots and key map, with assignments and macros from a real store.
#include <gtest/gtest.h>

#include <vector>

#include "device/keymap_download.h"
#include "sim/sim_keymap_decoder.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/store_fixture.h"
#include "tests/sim/sim_link_fixture.h"

namespace Orvane {
namespace {

using Bytes = std::vector<uint8_t>;

class KeymapDownloadTest : public Test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The catalogue lets the rescan recognise the plugged keyboard, and the rescan must find it
    // before any download runs.
    sim.AddT880Catalogue();
    keyboard = sim.PlugCable();
    ASSERT_TRUE(sim.link.Rescan().present);
    // The decoder reads the keyboard's simulated firmware, so the tests check what the device
    // stored as well as what was sent.
    decoder = std::make_unique<SimKeymapDecoder>(keyboard->Firmware());
    // Drops the reports and waits from the plug and the rescan, so Sent and Waits hold only the
    // download's own.
    keyboard->ClearReports();
    sim.sleeper.Clear();
  }

  void Assign(int key, int type, int value, int value2 = 0) {
    KeyAssignmentRecord row;
    row.profile = 1;
    row.key_code = key;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_value2 = value2;
    ASSERT_GT(SaveKeyAssignment(row), 0);
  }
  // A macro of `count` presses and releases of A..Z in turn, each with `delay`.
  int AddMacroOf(int play_times, int count, int delay = 0) {
    MacroRecord macro;
    macro.play_times = play_times;
    macro.name = u"m";
    int id = static_cast<int>(AddMacroFull(macro));
    // Even indexes get type 2 and odd indexes type 3, and both events of a pair share a letter: i
    // = 0 and 1 use 0x41, i = 2 and 3 use 0x42, and after 26 pairs the letters start again at
    // 0x41.
    for (int i = 0; i < count; ++i) AddEvent(id, i, i % 2 == 0 ? 2 : 3, 0x41 + (i / 2) % 26, delay);
    return id;
  }
  static void AddEvent(int id, int index, int type, int vk, int delay) {
    MacroEventRecord event;
    event.macro_id = id;
    event.type = type;
    event.record_index = index;
    event.value = vk;
    event.delay_time = delay;
    AddMacroEvent(event);
  }
  std::vector<Bytes> Sent(SimReportKind kind) {
    std::vector<Bytes> out;
    for (const SimReport& report : keyboard->AcceptedReports())
      if (report.kind == kind) out.push_back(Bytes(report.bytes.begin(), report.bytes.begin() + (kind == SimReportKind::Feature ? 8 : 65)));
    return out;
  }
  static Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }
  // The first argument of Run picks the family: 201 is used for Family B, 100 for Family A, and
  // 300 sends nothing.
  void RunB() { download.Run(201, 1, 0, {}); }
  void RunA(const KeyIndexMap& indexes = {}) { download.Run(100, 1, 0, indexes); }

  OrvaneTest::SimLink sim;
  std::shared_ptr<SimKeyboard> keyboard;
  std::unique_ptr<SimKeymapDecoder> decoder;
  KeymapDownload download{sim.link, sim.sleeper};
};

// ---- Family B ----

TEST(KeymapTimeByte, UnitsAndCounts) {
  struct Case {
    int delay;
    bool release;
    uint8_t byte;
  };
  // The release form of a delay differs from the press form only by the top bit: 0 ms gives 0x01
  // down and 0x81 up, and 5000 ms up gives 0xE5. A negative delay gives 0x01 down but 0x80 up, and
  // 99999 ms gives 0x7F.
  const Case cases[] = {
      {0, false, 0x01},     {10, false, 0x01},   {0, true, 0x81},     {100, false, 0x0A},  {1000, false, 0x34},
      {5000, true, 0xE5},   {11, false, 0x01},   {19, false, 0x01},   {20, false, 0x02},   {310, false, 0x1F},
      {311, false, 0x26},   {1550, false, 0x3F}, {1551, false, 0x2F}, {2000, false, 0x34}, {3100, false, 0x3F},
      {3101, false, 0x63},  {31000, true, 0xFF}, {99999, false, 0x7F}, {-5, false, 0x01},  {-5, true, 0x80},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeymapDownload::TimeByte(c.delay, c.release), c.byte) << c.delay << (c.release ? " up" : " down");
}

TEST_F(KeymapDownloadTest, DisabledKeyAndShortcutTwo) {
  Assign(41, 1, 1);  // Esc disabled
  Assign(58, 7, 2);  // F1 is Ctrl+C
  RunB();
  SimKeymapState state = decoder->State();
  ASSERT_EQ(state.key_slots.count(1), 1u);
  EXPECT_EQ(state.key_slots[1].key, 41);
  EXPECT_EQ(state.key_slots[1].value, 1);
  ASSERT_EQ(state.macro_slots.count(1), 1u);
  Bytes expected(168, 0);
  // The block begins with the key (58) and a play count of 1, then one (usage, time byte) pair per
  // step: the two keys go down with 0x01 and come up in reverse order with 0x81, as TimeByte gives
  // for 0 ms.
  const uint8_t head[] = {0x01, 0x01, 58, 0x01, 224, 0x01, 6, 0x01, 6, 0x81, 224, 0x81};
  std::copy(std::begin(head), std::end(head), expected.begin());
  EXPECT_EQ(Bytes(state.macro_slots[1].block.begin(), state.macro_slots[1].block.end()), expected);

  // On the wire, in row order: the slot table request, the key slot, then the 28 macro slot reports.
  std::vector<Bytes> features = Sent(SimReportKind::Feature);
  // The 168-byte block goes out 6 bytes at a time, after each report's two header bytes: 168 / 6 =
  // 28 macro slot reports.
  ASSERT_EQ(features.size(), 1u + 1u + 28u);
  EXPECT_EQ(features[0], (Bytes{0x07, 0xFB, 0x01, 0, 0, 0, 0, 0}));
  EXPECT_EQ(features[1], (Bytes{0x07, 0xFA, 0x01, 0x01, 41, 0x01, 0x01, 0x01}));
  // The first macro slot report carries the block's first 6 bytes, and each later report continues
  // the block with second byte 0x00.
  EXPECT_EQ(features[2], (Bytes{0x07, 0xF1, 0x01, 0x01, 58, 0x01, 224, 0x01}));
  EXPECT_EQ(features[3], (Bytes{0x07, 0x00, 6, 0x01, 6, 0x81, 224, 0x81}));
  for (size_t n = 4; n < 30; ++n) EXPECT_EQ(features[n], (Bytes{0x07, 0x00, 0, 0, 0, 0, 0, 0})) << n;
}

TEST_F(KeymapDownloadTest, ValueZeroSendsTheClearingReport) {
  Assign(4, 2, 0, 5);  // only macro_value2 set
  RunB();
  std::vector<Bytes> features = Sent(SimReportKind::Feature);
  // Only the slot table request and the clearing key slot report are sent; the value in
  // macro_value2 is not used for a key of this type.
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features[1], (Bytes{0x07, 0xFA, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01}));
  EXPECT_EQ(decoder->State().key_slots[1].key, 0);
}

TEST_F(KeymapDownloadTest, AHundredEventsSendEightyTwo) {
  Assign(4, 3, AddMacroOf(7, 100, 100));
  RunB();
  SimMacroSlot slot = decoder->State().macro_slots[1];
  EXPECT_EQ(slot.key(), 4);
  EXPECT_EQ(slot.play_count(), 7);
  auto events = slot.Events();
  // A 168-byte block has a 4-byte head, which leaves 164 bytes, or 82 two-byte events; events past
  // the 82nd are dropped.
  ASSERT_EQ(events.size(), 82u);
  EXPECT_EQ(events[0], (std::pair<uint8_t, uint8_t>{4, 0x0A}));   // A down, 100 ms
  EXPECT_EQ(events[1], (std::pair<uint8_t, uint8_t>{4, 0x8A}));   // A up
  EXPECT_EQ(events[81], (std::pair<uint8_t, uint8_t>{4 + 40 % 26, 0x8A}));  // the 41st key's release
}

TEST_F(KeymapDownloadTest, EventTimeBytesFollowTheDelays) {
  MacroRecord macro;
  macro.play_times = 2;
  macro.name = u"t";
  int id = static_cast<int>(AddMacroFull(macro));
  AddEvent(id, 0, 2, 0x41, 0);
  AddEvent(id, 1, 3, 0x41, 0);
  AddEvent(id, 2, 2, 0xAF, 100);   // volume up: its internal code
  AddEvent(id, 3, 1, 0x41, 500);   // not a key event: nothing
  AddEvent(id, 4, 2, 666, 1000);   // the non-US "#" key
  AddEvent(id, 5, 3, 0x07, 5000);  // no key code: 0
  Assign(30, 3, id);
  RunB();
  SimMacroSlot slot = decoder->State().macro_slots[1];
  EXPECT_EQ(Head(Bytes(slot.block.begin(), slot.block.end()), 16),
            (Bytes{0x01, 0x01, 30, 2, 4, 0x01, 4, 0x81, 234, 0x0A, 50, 0x34, 0, 0xE5, 0, 0}));
}

TEST_F(KeymapDownloadTest, UsedSlotsAreClearedFirst) {
  // Marks two macro slots and one key slot as used in the firmware; the value at index 13 is not a
  // slot and must not cause a clearing write.
  keyboard->Firmware().Update([](SimFirmwareState& s) {
    s.slot_table[1] = 30;   // macro slot 1
    s.slot_table[3] = 31;   // macro slot 3
    s.slot_table[14] = 32;  // key slot 1
    s.slot_table[13] = 99;  // not a slot
  });
  RunB();
  std::vector<Bytes> features = Sent(SimReportKind::Feature);
  // With no rows in the store, the reports are the slot table request, 28 clearing reports for
  // each used macro slot, and one for the key slot.
  ASSERT_EQ(features.size(), 1u + 28u * 2 + 1u);
  EXPECT_EQ(features[1], (Bytes{0x07, 0xF1, 0x01, 0x01, 0, 0, 0, 0}));
  // Index 29 = 1 + 28, so the clearing of macro slot 3 begins right after the 28 reports of slot
  // 1.
  EXPECT_EQ(features[29], (Bytes{0x07, 0xF1, 0x01, 0x03, 0, 0, 0, 0}));
  EXPECT_EQ(features[57], (Bytes{0x07, 0xFA, 0x01, 0x01, 0, 0x01, 0, 0x01}));
  // 16 ms before each clearing write, besides the link's own waits.
  auto waits = sim.sleeper.Waits();
  EXPECT_EQ(std::count(waits.begin(), waits.end(), 16), 4 + 3 + 28 * 2 + 1);
}

TEST_F(KeymapDownloadTest, UnansweredSlotTableClearsMacroSlotsOneAndTwo) {
  keyboard->FailFeatureReads(-1);
  RunB();
  keyboard->FailFeatureReads(0);
  SimKeymapState state = decoder->State();
  // Without an answer, the download does not know which slots are used and clears macro slots 1
  // and 2; it sends no key slot report.
  EXPECT_EQ(state.macro_slot_writes, 2);
  EXPECT_EQ(state.macro_slots.count(1), 1u);
  EXPECT_EQ(state.macro_slots.count(2), 1u);
  EXPECT_EQ(state.key_slot_reports, 0);
}

TEST_F(KeymapDownloadTest, SlotCountersRunPastTheTable) {
  int id = AddMacroOf(1, 2);
  for (int key = 4; key < 4 + 13; ++key) Assign(key, 3, id);
  for (int key = 30; key < 30 + 11; ++key) Assign(key, 2, 5);
  RunB();
  SimKeymapState state = decoder->State();
  EXPECT_EQ(state.macro_slots.size(), 13u);
  // Each row takes its own slot even when the macro is the same: 13 rows fill macro slots 1 to 13,
  // the last one for key 4 + 12 = 16, and 11 rows fill key slots 1 to 11, the last for key 30 + 10
  // = 40.
  EXPECT_EQ(state.macro_slots[13].key(), 16);
  EXPECT_EQ(state.key_slots.size(), 11u);
  EXPECT_EQ(state.key_slots[11].key, 40);
}

TEST_F(KeymapDownloadTest, AMissingMacroSendsItsSlotEmpty) {
  int id = AddMacroOf(3, 4);
  Assign(4, 3, id);
  ASSERT_TRUE(DeleteMacro(id));
  Assign(5, 3, id);  // a row left pointing to the deleted macro
  RunB();
  SimMacroSlot slot = decoder->State().macro_slots[1];
  // When the macro is gone, the slot is still written, but empty: key 0, play count 0 and no
  // events.
  EXPECT_EQ(slot.key(), 0);
  EXPECT_EQ(slot.play_count(), 0);
  EXPECT_TRUE(slot.Events().empty());
}

// ---- Family A ----

TEST_F(KeymapDownloadTest, NineteenEventsGoInTwoChunksTheSecondEmpty) {
  Assign(4, 3, AddMacroOf(2, 19, 300));
  RunA();
  SimKeymapState state = decoder->State();
  ASSERT_EQ(state.macro_chunks_a.size(), 2u);
  const SimMacroChunkA& first = state.macro_chunks_a[0];
  const SimMacroChunkA& second = state.macro_chunks_a[1];
  EXPECT_EQ(Head(Bytes(first.report.begin(), first.report.end()), 14),
            (Bytes{0x00, 0x8E, 59, 0, 0, 0, 2, 19, 4, 0x2C, 0x81, 4, 0x2C, 0x01}));
  EXPECT_EQ(second.length, 0);
  // An empty chunk still follows, with offset 59 and length 0, so the end of the block is marked
  // by a chunk of its own.
  EXPECT_EQ(second.offset, 59);
  EXPECT_EQ(second.slot, 0);
  // 2 + 19 × 3 = 59 bytes: the block fits in the first chunk.
  EXPECT_EQ(first.report[6 + 56], 4 + 9);  // the last event: the tenth key's press
  EXPECT_EQ(first.report[6 + 57], 300 & 0xFF);
  // The last block byte, offset 58, lands at report byte 64, which is the last of the 65: 0x80 |
  // (300 >> 8) = 0x81.
  EXPECT_EQ(first.report[64], 0x80 | (300 >> 8));
  for (size_t i = 6; i < 65; ++i) EXPECT_EQ(second.report[i], 0) << i;
  // 10 ms before the macro, 100 ms before each chunk.
  auto waits = sim.sleeper.Waits();
  EXPECT_EQ(Bytes(waits.begin(), waits.begin() + 3), (Bytes{10, 100, 100}));
}

TEST_F(KeymapDownloadTest, TheSameMacroOnTwoKeysGoesIntoTwoSlots) {
  int id = AddMacroOf(1, 2);
  Assign(4, 3, id);
  Assign(5, 3, id);
  RunA({{4, 10}, {5, 11}});
  SimKeymapState state = decoder->State();
  ASSERT_EQ(state.macro_chunks_a.size(), 2u);
  EXPECT_EQ(state.macro_chunks_a[0].slot, 0);
  EXPECT_EQ(state.macro_chunks_a[1].slot, 1);
  // Both slots hold the same block, because each key that uses the macro gets its own copy.
  EXPECT_EQ(state.macro_blocks_a[0], state.macro_blocks_a[1]);
  EXPECT_EQ(state.key_map_a[20], 0);
  // The key map has two bytes per index: index 10 at bytes 20 and 21 holds slot 0 with the 0x40
  // mark, and index 11 holds slot 1.
  EXPECT_EQ(state.key_map_a[21], 0x40);
  EXPECT_EQ(state.key_map_a[22], 1);
  EXPECT_EQ(state.key_map_a[23], 0x40);
}

TEST_F(KeymapDownloadTest, MacrosTakeTheFirstSlotsWhateverTheRowOrder) {
  Assign(6, 7, 13);                 // the shortcut row comes first
  Assign(7, 3, AddMacroOf(1, 2));
  RunA({{6, 1}, {7, 2}});
  SimKeymapState state = decoder->State();
  ASSERT_EQ(state.macro_chunks_a.size(), 2u);
  // Macro rows are placed before shortcut rows, so the macro takes slot 0 and the shortcut slot 1,
  // whatever the store order.
  EXPECT_EQ(state.macro_chunks_a[0].slot, 0);  // the macro
  EXPECT_EQ(Head(Bytes(state.macro_chunks_a[1].report.begin(), state.macro_chunks_a[1].report.end()), 26),
            (Bytes{0x00, 0x8E, 18, 0, 0, 1, 1, 6,
                   226, 0x64, 0x80, 44, 0x64, 0x80, 27, 0x64, 0x80, 27, 0x64, 0, 44, 0x64, 0, 226, 0x64, 0}));
  // Index 1 (key 6) points to slot 1 and index 2 (key 7) points to slot 0.
  EXPECT_EQ(Head(Bytes(state.key_map_a.begin(), state.key_map_a.end()), 6), (Bytes{0, 0, 1, 0x40, 0, 0x40}));
}

TEST_F(KeymapDownloadTest, KeyMapEntriesAndTheAnnouncedPart) {
  Assign(4, 2, 5);     // index 3: sends B
  Assign(5, 1, 1);     // index 4: disabled
  Assign(6, 6, 1);     // index 5: media value, factory entry
  Assign(7, 2, 9);     // no index in the layout: left out
  Assign(8, 2, 232);   // index 115: sent, but beyond the announced part
  Assign(9, 7, 99);    // index 6: an unknown shortcut still gets its slot
  RunA({{4, 3}, {5, 4}, {6, 5}, {8, 115}, {9, 6}});
  std::vector<Bytes> outputs = Sent(SimReportKind::Output);
  // One chunk for the shortcut's slot, then four key map chunks.
  ASSERT_EQ(outputs.size(), 1u + 4u);
  EXPECT_EQ(Head(outputs[0], 20), (Bytes{0x00, 0x8E, 12, 0, 0, 0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  for (int j = 0; j < 4; ++j) {
    // The key map chunks have data lengths 60, 60, 60 and 40 at offsets 0, 60, 120 and 180, which
    // announces 220 bytes, or 110 indexes.
    EXPECT_EQ(Head(outputs[1 + j], 5), (Bytes{0x00, 0x8D, static_cast<uint8_t>(j == 3 ? 40 : 60),
                                             static_cast<uint8_t>(60 * j), 0}));
  }
  EXPECT_EQ(Head(Bytes(outputs[1].begin() + 5, outputs[1].end()), 14),
            (Bytes{0, 0, 0, 0, 0, 0, 5, 0x20, 0, 0x20, 0, 0, 0, 0x40}));
  // Index 115 sits at bytes 230 and 231, that is at 5 + 230 - 180 in the last report, past its 40
  // announced bytes.
  EXPECT_EQ(outputs[4][5 + 230 - 180], 232);  // the last chunk carries index 115 ...
  EXPECT_EQ(outputs[4][5 + 231 - 180], 0x20);
  EXPECT_EQ(decoder->State().key_map_a[230], 0);  // ... but does not announce it
  EXPECT_EQ(decoder->State().key_map_chunks, 4);
}

TEST_F(KeymapDownloadTest, AFailedChunkEndsTheMacrosButNotTheKeyMap) {
  Assign(4, 3, AddMacroOf(1, 40));  // three chunks
  Assign(5, 3, AddMacroOf(1, 2));
  Assign(6, 7, 1);
  keyboard->FailWrites(2, 1);  // the second chunk fails, and its retry
  RunA({{4, 0}, {5, 1}, {6, 2}});
  keyboard->FailWrites(0);
  std::vector<Bytes> outputs = Sent(SimReportKind::Output);
  // The failed writes do not appear among the accepted reports: after the first chunk, the macro
  // downloads stop and the key map is still sent.
  ASSERT_EQ(outputs.size(), 1u + 4u);  // the first chunk and the key map
  EXPECT_EQ(outputs[1][1], 0x8D);
  // Indexes 0, 1 and 2 hold no slot references, so the key map does not point to macros that were
  // never completed.
  EXPECT_EQ(Head(Bytes(outputs[1].begin() + 5, outputs[1].end()), 6), (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST_F(KeymapDownloadTest, WithoutAnIndexTableEveryKeyIsIndexZero) {
  Assign(4, 2, 7);
  Assign(5, 2, 9);
  RunA();
  // Both rows write index 0, and the later row, sending 9, overwrites the earlier one.
  EXPECT_EQ(decoder->State().key_map_a[0], 9);  // the last row wins index 0
  EXPECT_EQ(decoder->State().key_map_a[1], 0x20);
}

TEST_F(KeymapDownloadTest, ModelsFromThreeHundredGetNothing) {
  Assign(4, 2, 5);
  download.Run(300, 1, 0, {});
  EXPECT_TRUE(keyboard->AcceptedReports().empty());
}

}  // namespace
}  // namespace Orvane
