// The protocol against the simulated keyboard: what the firmware decoded, the
// raw reports on the wire, and the protocol's waits.
#include <gtest/gtest.h>

#include <vector>

#include "device/keyboard_protocol.h"
#include "tests/sim/sim_link_fixture.h"

namespace Orvane {
namespace {

using OrvaneTest::SimLink;

// Arguments in the record's field order, mode first and config_func last.
LightRecord Light(int mode, int brightness, int speed, int direction, int colorful, int colorindex, int color_value,
                  int config_func) {
  LightRecord light;
  light.mode = mode;
  light.brightness = brightness;
  light.speed = speed;
  light.direction = direction;
  light.colorful = colorful;
  light.colorindex = colorindex;
  light.color_value = color_value;
  light.config_func = config_func;
  return light;
}

// Each test gets its own simulated link with the T880 catalogue; the protocol's waits go to the
// fixture's sleeper, which tests read back through Waits().
class ProtocolOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override { sim.AddT880Catalogue(); }
  // Plugs the keyboard, rescans and forgets the waits and reports so far.
  std::shared_ptr<SimKeyboard> Connect(bool cable) {
    // The cable gives connection mode 0 and the receiver mode 1, the values the calls below pass
    // back as their mode argument.
    auto keyboard = cable ? sim.PlugCable() : sim.PlugReceiver();
    const RescanResult rescan = sim.link.Rescan();
    EXPECT_TRUE(rescan.present);
    EXPECT_EQ(rescan.connection_mode, cable ? 0 : 1);
    // Clearing here keeps the rescan's waits out of every later Waits() check.
    sim.sleeper.Clear();
    return keyboard;
  }

  SimLink sim;
  // Declared after sim, so the link and sleeper it takes are already built.
  KeyboardProtocol protocol{sim.link, sim.sleeper};
};

// Family 201 with mode 0 takes the cable variant: one feature report on interface 2, then a 16 ms
// wait.
TEST_F(ProtocolOnSimulator, FamilyBCableSetsTheLightingThroughAFeatureReport) {
  auto keyboard = Connect(true);
  const LightRecord light = Light(2, 4, 3, 1, 1, 5, 0, 0x0100);
  // config_func 0x0100 lets sub-option 2 through to the firmware's decoded state.
  protocol.ApplyLighting(201, 0, &light, 2);

  const SimFirmwareState state = keyboard->State();
  EXPECT_EQ(state.last_lighting_command, SimLightingCommand::CableB);
  EXPECT_EQ(state.lighting.mode, 2);
  EXPECT_EQ(state.lighting.brightness, 4);
  EXPECT_EQ(state.lighting.speed, 3);
  EXPECT_EQ(state.lighting.direction, 1);
  EXPECT_EQ(state.lighting.colour_index, 5);
  EXPECT_EQ(state.lighting.sub_option, 2);

  const auto reports = keyboard->AcceptedReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, SimReportKind::Feature);
  EXPECT_EQ(reports[0].interface_number, 2);
  // Colour index 5 shows in the fourth byte, where the report table had 3 for colour index 3.
  EXPECT_EQ(reports[0].bytes, (std::vector<uint8_t>{0x07, 0xF7, 0x01, 0x05, 0x01, 0x02, 0x03, 0x02}));
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{16});
}

TEST_F(ProtocolOnSimulator, FamilyBWirelessSendsAPayloadAndMode4ItsColour) {
  auto keyboard = Connect(false);
  const LightRecord light = Light(4, 5, 3, 1, 0, 3, 0x00332211, 0);
  protocol.ApplyLighting(201, 1, &light, 0);

  const SimFirmwareState state = keyboard->State();
  EXPECT_EQ(state.last_lighting_command, SimLightingCommand::WirelessB);
  EXPECT_EQ(state.lighting.mode, 4);
  EXPECT_EQ(state.lighting.colour, 0x00332211u);
  EXPECT_EQ(state.lighting.brightness, 5);
  const auto reports = keyboard->AcceptedReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, SimReportKind::Output);
  // The payload travels as a 65-byte output report: byte 0 is 0x00 and the payload follows from
  // byte 1.
  ASSERT_EQ(reports[0].bytes.size(), 65u);
  EXPECT_EQ(std::vector<uint8_t>(reports[0].bytes.begin(), reports[0].bytes.begin() + 13),
            (std::vector<uint8_t>{0x00, 0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x03, 0x03, 0x11, 0x22, 0x04, 0x33, 0x00}));
  EXPECT_TRUE(sim.sleeper.Waits().empty());  // payloads go without the feature wait
}

