// The simulated HID bus and firmware: plugging, faults, decoders and answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "sim/sim_hid_bus.h"
#include "sim/sim_presets.h"
#include "sim/sim_virtual_device.h"

namespace Orvane {
namespace {

using std::chrono::milliseconds;

// Builds a 65-byte output report. Byte 0 stays zero and byte 1 holds the command, matching the
// 65-byte output length the cable's vendor interface reports.
std::vector<uint8_t> Output(uint8_t command) {
  std::vector<uint8_t> report(65, 0);
  report[1] = command;
  return report;
}

TEST(SimHidBus, EnumeratesPluggedKeyboardsAndOpensThemByPath) {
  SimHidBus bus;
  auto cable = bus.Plug(T880CableConfig());
  auto receiver = bus.Plug(T880ReceiverConfig());
  // Vendor and product 0 mean no filter. The cable and receiver together list seven interfaces,
  // cable first. Index 2 is therefore the cable's third interface, the vendor one on usage page
  // 0xFF01, and index 6 is the receiver's last.
  auto all = bus.Enumerate(0, 0);
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[2].vendor_id, 0x1209);
  EXPECT_EQ(all[2].product_id, 0x0880);
  EXPECT_EQ(all[2].product_string, u"Brindle T880-RGB");
  EXPECT_EQ(all[2].usage_page, 0xFF01);
  EXPECT_EQ(all[2].usage, 0x0001);
  EXPECT_EQ(all[2].interface_number, 2);
  EXPECT_EQ(all[2].bus_type, HidBusType::Usb);
  EXPECT_EQ(all[6].product_string, u"Brindle 2.4G Receiver");
  // Filtering by the receiver's product keeps only its three interfaces.
  EXPECT_EQ(bus.Enumerate(0x1209, 0x0881).size(), 3u);
  // Paths must be unique across both keyboards, since OpenPath picks a device by path alone.
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i].path, all[j].path);
  }

  auto device = bus.OpenPath(all[2].path);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->OutputReportLength(), 65u);
  const auto report = Output(0x88);
  // Write returns the byte count. The report lands in the cable's log only, not in the receiver's.
  EXPECT_EQ(device->Write(report.data(), report.size()), 65);
  EXPECT_EQ(cable->AcceptedReports().size(), 1u);
  EXPECT_TRUE(receiver->Reports().empty());
  EXPECT_FALSE(bus.OpenPath("/sim/none"));
  // A failed OpenPath leaves a message in OpenError.
  EXPECT_FALSE(bus.OpenError().empty());
}

TEST(SimHidBus, UnpluggedHandlesStayDeadAfterTheKeyboardComesBack) {
  SimHidBus bus;
  std::vector<std::pair<bool, std::u16string>> heard;
  bus.SetListener([&](bool arrival, const std::u16string& name) { heard.emplace_back(arrival, name); });
  auto cable = bus.Plug(T880CableConfig());
  const std::string path = cable->Config().interfaces[2].path;
  auto old_handle = bus.OpenPath(path);
  ASSERT_TRUE(old_handle);

  // Unplugging removes all four cable interfaces from enumeration and kills the handle opened
  // before.
  bus.Unplug(cable);
  EXPECT_TRUE(bus.Enumerate(0, 0).empty());
  EXPECT_FALSE(bus.OpenPath(path));
  const auto report = Output(0x88);
  EXPECT_EQ(old_handle->Write(report.data(), report.size()), -1);
  EXPECT_EQ(old_handle->Error(), u"No such device");

  // Replug brings back the same paths, but the old handle stays dead. Only a fresh OpenPath can
  // write again.
  bus.Replug(cable);
  EXPECT_EQ(bus.Enumerate(0, 0).size(), 4u);
  EXPECT_EQ(old_handle->Write(report.data(), report.size()), -1);
  auto new_handle = bus.OpenPath(path);
  ASSERT_TRUE(new_handle);
  EXPECT_EQ(new_handle->Write(report.data(), report.size()), 65);
  EXPECT_TRUE(new_handle->Error().empty());

  ASSERT_EQ(heard.size(), 12u);  // four interfaces each: plug, unplug, plug
  // heard[2] is the third arrival of the first plug, the vendor interface. Its name carries the
  // same interface identifier as the catalogue entries. heard[4] is the first removal, right after
  // the four arrivals.
  EXPECT_TRUE(heard[2].first);
  EXPECT_EQ(heard[2].second.substr(0, 32), u"\\\\?\\HID#VID_1209&PID_0880&MI_02#");
  EXPECT_FALSE(heard[4].first);
}

