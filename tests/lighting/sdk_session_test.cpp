// The SDK server's protocol, one client at a time: a test client per packet
// kind checked against the documentation's layouts, and every kind of
// malformed input ending that session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lighting/sdk_protocol.h"
#include "lighting/sdk_session.h"
#include "lighting/sdk_test_client.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace C = SdkClient;

// A three-LED device that records, in public fields the tests read back, every change the session
// asks of it; Describe reports those same colours, so updates show up in later descriptions.
class FakeDevice final : public SdkDevice {
 public:
  // One zone laid out as a 2 by 2 matrix holding three LEDs: the bottom-left cell is kNoLed, which
  // the description test expects on the wire as 0xFFFFFFFF.
  Sdk::Controller Describe() override {
    Sdk::Controller c;
    c.name = "Brindle T880-RGB";
    c.vendor = "Brindle";
    c.description = "Keyboard";
    c.active_mode = 1;
    Sdk::Mode still;
    still.name = "Static";
    still.value = 1;
    // Only Static has brightness, and its brightness fields reach the client only from version 3;
    // below that the reader skips them and sees 0.
    still.flags = Sdk::ModeFlag::kBrightness | Sdk::ModeFlag::kModeSpecificColour;
    still.brightness_max = 4;
    still.brightness = 3;
    still.colours_min = still.colours_max = 1;
    still.colour_mode = Sdk::ColourMode::kModeSpecific;
    still.colours = {0x0000FF};
    Sdk::Mode wave;
    wave.name = "Wave";
    wave.value = 2;
    wave.flags = Sdk::ModeFlag::kSpeed | Sdk::ModeFlag::kDirectionLeftRight;
    wave.speed_max = 4;
    wave.speed = 2;
    // The description test expects this direction as 1 in the data.
    wave.direction = Sdk::Direction::kRight;
    c.modes = {still, wave};
    Sdk::Zone zone;
    zone.name = "Keyboard";
    zone.leds_min = zone.leds_max = zone.leds_count = 3;
    zone.matrix_height = 2;
    zone.matrix_width = 2;
    zone.matrix = {0, 1, Sdk::kNoLed, 2};
    c.zones = {zone};
    c.leds = {{"Key: ESC", 41}, {"Key: F1", 58}, {"Key: A", 4}};
    c.colours = colours;
    return c;
  }
  uint32_t LedCount() override { return 3; }
  // at() throws once first + i passes the third LED, so the session must clip updates to LedCount.
  // colour_calls counts one per call, not per LED.
  void SetColours(uint32_t first, const std::vector<uint32_t>& set) override {
    for (size_t i = 0; i < set.size(); ++i) colours.at(first + i) = set[i];
    ++colour_calls;
  }
  // Only indexes 0 and 1 are accepted, the two modes Describe lists; a refused mode is not
  // recorded in applied.
  bool ApplyMode(int32_t index, const Sdk::Mode& mode) override {
    if (index < 0 || index > 1) return false;
    applied.push_back({index, mode});
    return true;
  }
  void SetCustomMode() override { ++custom_modes; }
  std::vector<std::string> Profiles() override { return {"Profile 1", "Gaming"}; }
  void LoadProfile(const std::string& name) override { profile_calls.push_back("load " + name); }
  void SaveProfile(const std::string& name) override { profile_calls.push_back("save " + name); }
  void DeleteProfile(const std::string& name) override { profile_calls.push_back("delete " + name); }

  // Starts as three zeros to match LedCount; the description test expects exactly {0, 0, 0} before
  // any update.
  std::vector<uint32_t> colours = std::vector<uint32_t>(3, 0);
  int colour_calls = 0;
  std::vector<Sdk::ModeUpdate> applied;
  int custom_modes = 0;
  std::vector<std::string> profile_calls;
};

// One server packet as split by Packets: the device and id from its header, and its data.
struct Answer {
  uint32_t device = 0, id = 0;
  std::string data;
};

// Splits what the server sent into packets, checking each header.
std::vector<Answer> Packets(const std::string& out) {
  std::vector<Answer> answers;
  C::Reader r(out);
  size_t at = 0;
  // Each packet is a 16-byte header (magic, device, id, size, the numbers little-endian) and then
  // size bytes of data; a packet with 4 data bytes moves at from 0 to 20.
  while (at < out.size()) {
    EXPECT_EQ(out.substr(at, 4), "ORGB");
    C::Reader h(out.substr(at + 4, 12));
    Answer a;
    a.device = h.U32();
    a.id = h.U32();
    const uint32_t size = h.U32();
    // substr stops at the end of out, so a truncated last packet shows up in the size check below.
    a.data = out.substr(at + 16, size);
    EXPECT_EQ(a.data.size(), size);
    answers.push_back(a);
    at += 16 + size;
  }
  return answers;
}