// Modes 1, 2 and -1 all take the wireless path, so only 0 selects cable; lighting_commands rising
// by one per call shows each call sent exactly one command.
TEST_F(ProtocolOnSimulator, EveryModeButCableIsTheWirelessVariant) {
  auto keyboard = Connect(false);
  const LightRecord light = Light(2, 4, 3, 1, 1, 5, 0, 0);
  int commands = 0;
  for (int mode : {1, 2, -1}) {
    SCOPED_TRACE(mode);
    protocol.ApplyLighting(201, mode, &light, 0);
    EXPECT_EQ(keyboard->State().last_lighting_command, SimLightingCommand::WirelessB);
    EXPECT_EQ(keyboard->State().lighting_commands, ++commands);
  }
  sim.sleeper.Clear();
  // A reset with mode -1 is wireless too: the end payload follows and the one wait is 1600 ms.
  protocol.FactoryReset(201, -1);
  EXPECT_EQ(keyboard->State().wireless_reset_ends, 1);
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{1600});
}

// Family A keeps a mode-sent flag: while it is set only parameters go out; after ClearModeSent the
// next call selects the mode and sets it again.
TEST_F(ProtocolOnSimulator, FamilyAParametersFirstThenTheSelectedModeAfterAnEffectChange) {
  auto keyboard = Connect(true);
  const LightRecord light = Light(6, 3, 2, 1, 1, 0, 0x000000FF, 0);

  protocol.ApplyLighting(100, 0, &light, 0);  // the mode-sent flag is set at start
  EXPECT_EQ(keyboard->State().last_lighting_command, SimLightingCommand::ParametersA);
  EXPECT_EQ(keyboard->State().lighting.speed, 2);
  EXPECT_TRUE(keyboard->State().lighting.colourful);

  protocol.ClearModeSent();  // the user applied a new mode
  protocol.ApplyLighting(100, 0, &light, 0);
  EXPECT_EQ(keyboard->State().last_lighting_command, SimLightingCommand::SelectModeA);
  EXPECT_EQ(keyboard->State().lighting.mode, 6);
  EXPECT_TRUE(protocol.ModeSent());

  // With the flag set again the third call is back to parameters: three calls, three commands.
  protocol.ApplyLighting(100, 0, &light, 0);
  EXPECT_EQ(keyboard->State().last_lighting_command, SimLightingCommand::ParametersA);
  EXPECT_EQ(keyboard->State().lighting_commands, 3);
}

// Reports() counts refused writes too, so an empty list shows not even an attempt was made.
TEST_F(ProtocolOnSimulator, LightingNeedsARecordAndAFamily) {
  auto keyboard = Connect(true);
  protocol.ClearModeSent();
  protocol.ApplyLighting(201, 0, nullptr, 0);
  // Had the family A call sent anything with a null record, the flag would be set.
  protocol.ApplyLighting(100, 0, nullptr, 0);
  EXPECT_FALSE(protocol.ModeSent());  // nothing was sent, so the flag stays
  const LightRecord light = Light(2, 4, 3, 1, 1, 0, 0, 0);
  // 300 is neither family, so nothing goes out even with a record.
  protocol.ApplyLighting(300, 0, &light, 0);
  protocol.SelectCustomLighting(201, &light, 0);  // below 200 only
  EXPECT_TRUE(keyboard->Reports().empty());
}

// Keys 4 and 44 land on LEDs 10 and 94, every other LED stays unset, and each of the eight chunks
// has a 1 ms wait before it.
TEST_F(ProtocolOnSimulator, CustomKeyColoursGoOutInEightChunks) {
  auto keyboard = Connect(true);
  std::vector<KeyLightRecord> colours(2);
  colours[0].key_code = 4, colours[0].key_rgb = 0x00332211;
  colours[1].key_code = 44, colours[1].key_rgb = 0x00FF0000;
  const KeyIndexMap map = {{4, 10}, {44, 94}};
  EXPECT_EQ(protocol.WriteCustomKeyColours(colours, map), 8);

  const SimFirmwareState state = keyboard->State();
  EXPECT_EQ(state.custom_chunks, 8);
  EXPECT_EQ(state.custom_transfers, 1);
  EXPECT_EQ(state.CustomColour(10), 0x00332211u);
  EXPECT_EQ(state.CustomColour(94), 0x00FF0000u);
  EXPECT_FALSE(state.CustomColour(11).has_value());
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>(8, 1));
}

