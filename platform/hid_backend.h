// HidBackend: access to the system's HID interfaces, with hidapi's own operations.
//
// The keyboard link is written against this interface; the real implementation
// calls hidapi (hidraw), the keyboard simulator's bus is the other one. Every
// call returns a count or -1 as hidapi does, and an open device keeps the text
// of its last error. Threads: a backend may be used from any thread; one open
// device is used by one thread at a time (the keyboard link's lock sees to that).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane {

// The bus an interface hangs on (hidapi's hid_bus_type values).
enum class HidBusType : int { Unknown = 0, Usb = 1, Bluetooth = 2, I2c = 3, Spi = 4 };

// One enumerated interface (hidapi's hid_device_info).
struct HidDeviceInfo {
  std::string path;               // what OpenPath takes
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  std::u16string serial_number;
  uint16_t release_number = 0;    // bcdDevice
  std::u16string manufacturer_string;
  std::u16string product_string;  // empty when the device names none
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  int interface_number = -1;      // USB interface number; -1 when not USB
  HidBusType bus_type = HidBusType::Unknown;
};

// An open interface; closed by its destructor (hid_close).
class HidDevice {
 public:
  virtual ~HidDevice() = default;

  // hid_write: the first byte is the report id. Bytes written, or -1.
  virtual int Write(const uint8_t* data, size_t length) = 0;
  // hid_send_feature_report: the first byte is the report id. Bytes sent, or -1.
  virtual int SendFeatureReport(const uint8_t* data, size_t length) = 0;
  // hid_get_feature_report: data[0] holds the report id going out; the report
  // comes back in place. Bytes returned (report id included), or -1.
  virtual int GetFeatureReport(uint8_t* data, size_t length) = 0;
  // hid_read_timeout: one input report. Bytes read, 0 when none came within
  // timeout_ms (-1 waits without limit), or -1 on error.
  virtual int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) = 0;
  // hid_error: the last error of this device, empty after a success.
  virtual std::u16string Error() const = 0;
  // Length of the interface's largest output report, report id included; 0
  // when unknown. Shorter writes are extended to it with zeros by the caller.
  virtual size_t OutputReportLength() const = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // hid_enumerate: every interface with that vendor and product id (0 matches any).
  virtual std::vector<HidDeviceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) = 0;
  // hid_open_path: null on failure, with the reason in OpenError().
  virtual std::unique_ptr<HidDevice> OpenPath(const std::string& path) = 0;
  // The reason the last OpenPath failed (hid_error(NULL)).
  virtual std::u16string OpenError() const = 0;
};

// hidapi's hidraw backend. The library is initialised on first use.
std::unique_ptr<HidBackend> CreateHidapiBackend();

// The length of the largest output report a HID report descriptor declares, in
// bytes with the report id byte counted (also when the device uses no ids), as
// Windows reports it per interface; 0 when it declares none.
size_t HidOutputReportLength(const std::vector<uint8_t>& descriptor);

}  // namespace Orvane