// Each test gets one device and one session bound to it; open holds what the last Send's Receive
// returned.
class SdkSessionTest : public ::testing::Test {
 protected:
  // Sends bytes; the answers, or nothing with `open` false when the session ended.
  std::vector<Answer> Send(const std::string& bytes) {
    std::string out;
    // Receive returns false once the session has ended; the malformed-input test expects it to
    // have written nothing to out then.
    open = session.Receive({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, out);
    return Packets(out);
  }
  // Packet 40 carries the client's version as one u32, and its one answer is the server's version;
  // 0 comes back if no answer came, after the expectation has failed.
  uint32_t Negotiate(uint32_t client) {
    const std::vector<Answer> a = Send(C::Packet(0, 40, C::U32Data(client)));
    EXPECT_EQ(a.size(), 1u);
    return a.empty() ? 0 : C::Reader(a[0].data).U32();
  }

  FakeDevice device;
  // Members are built in declaration order, so device exists before the session is given it.
  SdkSession session{device};
  bool open = true;
};

// Device 0x01020304 is written 04 03 02 01, id 1052 (0x041C) as 1C 04 00 00 and size 2 as 02 00 00
// 00, then the two data bytes: 18 bytes in all.
TEST(SdkProtocolTest, HeaderBytesAreMagicDeviceIdAndSizeLittleEndian) {
  std::string out;
  Sdk::AppendPacket(out, 0x01020304, 1052, std::string("\xAA\xBB", 2));
  const std::string expected("ORGB\x04\x03\x02\x01\x1C\x04\x00\x00\x02\x00\x00\x00\xAA\xBB", 18);
  EXPECT_EQ(out, expected);
  const auto header = Sdk::ParseHeader({reinterpret_cast<const uint8_t*>(out.data()), 16});
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(*header, (Sdk::PacketHeader{0x01020304, 1052, 2}));
  // Only the magic differs here, and ParseHeader then gives no header.
  EXPECT_FALSE(Sdk::ParseHeader({reinterpret_cast<const uint8_t*>("ORGX\0\0\0\0\0\0\0\0\0\0\0\0"), 16}));
}

// Asking 1 settles the session at 1; asking 6 settles it at 3, the server's side of the minimum,
// while each answer is the server's own version.
TEST_F(SdkSessionTest, VersionIsTheLowerOfClientAndServer) {
  EXPECT_EQ(session.Version(), 0u) << "a protocol 0 client never asks";
  EXPECT_EQ(Negotiate(1), Sdk::kServerVersion) << "the server answers its own highest version";
  EXPECT_EQ(session.Version(), 1u);
  EXPECT_EQ(Negotiate(6), Sdk::kServerVersion);
  EXPECT_EQ(session.Version(), 3u);
  EXPECT_TRUE(open);
}

// Packet 0 answers with a count of one controller; packet 1 answers with the controller data laid
// out for the version the client puts in it.
TEST_F(SdkSessionTest, CountIsOneControllerAndItsDataFollowsTheAskedVersion) {
  std::vector<Answer> a = Send(C::Packet(0, 0));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].id, 0u);
  EXPECT_EQ(C::Reader(a[0].data).U32(), 1u);

  for (uint32_t version : {0u, 1u, 2u, 3u, 9u}) {
    SCOPED_TRACE(version);
    // A version 0 client sends packet 1 with no data at all.
    a = Send(version == 0 ? C::Packet(0, 1) : C::Packet(0, 1, C::U32Data(version)));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].id, 1u);
    // The server never goes above 3, so a client asking 9 is read as 3.
    const uint32_t used = std::min(version, 3u);
    const C::ControllerFields c = C::ReadController(a[0].data, used);
    EXPECT_EQ(c.data_size, a[0].data.size());
    EXPECT_EQ(c.type, 5) << "a keyboard";
    EXPECT_EQ(c.name, "Brindle T880-RGB");
    // The vendor field exists only from version 1 on; below that the reader leaves it empty.
    EXPECT_EQ(c.vendor, used >= 1 ? "Brindle" : "");
    EXPECT_EQ(c.description, "Keyboard");
    EXPECT_EQ(c.active_mode, 1);
    ASSERT_EQ(c.modes.size(), 2u);
    EXPECT_EQ(c.modes[0].name, "Static");
    EXPECT_EQ(c.modes[0].brightness, used >= 3 ? 3u : 0u);
    EXPECT_EQ(c.modes[0].colours, std::vector<uint32_t>{0x0000FF});
    EXPECT_EQ(c.modes[1].speed, 2u);
    EXPECT_EQ(c.modes[1].direction, 1u);
    ASSERT_EQ(c.zones.size(), 1u);
    EXPECT_EQ(c.zones[0].type, 2) << "a matrix";
    EXPECT_EQ(c.zones[0].leds_count, 3u);
    EXPECT_EQ(c.zones[0].height, 2u);
    EXPECT_EQ(c.zones[0].width, 2u);
    EXPECT_EQ(c.zones[0].matrix, (std::vector<uint32_t>{0, 1, 0xFFFFFFFF, 2}));
    ASSERT_EQ(c.leds.size(), 3u);
    EXPECT_EQ(c.leds[2], (std::pair<std::string, uint32_t>{"Key: A", 4}));
    EXPECT_EQ(c.colours, (std::vector<uint32_t>{0, 0, 0}));
  }
  EXPECT_TRUE(open);
}

