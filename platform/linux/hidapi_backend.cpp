// HidBackend over hidapi's hidraw backend.
//
// hidapi 0.13 has no call for the report descriptor, so the output report
// length that Windows reports per interface is read here from the descriptor
// the kernel publishes beside the hidraw node.
#include <hidapi.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "platform/hid_backend.h"

namespace Orvane {
namespace {

// Converts hidapi's NUL-terminated wide string (32-bit code points on Linux) to UTF-16. A code
// point above U+FFFF becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD800+0x3D
// and 0xDC00+0x200. Lone surrogates and values past U+10FFFF become U+FFFD, and null gives an
// empty string.
std::u16string FromWide(const wchar_t* text) {
  std::u16string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) {
    char32_t c = static_cast<char32_t>(*text);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace

// Walks the short items of a HID report descriptor, keeping Report Size, Report ID and Report
// Count as globals, with Push and Pop saving and restoring them. Each Output item adds size times
// count bits to its report id's total. The result is the largest total in bytes plus one for the
// leading report number, or 0 when there is no Output item; for example, id 2 with size 8 and
// count 3 gives 24 bits, which is 3 bytes, so 4.
size_t HidOutputReportLength(const std::vector<uint8_t>& descriptor) {
  struct Globals {
    uint32_t report_size = 0;
    uint32_t report_count = 0;
    uint32_t report_id = 0;
  };
  Globals globals;
  std::vector<Globals> stack;
  std::map<uint32_t, uint64_t> output_bits;  // by report id
  size_t i = 0;
  while (i < descriptor.size()) {
    const uint8_t prefix = descriptor[i++];
    if (prefix == 0xFE) {  // long item: size, tag, data
      // A long item whose two header bytes are cut off ends the walk; one whose data runs past the
      // end pushes i beyond the size, which also ends the loop.
      if (i + 2 > descriptor.size()) break;
      i += 2 + descriptor[i];
      continue;
    }
    // The low two bits code a data length of 0, 1, 2 or 4 bytes, read little-endian; a truncated
    // item ends the walk with what was summed so far.
    const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (i + size > descriptor.size()) break;
    uint32_t value = 0;
    for (size_t b = 0; b < size; ++b) value |= static_cast<uint32_t>(descriptor[i + b]) << (8 * b);
    i += size;
    const int type = (prefix >> 2) & 3;
    const int tag = prefix >> 4;
    if (type == 1) {  // global
      switch (tag) {
        case 7: globals.report_size = value; break;
        case 8: globals.report_id = value; break;
        case 9: globals.report_count = value; break;
        case 10: stack.push_back(globals); break;
        case 11:
          // A Pop without a matching Push leaves the globals as they are.
          if (!stack.empty()) {
            globals = stack.back();
            stack.pop_back();
          }
          break;
        default: break;
      }
    } else if (type == 0 && tag == 9) {  // main item Output
      output_bits[globals.report_id] += static_cast<uint64_t>(globals.report_size) * globals.report_count;
    }
  }
  size_t longest = 0;
  for (const auto& [id, bits] : output_bits) {
    const size_t bytes = static_cast<size_t>((bits + 7) / 8) + 1;
    if (bytes > longest) longest = bytes;
  }
  return longest;
}

namespace {

// "/dev/hidraw3" -> the descriptor under /sys/class/hidraw/hidraw3.
size_t ReadOutputReportLength(const std::string& path) {
  // A path not ending in a name that starts with "hidraw", or a descriptor that cannot be read,
  // gives 0, the same as an unknown length.
  const size_t slash = path.rfind('/');
  const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
  if (node.rfind("hidraw", 0) != 0) return 0;
  std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
  if (!file) return 0;
  std::vector<uint8_t> descriptor((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return HidOutputReportLength(descriptor);
}

// Owns one open hidapi handle and forwards each call to it unchanged; the output report length is
// fixed when the device is opened.
class HidapiDevice final : public HidDevice {
 public:
  HidapiDevice(hid_device* device, size_t output_length) : m_device(device), m_output_length(output_length) {}
  ~HidapiDevice() override { hid_close(m_device); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  int Write(const uint8_t* data, size_t length) override { return hid_write(m_device, data, length); }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return hid_send_feature_report(m_device, data, length);
  }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    return hid_get_feature_report(m_device, data, length);
  }
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    return hid_read_timeout(m_device, data, length, timeout_ms);
  }
  std::u16string Error() const override { return FromWide(hid_error(m_device)); }
  size_t OutputReportLength() const override { return m_output_length; }

 private:
  hid_device* m_device;     // owned; closed by the destructor
  size_t m_output_length;   // from the report descriptor; 0 when unknown
};

class HidapiBackend final : public HidBackend {
 public:
  // When hid_init fails, Enumerate returns nothing and OpenPath fails with a fixed message.
  HidapiBackend() { m_initialised = hid_init() == 0; }
  ~HidapiBackend() override = default;  // hid_exit would pull the library from under other backends

  std::vector<HidDeviceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) override {
    std::vector<HidDeviceInfo> result;
    if (!m_initialised) return result;
    std::lock_guard lock(m_lock);  // hidapi keeps its last global error in one place
    hid_device_info* list = hid_enumerate(vendor_id, product_id);
    for (hid_device_info* d = list; d != nullptr; d = d->next) {
      HidDeviceInfo info;
      info.path = d->path != nullptr ? d->path : "";
      info.vendor_id = d->vendor_id;
      info.product_id = d->product_id;
      info.serial_number = FromWide(d->serial_number);
      info.release_number = d->release_number;
      // The hidraw backend takes the strings from the USB device's sysfs
      // attributes, so product strings are known without opening anything.
      info.manufacturer_string = FromWide(d->manufacturer_string);
      info.product_string = FromWide(d->product_string);
      info.usage_page = d->usage_page;
      info.usage = d->usage;
      info.interface_number = d->interface_number;
      info.bus_type = static_cast<HidBusType>(d->bus_type);
      result.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return result;
  }

  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override {
    std::lock_guard lock(m_lock);
    if (!m_initialised) {
      m_open_error = u"The HID library could not be initialised.";
      return nullptr;
    }
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
      // With a null device, hid_error gives the library's global error from the failed open, which
      // is why this runs under m_lock.
      m_open_error = FromWide(hid_error(nullptr));
      return nullptr;
    }
    // Cleared on success, so OpenError describes the latest OpenPath.
    m_open_error.clear();
    // The report length is read from sysfs only after the open succeeds, so a failed open never
    // touches the descriptor.
    return std::make_unique<HidapiDevice>(device, ReadOutputReportLength(path));
  }

  std::u16string OpenError() const override {
    std::lock_guard lock(m_lock);
    return m_open_error;
  }

 private:
  mutable std::mutex m_lock;    // guards the library's global error and m_open_error
  bool m_initialised = false;
  std::u16string m_open_error;  // guarded by m_lock
};

}  // namespace

std::unique_ptr<HidBackend> CreateHidapiBackend() { return std::make_unique<HidapiBackend>(); }

}  // namespace Orvane