TEST(SimKeyboard, FaultInjection) {
  SimHidBus bus;
  auto cable = bus.Plug(T880CableConfig());
  auto device = bus.OpenPath(cable->Config().interfaces[2].path);
  const auto report = Output(0x88);
  // FailWrites(1) fails only the next write.
  cable->FailWrites(1);
  EXPECT_EQ(device->Write(report.data(), report.size()), -1);
  EXPECT_EQ(device->Write(report.data(), report.size()), 65);
  // With (-1, 1), one write passes, and after it writes keep failing (three are shown here) until
  // FailWrites(0) ends it.
  cable->FailWrites(-1, 1);
  EXPECT_EQ(device->Write(report.data(), report.size()), 65);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(device->Write(report.data(), report.size()), -1);
  cable->FailWrites(0);
  EXPECT_EQ(device->Write(report.data(), report.size()), 65);

  // Byte 1 holds 0xFD as a sentinel, to show that a failed read writes nothing into the buffer.
  uint8_t buffer[8] = {0x07, 0xFD};
  cable->FailFeatureReads(1);
  EXPECT_EQ(device->GetFeatureReport(buffer, sizeof buffer), -1);
  EXPECT_EQ(buffer[1], 0xFD);  // left as it was
  // FailOpens(1) refuses the next open only. The retry on the same path succeeds.
  cable->FailOpens(1);
  EXPECT_FALSE(bus.OpenPath(cable->Config().interfaces[3].path));
  EXPECT_TRUE(bus.OpenPath(cable->Config().interfaces[3].path));

  // Reports keeps every write attempt, 7 here: 1 failed, 2 passed, 3 failed and 1 passed.
  // AcceptedReports keeps the 3 that passed, and the failed feature read is in neither.
  const auto all = cable->Reports();
  EXPECT_EQ(all.size(), 7u);
  EXPECT_EQ(cable->AcceptedReports().size(), 3u);
}

