// The real HID backend: output report lengths from report descriptors, and
// hidapi failing cleanly where there is no device.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hid_backend.h"

namespace Orvane {
namespace {

// Expected lengths count whole bytes plus the report-id byte that hidapi writes need, so 64 data
// bytes without report ids give 65.
TEST(HidapiBackend, OutputReportLengthFromTheDescriptor) {
  struct Case {
    const char* what;
    std::vector<uint8_t> descriptor;
    size_t length;
  };
  // With report ids, the result is the length of the longest single report, not the sum. Values
  // set after a push are dropped at the pop, and bit fields plus padding round to whole bytes.
  const Case cases[] = {
      {"64 bytes without report ids",
       {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x91, 0x02,
        0xC0},
       65},
      {"the longest of two reports with ids",
       {0x85, 0x01, 0x75, 0x08, 0x95, 0x10, 0x91, 0x02, 0x85, 0x02, 0x75, 0x08, 0x95, 0x3F, 0x91, 0x02}, 64},
      {"input only", {0x75, 0x08, 0x95, 0x08, 0x81, 0x02}, 0},
      {"push and pop", {0x75, 0x08, 0xA4, 0x75, 0x01, 0x95, 0x08, 0xB4, 0x95, 0x04, 0x91, 0x02}, 5},
      {"bits and padding of a boot keyboard's lights", {0x75, 0x01, 0x95, 0x05, 0x91, 0x02, 0x75, 0x03, 0x95, 0x01, 0x91, 0x01}, 2},
      {"a long item is skipped", {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x02, 0x91, 0x02}, 3},
      {"cut short", {0x75, 0x08, 0x95}, 0},
      {"empty", {}, 0},
  };
  // A descriptor with no output items, one cut off in the middle of an item, or an empty one all
  // give 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HidOutputReportLength(c.descriptor), c.length);
  }
}

TEST(HidapiBackend, OpeningAMissingDeviceFailsWithAReason) {
  auto backend = CreateHidapiBackend();
  backend->Enumerate(0, 0);  // whatever this machine has; must not fail
  // Opening a path that does not exist returns null and leaves a non-empty reason in OpenError.
  EXPECT_EQ(backend->OpenPath("/dev/hidraw-that-does-not-exist"), nullptr);
  EXPECT_FALSE(backend->OpenError().empty());
}

}  // namespace
}  // namespace Orvane
