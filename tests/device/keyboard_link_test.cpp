// The keyboard link's discovery, selection and send primitives on the simulated bus.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "device/keyboard_reports.h"
#include "platform/hid_backend.h"
#include "tests/sim/sim_link_fixture.h"

namespace Orvane {
namespace {

using OrvaneTest::SimLink;

// Builds a simulated keyboard with the vendor id fixed at 0x1209; only the product id, product
// string and interfaces vary between tests.
SimKeyboardConfig Keyboard(uint16_t product_id, const char16_t* product, std::vector<SimInterfaceConfig> interfaces) {
  SimKeyboardConfig config;
  config.vendor_id = 0x1209;
  config.product_id = product_id;
  config.product_string = product;
  config.interfaces = std::move(interfaces);
  return config;
}

// One interface numbered 2; the last field is the output report length, 65 here, as the 129-byte
// case below shows.
const SimInterfaceConfig kVendor2{2, 0xFF01, 0x0001, "", 65};
constexpr int kStreamInterface = KeyboardLink::kStreamInterfaceNumber;

// Byte 0 stays zero as the report id and the command goes into byte 1; the payload test below
// shows report id 0 leading the written bytes.
OutputReport Output(uint8_t command) {
  OutputReport report{};
  report[1] = command;
  return report;
}

TEST(KeyboardLink, ProductNamesMatchOnlyEqualProductStrings) {
  SimLink sim;
  // A catalogue entry with a product name matches only a keyboard whose product string is exactly
  // equal, not one that merely shares a prefix.
  sim.link.AddCatalogEntry(0x1209, 0x0880, u"Brindle T880-RGB", 201, 0, u"");
  auto other = sim.bus.Plug(Keyboard(0x0880, u"Brindle T880", {kVendor2}));
  sim.link.Rescan();
  EXPECT_EQ(other->TotalOpens(2), 0);  // never even opened
  std::vector<LinkInterfaceInfo> list;
  // With nothing matched, ListInterfaces returns false.
  EXPECT_FALSE(sim.link.ListInterfaces(list));

  auto named = sim.PlugCable();
  const RescanResult rescan = sim.link.Rescan();
  ASSERT_TRUE(sim.link.ListInterfaces(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].product_string, u"Brindle T880-RGB");
  // connected holds one flag per catalogue entry; this catalogue has a single entry.
  EXPECT_EQ(rescan.connected, std::vector<bool>{true});

  // An entry without a product name matches any product string.
  SimLink any;
  // An empty product name in the catalogue acts as a wildcard.
  any.link.AddCatalogEntry(0x1209, 0x0880, u"", 201, 0, u"");
  any.bus.Plug(Keyboard(0x0880, u"Whatever", {kVendor2}));
  EXPECT_TRUE(any.link.Rescan().present);
}

TEST(KeyboardLink, OpensTheVendorInterfacesAndTakesInterface3ForTheStream) {
  SimLink sim;
  sim.AddT880Catalogue();
  auto keyboard = sim.PlugCable();
  const RescanResult rescan = sim.link.Rescan();

  EXPECT_TRUE(rescan.present);
  // The catalogue used here has two entries and only the first, the cable mode 0, is connected.
  EXPECT_EQ(rescan.connected, (std::vector<bool>{true, false}));
  EXPECT_EQ(rescan.connection_mode, 0);
  EXPECT_EQ(sim.link.SelectedModel(), 201);
  EXPECT_TRUE(sim.link.HasStreamInterface());
  std::vector<LinkInterfaceInfo> list;
  ASSERT_TRUE(sim.link.ListInterfaces(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].index, 0);
  EXPECT_EQ(list[0].path, keyboard->Config().interfaces[2].path);
  EXPECT_EQ(list[0].model, 201);
  EXPECT_EQ(list[0].mode, 0);
  EXPECT_EQ(list[0].release_number, 0x0105);

  // The keyboard and consumer interfaces were opened, found unsuitable and closed.
  for (int interface : {0, 1}) {
    SCOPED_TRACE(interface);
    EXPECT_EQ(keyboard->TotalOpens(interface), 1);
    EXPECT_EQ(keyboard->OpenHandles(interface), 0);
  }
  EXPECT_EQ(keyboard->OpenHandles(2), 1);
  EXPECT_EQ(keyboard->OpenHandles(3), 1);

  // A rescan closes everything before opening again.
  sim.link.Rescan();
  EXPECT_EQ(keyboard->OpenHandles(2), 1);
  sim.link.CloseAll();
  EXPECT_EQ(keyboard->OpenHandles(2), 0);
  EXPECT_EQ(keyboard->OpenHandles(3), 0);
  EXPECT_FALSE(sim.link.IsOpen());
  // After CloseAll the link is not open and a send fails instead of writing.
  EXPECT_FALSE(sim.link.SendOutput(Output(0x88)));
}

TEST(KeyboardLink, ModesOneAndTwoWithoutCable) {
  SimLink sim;
  sim.link.AddCatalogEntry(0x1209, 0x0881, u"", 201, 1, u"");
  sim.link.AddCatalogEntry(0x1209, 0x0882, u"", 201, 2, u"");
  auto mode2 = sim.bus.Plug(Keyboard(0x0882, u"", {kVendor2}));
  auto mode1 = sim.bus.Plug(Keyboard(0x0881, u"", {kVendor2}));
  const RescanResult rescan = sim.link.Rescan();

  // Mode 2 is preferred when the connection mode is reported, yet output is written to the mode 1
  // keyboard and the mode 2 keyboard receives nothing.
  EXPECT_EQ(rescan.connection_mode, 2);  // 2 ranks before 1 for the mode...
  EXPECT_EQ(sim.link.GetConnectionMode(), 2);
  EXPECT_TRUE(sim.link.SendOutput(Output(0x88)));  // ...while reports go to mode 1
  EXPECT_EQ(mode1->AcceptedReports().size(), 1u);
  EXPECT_TRUE(mode2->Reports().empty());
}

TEST(KeyboardLink, OnlyTheSupportedModelIsTalkedTo) {
  SimLink sim;
  sim.AddT880Catalogue();
  sim.link.AddCatalogEntry(0x1209, 0x0150, u"", 150, 0, u"");
  auto other = sim.bus.Plug(Keyboard(0x0150, u"Other", {kVendor2}));

  // Another model alone counts as present, but nothing of it is listed,
  // selected or written to once the supported model is selected.
  RescanResult rescan = sim.link.Rescan();
  // Another catalogued model makes the keyboard count as present, but the mode stays -1 and
  // nothing of it is listed or sent to.
  EXPECT_TRUE(rescan.present);
  EXPECT_EQ(rescan.connected, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(rescan.connection_mode, -1);
  std::vector<LinkInterfaceInfo> list;
  ASSERT_TRUE(sim.link.ListInterfaces(list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(sim.link.SendOutput(Output(0x88)));
  EXPECT_TRUE(other->Reports().empty());

  auto t880 = sim.PlugCable();
  rescan = sim.link.Rescan();
  // The third flag is the other model's entry; it stays connected after the supported model is
  // selected.
  EXPECT_EQ(rescan.connected, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(rescan.connection_mode, 0);
  ASSERT_TRUE(sim.link.ListInterfaces(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].model, 201);
  EXPECT_TRUE(sim.link.SendOutput(Output(0x88)));
  EXPECT_EQ(t880->AcceptedReports().size(), 1u);
  EXPECT_TRUE(other->Reports().empty());
}

TEST(KeyboardLink, FindInterfaceLetsTheFirstEntryDecide) {
  SimLink sim;
  sim.link.AddCatalogEntry(0x1209, 0x0880, u"", 201, 0, u"");
  sim.bus.Plug(Keyboard(0x0880, u"First", {kVendor2}));
  sim.bus.Plug(Keyboard(0x0880, u"Second", {kVendor2}));
  sim.link.Rescan();
  // Both keyboards match the id, but only the first is considered: a product string that fits only
  // the second finds nothing, and so does a last argument of 1.
  EXPECT_EQ(sim.link.FindInterface(0x1209, 0x0880, u"", 0), 0);
  EXPECT_EQ(sim.link.FindInterface(0x1209, 0x0880, u"First", 0), 0);
  EXPECT_EQ(sim.link.FindInterface(0x1209, 0x0880, u"Second", 0), -1);
  EXPECT_EQ(sim.link.FindInterface(0x1209, 0x0880, u"", 1), -1);
}

TEST(KeyboardLink, NothingIsSentBeforeARescan) {
  SimLink sim;
  sim.AddT880Catalogue();
  auto keyboard = sim.PlugCable();
  // OpenAll opens the handles, but sending needs a rescan first; no send writes, and no retry wait
  // is recorded either.
  sim.link.OpenAll();  // opened, but not yet open for sending
  EXPECT_FALSE(sim.link.SendOutput(Output(0x88)));
  EXPECT_FALSE(sim.link.SendFeatureNoWait(FeatureReport{0x07, 0x23}));
  EXPECT_FALSE(sim.link.SendStream(Output(0xF1)));
  SlotTable table{};
  EXPECT_FALSE(sim.link.ReadSlotTable(BuildSlotTableRequest(), table));
  EXPECT_TRUE(keyboard->Reports().empty());
  EXPECT_TRUE(sim.sleeper.Waits().empty());
}

TEST(KeyboardLink, UnpluggingBetweenTwoSends) {
  SimLink sim;
  sim.AddT880Catalogue();
  auto keyboard = sim.PlugCable();
  ASSERT_TRUE(sim.link.Rescan().present);
  EXPECT_TRUE(sim.link.SendOutput(Output(0x88)));

  sim.bus.Unplug(keyboard);
  // The write to the unplugged keyboard fails, is retried once after a 10 ms wait, and then the
  // send reports failure.
  EXPECT_FALSE(sim.link.SendOutput(Output(0x89)));
  const auto reports = keyboard->Reports();
  ASSERT_EQ(reports.size(), 3u);  // the first send, then the failed write and its one retry
  EXPECT_FALSE(reports[1].accepted);
  EXPECT_FALSE(reports[2].accepted);
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{10});
  EXPECT_EQ(sim.link.LastErrorText(0), u"No such device");

  const RescanResult rescan = sim.link.Rescan();
  EXPECT_FALSE(rescan.present);
  // The rescan after unplugging reports nothing connected, mode -1, no list and no stream
  // interface.
  EXPECT_EQ(rescan.connected, (std::vector<bool>{false, false}));
  EXPECT_EQ(rescan.connection_mode, -1);
  std::vector<LinkInterfaceInfo> list;
  EXPECT_FALSE(sim.link.ListInterfaces(list));
  EXPECT_FALSE(sim.link.HasStreamInterface());
}

TEST(KeyboardLink, RetriesAndTheirDelays) {
  SimLink sim;
  sim.AddT880Catalogue();
  auto keyboard = sim.PlugCable();
  sim.link.Rescan();

  // Each send retries at most once. Output and stream retries wait 10 ms and payload retries 32
  // ms, which gives the waits 10, 32, 32, 10.
  keyboard->FailWrites(1);  // the first write fails, the retry goes through
  EXPECT_TRUE(sim.link.SendOutput(Output(0x88)));
  keyboard->FailWrites(1);
  EXPECT_TRUE(sim.link.SendPayload(Payload{0xBB, 0xAA, 0x99, 0x88}));
  keyboard->FailWrites(2);
  // Two failures exhaust the payload's single retry, so this send fails after one 32 ms wait.
  EXPECT_FALSE(sim.link.SendPayload(Payload{0xBB, 0xAA, 0x99, 0x88}));
  keyboard->FailWrites(2);
  // The stream's two attempts both fail, yet it returns true; the error is kept only in
  // StreamErrorText.
  EXPECT_TRUE(sim.link.SendStream(Output(0xF1)));  // the stream reports no failure
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{10, 32, 32, 10}));
  EXPECT_EQ(sim.link.LastErrorText(0), u"Broken pipe");
  EXPECT_EQ(sim.link.StreamErrorText(), u"Broken pipe");

  // The payload goes out behind report id 0.
  const auto reports = keyboard->AcceptedReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(std::vector<uint8_t>(reports[1].bytes.begin(), reports[1].bytes.begin() + 6),
            (std::vector<uint8_t>{0x00, 0xBB, 0xAA, 0x99, 0x88, 0x00}));

  sim.sleeper.Clear();
  keyboard->FailFeatureSends(1);
  // A failing SendFeature is not retried. Only one 16 ms wait occurs across these two feature
  // sends.
  sim.link.SendFeature(FeatureReport{0x07, 0xF7});  // not retried; only recorded
  EXPECT_TRUE(sim.link.SendFeatureNoWait(FeatureReport{0x07, 0x23}));
  EXPECT_EQ(sim.sleeper.Waits(), std::vector<int>{16});
  // Ten writes: two for each of the four earlier sends plus the two feature sends. Three were
  // accepted: the output retry, the first payload retry and the no-wait feature.
  EXPECT_EQ(keyboard->Reports().size(), 10u);
  EXPECT_EQ(keyboard->AcceptedReports().size(), 3u);
}

TEST(KeyboardLink, OutputReportsAreExtendedToTheInterfacesLength) {
  SimLink sim;
  sim.link.AddCatalogEntry(0x1209, 0x0880, u"", 201, 0, u"");
  // This interface's output length is 129, longer than the report built by Output.
  auto keyboard = sim.bus.Plug(Keyboard(0x0880, u"", {{2, 0xFF01, 0x0001, "", 129}}));
  sim.link.Rescan();
  OutputReport report = Output(0x88);
  report[64] = 0x5A;
  ASSERT_TRUE(sim.link.SendOutput(report));
  const auto written = keyboard->AcceptedReports().at(0).bytes;
  ASSERT_EQ(written.size(), 129u);
  EXPECT_EQ(written[1], 0x88);
  EXPECT_EQ(written[64], 0x5A);
  // The report is padded with zeros up to the interface's length: 129 minus 65 gives 64 zero bytes
  // after the caller's data.
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 65, written.end()), std::vector<uint8_t>(64, 0));
}

// A descriptor declaring 64 output fields of 0x85777777 bits each: 17.9 GB per
// report, which the link must neither allocate nor send.
TEST(KeyboardLink, AnOutputReportLengthFromABrokenDescriptorIsCapped) {
  const std::vector<uint8_t> descriptor = {0x77, 0x77, 0x77, 0x77, 0x85, 0x95, 0x40, 0x91, 0x00};
  const size_t declared = HidOutputReportLength(descriptor);
  ASSERT_GT(declared, size_t{1} << 34);
  SimLink sim;
  sim.link.AddCatalogEntry(0x1209, 0x0880, u"", 201, 0, u"");
  auto keyboard = sim.bus.Plug(
      Keyboard(0x0880, u"", {{2, 0xFF01, 0x0001, "", declared}, {kStreamInterface, 0xFF01, 0x0001, "", declared}}));
  sim.link.Rescan();
  OutputReport report = Output(0x88);
  ASSERT_TRUE(sim.link.SendOutput(report));
  ASSERT_TRUE(sim.link.SendStream(report));
  const auto reports = keyboard->AcceptedReports();
  ASSERT_EQ(reports.size(), 2u);
  for (const SimReport& written : reports) {
    // Both the output and the stream write are cut to kMaxOutputReportLength instead of the
    // declared length, and the command byte survives the cut.
    ASSERT_EQ(written.bytes.size(), kMaxOutputReportLength);
    EXPECT_EQ(written.bytes[1], 0x88);
  }
}

TEST(KeyboardLink, SlotTableReads) {
  SimLink sim;
  sim.AddT880Catalogue();
  auto keyboard = sim.PlugCable();
  sim.link.Rescan();
  SlotTable stored{};
  // Each table byte gets a distinct value (0x40, 0x41, ...), so a shifted or partial copy would
  // not compare equal.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(0x40 + i);
  keyboard->Firmware().Update([&](SimFirmwareState& s) { s.slot_table = stored; });

  SlotTable table{};
  ASSERT_TRUE(sim.link.ReadSlotTable(BuildSlotTableRequest(), table));
  EXPECT_EQ(table, stored);
  // A slot-table read waits 16 ms four times.
  EXPECT_EQ(sim.sleeper.Waits(), (std::vector<int>{16, 16, 16, 16}));

  // Reads that return nothing leave the request bytes in place; a failed request still reads.
  keyboard->FailFeatureSends(1);
  keyboard->FailFeatureReads(-1);
  // The request send fails and every read comes back empty, yet the read still returns true and
  // leaves the request's first three bytes in the table.
  ASSERT_TRUE(sim.link.ReadSlotTable(BuildSlotTableRequest(), table));
  SlotTable request_only{};
  request_only[0] = 0x07, request_only[1] = 0xFB, request_only[2] = 0x01;
  EXPECT_EQ(table, request_only);
}

TEST(KeyboardLink, SendsFromSeveralThreadsStayWhole) {
  SimLink sim;
  sim.AddT880Catalogue();
  auto keyboard = sim.PlugCable();
  sim.link.Rescan();
  constexpr int kEach = 200;
  std::thread worker([&] {
    for (int i = 0; i < kEach; ++i) sim.link.SendOutput(Output(static_cast<uint8_t>(i)));
  });
  std::thread audio([&] {
    for (int i = 0; i < kEach; ++i) sim.link.SendFeatureNoWait(FeatureReport{0x07, 0x23, 0x45, 0x67, 0x89});
  });
  // Rescans run on this thread while both workers send, so the interfaces are replaced underneath
  // them.
  for (int i = 0; i < 20; ++i) sim.link.Rescan();  // rescans replace the interfaces meanwhile
  worker.join();
  audio.join();
  // Sends wait for a rescan in progress instead of failing, and none is lost.
  const auto reports = keyboard->Reports();
  // Every send from both threads arrives exactly once and is accepted: 400 reports, output reports
  // 65 bytes long and feature reports 8.
  EXPECT_EQ(reports.size(), 2u * kEach);
  for (const SimReport& report : reports) {
    EXPECT_TRUE(report.accepted);
    EXPECT_EQ(report.bytes.size(), report.kind == SimReportKind::Output ? 65u : 8u);
  }
  // All 200 feature sends from the second thread are counted by the simulated firmware as music
  // reports.
  EXPECT_EQ(keyboard->State().music_reports, kEach);
}

}  // namespace
}  // namespace Orvane