TEST(SimHidBus, AKeyboardPulledOutAtATransferRefusesItAndAnnouncesTheRemovalFromTheSender) {
  SimHidBus bus;
  std::vector<bool> heard;
  auto cable = bus.Plug(T880CableConfig());
  bus.SetListener([&](bool arrival, const std::u16string&) {
    heard.push_back(arrival);
    if (!arrival) {
      EXPECT_FALSE(cable->IsPlugged()) << "announced after the pull";
    }
  });
  auto device = bus.OpenPath(cable->Config().interfaces[2].path);
  const auto report = Output(0x88);
  uint8_t buffer[8] = {0x07, 0xFD};

  // Traced: the write is transfer 1, the feature read 2, and the feature send 3, which is refused.
  bus.UnplugAtTransfer(cable, 3);  // a read counts as a transfer too
  EXPECT_EQ(device->Write(report.data(), report.size()), 65);
  EXPECT_GT(device->GetFeatureReport(buffer, sizeof buffer), 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(device->SendFeatureReport(buffer, sizeof buffer), -1);
  EXPECT_EQ(device->Error(), u"No such device");
  // The listener runs from inside the refused transfer and gets one removal per interface, each
  // after IsPlugged has turned false.
  EXPECT_EQ(heard, std::vector<bool>(4, false));  // each interface goes
  EXPECT_EQ(device->Write(report.data(), report.size()), -1);
  // Later transfers fail without announcing the removal again.
  EXPECT_EQ(heard.size(), 4u) << "once";

  bus.Replug(cable);
  auto again = bus.OpenPath(cable->Config().interfaces[2].path);
  // A count of 0 cancels the pull set just before, so the next write succeeds and the cable stays
  // plugged.
  bus.UnplugAtTransfer(cable, 1);
  bus.UnplugAtTransfer(cable, 0);  // called off
  EXPECT_EQ(again->Write(report.data(), report.size()), 65);
  EXPECT_TRUE(cable->IsPlugged());
}

TEST(SimKeyboard, InputReportsAndWaitingForReports) {
  SimHidBus bus;
  auto cable = bus.Plug(T880CableConfig());
  auto keys = bus.OpenPath(cable->Config().interfaces[0].path);
  uint8_t buffer[16] = {};
  // A timeout of 0 returns 0 at once when no input report is queued.
  EXPECT_EQ(keys->ReadTimeout(buffer, sizeof buffer, 0), 0);  // nothing queued
  cable->QueueInputReport(0, {0x00, 0x00, 0x04});
  // The three queued bytes come back as is, and the return value is their length.
  EXPECT_EQ(keys->ReadTimeout(buffer, sizeof buffer, 1000), 3);
  EXPECT_EQ(buffer[2], 0x04);

  auto vendor = bus.OpenPath(cable->Config().interfaces[2].path);
  // A second thread writes 50 reports while the main thread waits on the accepted count, so the
  // wait must wake on reports that come from another thread.
  std::thread sender([&] {
    const auto report = Output(0x88);
    for (int i = 0; i < 50; ++i) vendor->Write(report.data(), report.size());
  });
  EXPECT_TRUE(cable->WaitForAcceptedReports(50, milliseconds(10000)));
  sender.join();
  EXPECT_EQ(cable->State().lighting_commands, 50);
  // Only 50 were sent, so waiting for 51 runs out after 1 ms and returns false.
  EXPECT_FALSE(cable->WaitForAcceptedReports(51, milliseconds(1)));
}

TEST(SimFirmware, UnknownReportsAreCountedAndDecodersCanBeAdded) {
  SimFirmware firmware;
  // No decoder knows this feature command yet, so Receive returns false and counts it as unknown.
  EXPECT_FALSE(firmware.Receive(SimReportKind::Feature, {0x07, 0xFA, 0x01, 0x03, 0x2C, 0x01, 0x05, 0x01}));
  EXPECT_EQ(firmware.State().unknown_reports, 1);
  // A colliding command byte with the wrong arguments is not taken for the real report.
  firmware.Receive(SimReportKind::Output, Output(0xFF));
  EXPECT_EQ(firmware.State().reset_count, 0);
  EXPECT_EQ(firmware.State().unknown_reports, 2);

  // The key map download adds its own decoder, and the slot table answers what it stored.
  firmware.SetDecoder(SimReportKind::Feature, 0xFA, [](const std::vector<uint8_t>& r, SimFirmwareState& s) {
    s.slot_table[13 + r[3]] = r[4];
  });
  EXPECT_TRUE(firmware.Receive(SimReportKind::Feature, {0x07, 0xFA, 0x01, 0x03, 0x2C, 0x01, 0x05, 0x01}));
  // After the 0xFB request, each feature read answers with the report number and 7 table bytes.
  // Four reads give the 28 bytes checked below, with slot 16 holding what the decoder stored.
  firmware.Receive(SimReportKind::Feature, {0x07, 0xFB, 0x01, 0, 0, 0, 0, 0});
  std::vector<uint8_t> table;
  for (int read = 0; read < 4; ++read) {
    const auto answer = firmware.AnswerFeatureRead(0x07);
    EXPECT_EQ(answer[0], 0x07);
    table.insert(table.end(), answer.begin() + 1, answer.end());
  }
  ASSERT_EQ(table.size(), 28u);
  EXPECT_EQ(table[16], 0x2C);

  // A new answer for a new request.
  firmware.SetAnswer(0xF9, [](int read, const SimFirmwareState&, std::array<uint8_t, 8>& a) { a[1] = 0x50 + read; });
  // The request needs a decoder of its own as well. This one changes no state.
  firmware.SetDecoder(SimReportKind::Feature, 0xF9, [](const std::vector<uint8_t>&, SimFirmwareState&) {});
  firmware.Receive(SimReportKind::Feature, {0x07, 0xF9, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(firmware.AnswerFeatureRead(0x07)[1], 0x50);
  EXPECT_EQ(firmware.AnswerFeatureRead(0x07)[1], 0x51);
}

}  // namespace
TEST(SimKeyboard, TheReportLogKeepsTheNewestReportsWhileItsCountsGoOn) {
  SimHidBus bus;
  auto cable = bus.Plug(T880CableConfig());
  auto device = bus.OpenPath(cable->Config().interfaces[2].path);
  ASSERT_NE(device, nullptr);
  // Writes 100 more reports than the log limit, each tagged in byte 2 with the low byte of its
  // index.
  const size_t written = SimKeyboard::kReportLogLimit + 100;
  for (size_t i = 0; i < written; ++i) {
    std::vector<uint8_t> report = Output(0x88);
    report[2] = static_cast<uint8_t>(i & 0xFF);
    ASSERT_EQ(device->Write(report.data(), report.size()), 65);
  }
  const std::vector<SimReport> log = cable->Reports();
  // The log is trimmed, but it keeps more than half the limit, and its last entry is the last
  // write.
  EXPECT_LE(log.size(), SimKeyboard::kReportLogLimit);
  EXPECT_GT(log.size(), SimKeyboard::kReportLogLimit / 2);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().bytes[2], static_cast<uint8_t>((written - 1) & 0xFF)) << "the newest stays";
  // With a 0 ms wait this checks only the count already reached: every write was counted, even
  // those dropped from the log.
  EXPECT_TRUE(cable->WaitForAcceptedReports(written, std::chrono::milliseconds(0))) << "counted, all of them";
}

TEST(SimVirtualDevice, TheReportLogKeepsTheNewestReportsAndTheTransitionsStayTrue) {
  SimVirtualDevice device;
  // Builds a 64-byte report with byte 0 = 0x05, byte 1 = 1 and one bit per usage from byte 3 on.
  // Usage 4 sets bit 4 of byte 3, and usage 5 sets bit 5.
  auto keys = [](std::initializer_list<int> usages) {
    std::vector<uint8_t> buffer(64, 0);
    buffer[0] = 0x05;
    buffer[1] = 1;
    for (int usage : usages) buffer[3 + usage / 8] |= static_cast<uint8_t>(1u << (usage % 8));
    return buffer;
  };
  // A held while the log drops the report that pressed it; B taps on.
  ASSERT_TRUE(device.Write(keys({4})));
  // Alternating reports hold A (usage 4) throughout while B (usage 5) toggles. That is enough to
  // push A's first press out of the log.
  for (size_t i = 0; i < SimVirtualDevice::kReportLogLimit; ++i) {
    ASSERT_TRUE(device.Write(i % 2 == 0 ? keys({4, 5}) : keys({4})));
  }
  // The empty report releases every key.
  ASSERT_TRUE(device.Write(keys({})));
  EXPECT_LE(device.ReportCount(), SimVirtualDevice::kReportLogLimit);
  EXPECT_TRUE(device.NothingHeld());
  const std::vector<SimTransition> transitions = device.Transitions();
  ASSERT_FALSE(transitions.empty());
  for (const SimTransition& t : transitions) {
    EXPECT_TRUE(t.code == 5 || !t.down) << "A went down once, in a report the log no longer holds";
  }
  // A's release at the end must still be seen as a transition, though its press is gone from the
  // log.
  EXPECT_EQ(transitions.back().code, 4);
  EXPECT_FALSE(transitions.back().down);
}

}  // namespace Orvane
