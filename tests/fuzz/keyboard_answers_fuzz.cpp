// What the keyboard says back to the link: the report descriptor its output
// report length comes from, the feature reports that answer the firmware
// version and slot table requests, and the results of its writes.
//
// Input: a descriptor length byte and that many descriptor bytes, then a script:
// each byte picks a send primitive or a rescan, and the answers of the device
// are taken from the bytes that follow as the link asks for them.
//
// Checked: no write is longer than the link's cap or loses the report it
// carries, the firmware version is a 16-bit number, and the slot table holds
// only request and answer bytes.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "device/keyboard_link.h"
#include "device/keyboard_reports.h"
#include "device/sleeper.h"
#include "fuzz/fuzz_check.h"
#include "platform/hid_backend.h"

namespace {

using namespace Orvane;

class NoSleeper final : public Sleeper {
 public:
  void Sleep(std::chrono::milliseconds) override {}
};

// The keyboard: its answers come from the input.
class AnsweringDevice final : public HidDevice {
 public:
  AnsweringDevice(OrvaneFuzz::Input& input, size_t output_length) : input_(input), output_length_(output_length) {}

  int Write(const uint8_t* data, size_t length) override {
    FUZZ_CHECK(length <= kMaxOutputReportLength);
    FUZZ_CHECK(length >= kOutputReportLength);
    FUZZ_CHECK(std::memcmp(data, expected_write.data(), kOutputReportLength) == 0);
    for (size_t i = kOutputReportLength; i < length; ++i) FUZZ_CHECK(data[i] == 0);
    return Result(static_cast<int>(length));
  }
  int SendFeatureReport(const uint8_t*, size_t length) override {
    FUZZ_CHECK(length == kFeatureReportLength);
    last_send = Result(static_cast<int>(length));
    return last_send;
  }
  // An answer of -1 to 8 bytes (hidapi never returns more than asked for);
  // the bytes not answered stay as the caller left them.
  int GetFeatureReport(uint8_t* data, size_t length) override {
    FUZZ_CHECK(length == kFeatureReportLength);
    const int got = static_cast<int>(input_.Byte() % 10) - 1;
    for (int i = 0; i < got; ++i) data[i] = input_.Byte();
    Read read{got, {}};
    std::copy(data, data + kFeatureReportLength, read.buffer.begin());
    reads.push_back(read);
    return got;
  }
  int ReadTimeout(uint8_t*, size_t, int) override { return 0; }
  std::u16string Error() const override { return u"refused"; }
  size_t OutputReportLength() const override { return output_length_; }

  struct Read {
    int got;
    FeatureReport buffer;  // as it went back to the caller
  };

  OutputReport expected_write{};
  int last_send = 0;
  std::vector<Read> reads;  // since the caller last cleared them

 private:
  // The device accepts a report unless the input says otherwise.
  int Result(int length) { return input_.Byte() % 4 == 0 ? -1 : length; }

  OrvaneFuzz::Input& input_;
  size_t output_length_;
};

// One keyboard of model 201 with its vendor interface and its stream interface.
class AnsweringBackend final : public HidBackend {
 public:
  AnsweringBackend(OrvaneFuzz::Input& input, size_t output_length) : input_(input), output_length_(output_length) {}

  std::vector<HidDeviceInfo> Enumerate(uint16_t, uint16_t) override {
    std::vector<HidDeviceInfo> found(2);
    for (int i = 0; i < 2; ++i) {
      found[i].path = i == 0 ? "/dev/hidraw0" : "/dev/hidraw1";
      found[i].vendor_id = 0x1209;
      found[i].product_id = 0x0880;
      found[i].usage_page = KeyboardLink::kVendorUsagePage;
      found[i].usage = KeyboardLink::kVendorUsage;
      found[i].interface_number = i == 0 ? 2 : KeyboardLink::kStreamInterfaceNumber;
    }
    return found;
  }
  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override {
    auto device = std::make_unique<AnsweringDevice>(input_, output_length_);
    (path == "/dev/hidraw0" ? vendor : stream) = device.get();
    return device;
  }
  std::u16string OpenError() const override { return u"refused"; }

  AnsweringDevice* vendor = nullptr;  // owned by the link
  AnsweringDevice* stream = nullptr;

 private:
  OrvaneFuzz::Input& input_;
  size_t output_length_;
};

OutputReport Report(OrvaneFuzz::Input& input) {
  OutputReport report{};
  for (uint8_t& b : report) b = input.Byte();
  return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrvaneFuzz::Input input(data, size);
  const std::string_view descriptor = input.Bytes(input.Byte());
  const size_t output_length =
      HidOutputReportLength(std::vector<uint8_t>(descriptor.begin(), descriptor.end()));

  AnsweringBackend backend(input, output_length);
  NoSleeper sleeper;
  KeyboardLink link(backend, sleeper);
  link.AddCatalogEntry(0x1209, 0x0880, u"", KeyboardLink::kSupportedModel, 0, u"");
  FUZZ_CHECK(link.Rescan().present);

  for (int step = 0; step < 16 && !input.Empty(); ++step) {
    switch (input.Byte() % 8) {
      case 0: {
        backend.vendor->expected_write = Report(input);
        link.SendOutput(backend.vendor->expected_write);
        break;
      }
      case 1: {
        backend.stream->expected_write = Report(input);
        FUZZ_CHECK(link.SendStream(backend.stream->expected_write));
        break;
      }
      case 2: {
        Payload payload{};
        for (uint8_t& b : payload) b = input.Byte();
        backend.vendor->expected_write[0] = kOutputReportId;
        std::copy(payload.begin(), payload.end(), backend.vendor->expected_write.begin() + 1);
        link.SendPayload(payload);
        break;
      }
      case 3: {
        // The table starts as the request; each read that returns something
        // puts its bytes 1 to 7 in the next seven places.
        const FeatureReport request = BuildSlotTableRequest();
        SlotTable table;
        table.fill(0xEE);
        backend.vendor->reads.clear();
        FUZZ_CHECK(link.ReadSlotTable(request, table));
        const auto& reads = backend.vendor->reads;
        FUZZ_CHECK(reads.size() == kSlotTableLength / 7);
        SlotTable expected{};
        std::copy(request.begin(), request.end(), expected.begin());
        for (size_t k = 0; k < reads.size(); ++k) {
          if (reads[k].got > 0) std::copy_n(reads[k].buffer.begin() + 1, 7, expected.begin() + 7 * k);
        }
        FUZZ_CHECK(table == expected);
        break;
      }
      case 4: {
        // The answer's bytes 1 and 2, read once more when byte 0 is not the report id.
        backend.vendor->reads.clear();
        int version = -1;
        const bool answered = link.ReadFirmwareVersion(version);
        const auto& reads = backend.vendor->reads;
        FUZZ_CHECK(answered == (backend.vendor->last_send >= 0));
        if (!answered) {
          FUZZ_CHECK(reads.empty());
          break;
        }
        FUZZ_CHECK(reads.size() == (reads[0].buffer[0] == kFeatureReportId ? 1u : 2u));
        FUZZ_CHECK(version == reads.back().buffer[1] * 256 + reads.back().buffer[2]);
        break;
      }
      case 5: link.SendFeature(BuildFirmwareVersionRequest()); break;
      case 6: link.SendFeatureNoWait(BuildSlotTableRequest()); break;
      default: FUZZ_CHECK(link.Rescan().present);
    }
  }
  return 0;
}