// An empty colour list still sends the whole table: eight reports at offsets 0 to 420, the last
// announcing 20, all zeros.
TEST_F(ProtocolOnSimulator, NoStoredColoursSendEightChunksOfZeros) {
  auto keyboard = Connect(true);
  EXPECT_EQ(protocol.WriteCustomKeyColours({}, {{4, 0}}), 8);
  const auto reports = keyboard->AcceptedReports();
  ASSERT_EQ(reports.size(), 8u);
  for (size_t n = 0; n < reports.size(); ++n) {
    SCOPED_TRACE(n);
    const auto& bytes = reports[n].bytes;
    EXPECT_EQ(bytes[1], 0x8B);
    EXPECT_EQ(bytes[2], n == 7 ? 20 : 60);
    // Reads the offset low byte first, so chunk 7 must give 420.
    EXPECT_EQ(bytes[3] | bytes[4] << 8, static_cast<int>(60 * n));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.end()), std::vector<uint8_t>(60, 0));
  }
}

// The count is of chunks taken before the failure: chunk 2 is refused, retried once after a 10 ms
// wait, and the transfer ends without the firmware counting it finished.
TEST_F(ProtocolOnSimulator, AFailedChunkEndsTheTransfer) {
  auto keyboard = Connect(true);
  keyboard->FailWrites(-1, 2);  // two chunks go through, then the keyboard refuses everything
  EXPECT_EQ(protocol.WriteCustomKeyColours({}, {}), 2);
  EXPECT_EQ(keyboard->Reports().size(), 4u);  // chunks 0 and 1, chunk 2 and its one retry
  EXPECT_EQ(keyboard->State().custom_transfers, 0);
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{1, 1, 1, 10}));
}

// The start goes once on interface 2 and each frame is six chunks on interface 3; only chunks
// wait, 1 ms each, twelve for two frames.
TEST_F(ProtocolOnSimulator, StreamStartsOnceAndSendsSixChunksAFrame) {
  auto keyboard = Connect(true);
  // LED 109 fills 327..329, inside the sixth chunk's announced 300..329.
  const KeyIndexMap map = {{4, 0}, {5, 109}};
  const std::vector<KeyColour> keys = {{4, 0x00332211}, {5, 0x00010203}};
  EXPECT_EQ(protocol.StreamKeyColours(keys, map), 6);
  EXPECT_EQ(protocol.StreamKeyColours(keys, map), 6);

  const SimFirmwareState state = keyboard->State();
  EXPECT_TRUE(state.stream_started);
  EXPECT_EQ(state.stream_frames, 2);
  EXPECT_EQ(state.FrameColour(0), 0x00332211u);
  EXPECT_EQ(state.FrameColour(109), 0x00010203u);

  const auto reports = keyboard->AcceptedReports();
  ASSERT_EQ(reports.size(), 13u);  // one start, then 6 + 6 chunks
  EXPECT_EQ(reports[0].interface_number, 2);
  EXPECT_EQ(std::vector<uint8_t>(reports[0].bytes.begin(), reports[0].bytes.begin() + 4),
            (std::vector<uint8_t>{0x00, 0xF0, 0xF4, 0x01}));
  for (size_t i = 1; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].interface_number, 3);
    EXPECT_EQ(reports[i].bytes[1], 0xF1);
  }
  // Index 6 is the sixth chunk of the first frame, since index 0 is the start report.
  EXPECT_EQ(reports[6].bytes[2], 30);  // the sixth chunk announces 30
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>(12, 1));
}

// The first call leaves the stream not started; the second sends the start again, and once
// accepted it is not repeated.
TEST_F(ProtocolOnSimulator, AStartOfStreamTheKeyboardRefusedIsSentAgain) {
  auto keyboard = Connect(true);
  const KeyIndexMap map = {{4, 0}};
  keyboard->FailWrites(2);  // the start report and its one retry
  protocol.StreamKeyColours({{4, 0x00332211}}, map);
  EXPECT_FALSE(keyboard->State().stream_started);
  protocol.StreamKeyColours({{4, 0x00332211}}, map);
  EXPECT_TRUE(keyboard->State().stream_started);
  protocol.StreamKeyColours({{4, 0x00332211}}, map);
  int starts = 0;
  // Only the start goes to interface 2, so this counts the starts among accepted reports.
  for (const auto& report : keyboard->AcceptedReports()) starts += report.interface_number == 2;
  EXPECT_EQ(starts, 1) << "once taken, the start is not sent again";
}

TEST_F(ProtocolOnSimulator, WithoutAStreamInterfaceNoChunkGoesOut) {
  auto keyboard = Connect(false);  // the receiver has no interface 3
  // With the interface missing the call returns 0 chunks.
  EXPECT_EQ(protocol.StreamKeyColours({{4, 0x00FFFFFF}}, {}), 0);
  EXPECT_EQ(keyboard->State().stream_chunks, 0);
}