// Packet 50 sets the client name and 150 asks for the profile list; the list answer is a u32 size
// counting the whole data, a u16 count, then the names.
TEST_F(SdkSessionTest, ClientNameAndProfilesHaveNoAnswerButTheList) {
  EXPECT_TRUE(Send(C::Packet(0, 50, std::string("Ambient light\0", 14))).empty());
  EXPECT_EQ(session.ClientName(), "Ambient light");

  const std::vector<Answer> a = Send(C::Packet(0, 150));
  ASSERT_EQ(a.size(), 1u);
  C::Reader r(a[0].data);
  EXPECT_EQ(r.U32(), a[0].data.size());
  EXPECT_EQ(r.U16(), 2u);
  EXPECT_EQ(r.Str(), "Profile 1");
  EXPECT_EQ(r.Str(), "Gaming");
  EXPECT_TRUE(r.AtEnd());

  // Load (152), save (151) and delete (153) in one Send reach the device in the order sent, with
  // no answer.
  EXPECT_TRUE(Send(C::Packet(0, 152, std::string("Gaming\0", 7)) + C::Packet(0, 151, std::string("New\0", 4)) +
                   C::Packet(0, 153, std::string("New\0", 4)))
                  .empty());
  EXPECT_EQ(device.profile_calls, (std::vector<std::string>{"load Gaming", "save New", "delete New"}));
  EXPECT_TRUE(open);
}

// Ids 1050, 1051 and 1052 set every LED, one zone, and one LED.
TEST_F(SdkSessionTest, LedUpdatesReachTheDeviceByWholeZoneAndSingleLed) {
  EXPECT_TRUE(Send(C::UpdateLeds({0x0000FF, 0x00FF00, 0xFF0000})).empty());
  EXPECT_EQ(device.colours, (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000}));
  Send(C::UpdateZoneLeds(0, {1, 2, 3}));
  EXPECT_EQ(device.colours, (std::vector<uint32_t>{1, 2, 3}));
  Send(C::UpdateSingleLed(2, 0x123456));
  EXPECT_EQ(device.colours, (std::vector<uint32_t>{1, 2, 0x123456}));
  // A client with an older description: the colours that fit are taken.
  Send(C::UpdateLeds({7, 8, 9, 10, 11}));
  EXPECT_EQ(device.colours, (std::vector<uint32_t>{7, 8, 9}));
  // Fewer colours than LEDs overwrite only the first; the others keep 8 and 9.
  Send(C::UpdateLeds({5}));
  EXPECT_EQ(device.colours, (std::vector<uint32_t>{5, 8, 9}));
  // One call per update packet: the five above.
  EXPECT_EQ(device.colour_calls, 5);
  // Packet 1100 switches the device to its custom mode.
  Send(C::Packet(0, 1100));
  EXPECT_EQ(device.custom_modes, 1);
  // A resize request (1000) for zone 0 must leave the session open.
  Send(C::Packet(0, 1000, C::U32Data(0) + C::U32Data(40)));  // the zone's size is fixed
  EXPECT_TRUE(open);
}

// Before any negotiation the session reads mode packets at version 0, without brightness fields;
// after Negotiate(3) it expects them.
TEST_F(SdkSessionTest, ModeUpdatesFollowTheNegotiatedVersion) {
  C::ModeFields m;
  m.name = "Wave";
  m.value = 2;
  m.speed = 4;
  m.brightness = 1;
  m.direction = 0;
  m.colour_mode = 2;
  m.colours = {0x00FF00};
  Send(C::Mode(1101, 1, m, 0));  // protocol 0: no brightness fields
  ASSERT_EQ(device.applied.size(), 1u);
  EXPECT_EQ(device.applied[0].index, 1);
  EXPECT_EQ(device.applied[0].mode.speed, 4u);
  EXPECT_EQ(device.applied[0].mode.colours, std::vector<uint32_t>{0x00FF00});

  Negotiate(3);
  // 1101 updates and 1102 saves; both reach ApplyMode the same way.
  Send(C::Mode(1101, 0, m, 3) + C::Mode(1102, 1, m, 3));
  ASSERT_EQ(device.applied.size(), 3u);
  EXPECT_EQ(device.applied[1].mode.brightness, 1u);
  EXPECT_EQ(device.applied[1].mode.name, "Wave");
  EXPECT_EQ(device.applied[2].index, 1) << "saving is updating: every change is stored";
  EXPECT_TRUE(open);
}

// A second session fed all the bytes at once gives the expected output; this one is fed one byte
// per call, so partial headers and data must be held until complete.
TEST_F(SdkSessionTest, PacketsCutAnywhereAreAnsweredAsWhole) {
  const std::string bytes = C::Packet(0, 40, C::U32Data(3)) + C::Packet(0, 0) + C::Packet(0, 1, C::U32Data(3)) +
                            C::UpdateSingleLed(1, 0xABCDEF);
  FakeDevice whole_device;
  SdkSession whole(whole_device);
  std::string expected;
  ASSERT_TRUE(whole.Receive({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, expected));

  std::string out;
  for (char byte : bytes) {
    // out is shared across calls, so all the answers together must equal the one-call output.
    ASSERT_TRUE(session.Receive({reinterpret_cast<const uint8_t*>(&byte), 1}, out));
  }
  EXPECT_EQ(out, expected);
  EXPECT_EQ(device.colours[1], 0xABCDEFu);
}

// Each case runs on a fresh device and session: Receive must return false, answer nothing, and
// change no colours or modes.
TEST_F(SdkSessionTest, MalformedPacketsEndTheSession) {
  C::ModeFields m;
  m.name = "Wave";
  std::string over_cap = "ORGB";
  C::U32(over_cap, 0);
  C::U32(over_cap, 1050);
  // No data follows this header, so the refusal has to come from the size field alone.
  C::U32(over_cap, Sdk::kMaxPacketData + 1);  // refused from the header alone
  std::string wrong_size = C::UpdateLeds({1, 2});
  // Byte 16 is the low byte of data_size; two colours make 4 + 2 + 8 = 14, now claimed as 9.
  wrong_size[16] = 9;  // data_size no longer the data's length
  // data_size 10 matches the data, but the count of 5 needs 20 bytes of colours and only 4 follow.
  std::string short_colours = C::Packet(0, 1050, C::WithSize(std::string("\x05\x00", 2) + C::U32Data(1)));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong magic", "ORGX" + C::Packet(0, 0).substr(4)},
      {"length over the cap", over_cap},
      {"unknown packet", C::Packet(0, 777)},
      {"a server-only packet", C::Packet(0, 100)},
      {"another controller", C::UpdateSingleLed(0, 1).replace(4, 1, "\x01")},
      {"controller data for another controller", C::Packet(2, 1)},
      {"count with data", C::Packet(0, 0, "x")},
      {"version of three bytes", C::Packet(0, 40, "abc")},
      {"data size disagreeing", wrong_size},
      {"colours past the data", short_colours},
      {"name without its NUL", C::Packet(0, 50, "name")},
      {"empty name", C::Packet(0, 152)},
      {"LED out of range", C::UpdateSingleLed(3, 1)},
      {"negative LED", C::UpdateSingleLed(-1, 1)},
      {"zone that does not exist", C::UpdateZoneLeds(1, {1})},
      {"custom mode with data", C::Packet(0, 1100, "x")},
      {"mode that does not exist", C::Mode(1101, 5, m, 0)},
      {"save mode before version 3", C::Mode(1102, 0, m, 0)},
      {"mode with a field missing", C::Mode(1101, 0, m, 0).substr(0, 30)},
  };
  // A fresh pair per case keeps one case's state from reaching the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDevice fresh;
    SdkSession s(fresh);
    std::string out;
    std::string bytes = c.bytes;
    if (std::string(c.what) == "mode with a field missing") {
      // Keep the header honest about the shortened data.
      bytes[12] = static_cast<char>(bytes.size() - 16);
      bytes[16] = static_cast<char>(bytes.size() - 16);
    }
    EXPECT_FALSE(s.Receive({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(fresh.colour_calls, 0);
    EXPECT_TRUE(fresh.applied.empty());
  }
}

}  // namespace
}  // namespace OrvaneTest