// Below 200 the custom lighting selection is a feature report followed by a 16 ms wait.
TEST_F(ProtocolOnSimulator, SelectCustomLightingBelow200) {
  auto keyboard = Connect(true);
  const LightRecord light = Light(11, 4, 2, 0, 0, 0, 0, 0x0100);
  protocol.SelectCustomLighting(150, &light, 1);
  const SimFirmwareState state = keyboard->State();
  EXPECT_EQ(state.last_lighting_command, SimLightingCommand::CustomLighting);
  EXPECT_EQ(state.lighting.mode, 11);
  EXPECT_EQ(state.lighting.sub_option, 1);
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{16});
}

// Cable family B resets with one feature report and waits 16 then 100 ms; family A waits only 100;
// wireless sends the reset and its end payload with one 1600 ms wait; family 300 sends nothing.
TEST_F(ProtocolOnSimulator, FactoryResetOfEachFamilyAndVariant) {
  auto cable = Connect(true);
  protocol.FactoryReset(201, 0);
  EXPECT_EQ(cable->State().reset_count, 1);
  EXPECT_EQ(cable->AcceptedReports().at(0).bytes, (std::vector<uint8_t>{0x07, 0xF0, 0xAA, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{16, 100}));

  sim.sleeper.Clear();
  protocol.FactoryReset(100, 0);
  EXPECT_EQ(cable->State().reset_count, 2);
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{100});

  // The cable is unplugged first so the receiver is the only device; Connect rescans and clears
  // the waits.
  sim.bus.Unplug(cable);
  auto receiver = Connect(false);
  protocol.FactoryReset(201, 1);
  EXPECT_EQ(receiver->State().reset_count, 1);
  EXPECT_EQ(receiver->State().wireless_reset_ends, 1);
  EXPECT_EQ(receiver->AcceptedReports().size(), 2u);
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{1600});

  protocol.FactoryReset(300, 1);
  EXPECT_EQ(receiver->AcceptedReports().size(), 2u);
}

TEST_F(ProtocolOnSimulator, MusicLevelGoesWithoutWaiting) {
  auto keyboard = Connect(true);
  std::vector<int16_t> block(64, 0);
  // Index 54 is ten before the end of 64, so this full-scale sample decides, giving level 128.
  block[54] = -32768;
  EXPECT_TRUE(protocol.SendMusicLevel(1, 3, MusicLevel(block.data(), block.size(), 1.0)));
  const SimFirmwareState state = keyboard->State();
  EXPECT_EQ(state.music_reports, 1);
  EXPECT_EQ(state.music_effect, 1);
  EXPECT_EQ(state.music_colour_index, 3);
  EXPECT_EQ(state.music_level, 128);
  EXPECT_TRUE(sim.sleeper.Waits().empty());
}

// A version read costs two 16 ms waits; answer bytes 1 and 2 make the high and low byte, so 0x01
// and 0x05 give 0x0105.
TEST_F(ProtocolOnSimulator, FirmwareVersion) {
  auto keyboard = Connect(true);
  int version = -1;
  ASSERT_TRUE(protocol.ReadFirmwareVersion(version));
  EXPECT_EQ(version, 0x0105);
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{16, 16}));

  // Byte 0 of the answer is 0x06 twice: one more read, and the version still comes from bytes 1 and 2.
  sim.sleeper.Clear();
  keyboard->Firmware().WrongAnswerIds(2, 0x06);
  version = -1;
  ASSERT_TRUE(protocol.ReadFirmwareVersion(version));
  EXPECT_EQ(version, 0x0105);
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{16, 16, 16}));

  // A read that returns nothing leaves the request: 0xFD00.
  keyboard->FailFeatureReads(1);
  // A failed read still counts as success; only a refused send returns false.
  ASSERT_TRUE(protocol.ReadFirmwareVersion(version));
  EXPECT_EQ(version, 0xFD00);

  // A rejected request gives no version.
  keyboard->FailFeatureSends(1);
  version = -1;
  EXPECT_FALSE(protocol.ReadFirmwareVersion(version));
  // A refused send leaves the caller's version untouched.
  EXPECT_EQ(version, -1);
}

// No Connect, so no keyboard is plugged and every command gives its empty result.
TEST_F(ProtocolOnSimulator, AbsentKeyboardMakesEveryCommandANoOp) {
  const LightRecord light = Light(2, 4, 3, 1, 1, 0, 0, 0);
  protocol.ApplyLighting(201, 0, &light, 0);
  EXPECT_EQ(protocol.WriteCustomKeyColours({}, {}), 0);
  EXPECT_EQ(protocol.StreamKeyColours({}, {}), 0);
  EXPECT_FALSE(protocol.StreamStarted());
  EXPECT_FALSE(protocol.SendMusicLevel(1, 0, 10));
  int version = 0;
  EXPECT_FALSE(protocol.ReadFirmwareVersion(version));
  // Only the chunk pauses ran: 1 ms before the first chunk of each transfer.
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace Orvane
