/*
 * Finds and opens the virtual device's control interface through the driver link, keeps each
 * channel's report state, and writes it as a 64-byte buffer. SetUsage and ReleaseAll change
 * channel bytes under write_lock_ and then send through Channel::Send. That call reaches
 * WriteReport, which takes the lock again on the same thread, as the recursive mutex allows.
 * WriteLocked refuses when no handle is open, so changes made while closed are kept and go out
 * with the next write of that channel.
 */
#include "device/vhidev.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/driver_link.h"

namespace Orvane {
namespace {

// The device's interfaces are listed under the virtual device's hardware id:
// the path must match the ECMAScript pattern ^\\\\\?\\HID#vhidev.+$ as a whole,
// case-sensitively. Written out: the prefix, then at least one character, none
// of them a line terminator (what "." does not match).
bool IsVirtualDevicePath(std::string_view path) {
  constexpr std::string_view kPrefix = R"(\\?\HID#vhidev)";
  // Requiring the path to be longer than the prefix gives the at least one character after it.
  if (path.size() <= kPrefix.size() || path.substr(0, kPrefix.size()) != kPrefix) return false;
  return path.find_first_of("\r\n", kPrefix.size()) == std::string_view::npos;
}

}  // namespace

std::array<uint8_t, kVirtualReportSize> BuildVirtualReport(const uint8_t* data, size_t length, int report_id) {
  std::array<uint8_t, kVirtualReportSize> buffer{};
  buffer[0] = kVirtualReportMarker;
  size_t at = 1;
  // With an id the data starts at byte 2 and at most 62 bytes fit; with id 0 it starts at byte 1
  // and 63 fit.
  if (report_id != 0) buffer[at++] = static_cast<uint8_t>(report_id);
  // Example: the keyboard channel's 33 bytes fill bytes 2 to 34 after 0x05 and 0x01; the rest stay
  // 0.
  size_t count = std::min(length, buffer.size() - at);
  if (data && count) std::copy_n(data, count, buffer.begin() + static_cast<std::ptrdiff_t>(at));
  return buffer;
}

VHidev& VHidev::Instance() {
  // A function-local static, so the first call creates the client once even when threads race.
  static VHidev* client = new VHidev(ProcessDriverLink());
  return *client;
}

VHidev::VHidev(DriverLink& link) : link_(link) {}

VHidev::~VHidev() {
  std::lock_guard lock(write_lock_);
  CloseLocked();
}

bool VHidev::FindVirtualDevice() {
  std::lock_guard lock(write_lock_);
  // Closing first keeps a reopen from leaving the old handle open.
  CloseLocked();
  return OpenLocked();
}

bool VHidev::OpenLocked() {
  for (const std::string& path : link_.ListHidInterfaces()) {
    if (!IsVirtualDevicePath(path)) continue;
    HidInterfaceAttributes attributes;
    int handle = link_.OpenHidInterface(path, &attributes);
    if (handle < 0) continue;
    if (attributes.vendor_id == kVirtualDeviceVendorId && attributes.product_id == kVirtualDeviceProductId &&
        attributes.usage_page == kVirtualDeviceUsagePage && attributes.usage == kVirtualDeviceUsage) {
      device_ = handle;
      return true;
    }
    // Interfaces whose path matches but whose identity does not are closed again; the first full
    // match is kept.
    link_.CloseHidInterface(handle);
  }
  return false;
}

void VHidev::Close() {
  std::lock_guard lock(write_lock_);
  CloseLocked();
}

void VHidev::CloseLocked() {
  if (device_ >= 0) link_.CloseHidInterface(device_);
  // Safe to repeat: a second close finds -1 and calls nothing.
  device_ = -1;
}

bool VHidev::IsOpen() const {
  std::lock_guard lock(write_lock_);
  return device_ >= 0;
}

void VHidev::SetUsage(int page, int usage, bool down) {
  std::lock_guard lock(write_lock_);
  switch (page) {
    case 7: {
      if (usage < 0 || usage > 255) return;
      // Byte 0 stays 0, so usage u sits in byte 1 + u/8, bit u%8: usage 255 is byte 32, bit 7.
      uint8_t& byte = keyboard_.data[1 + static_cast<size_t>(usage) / 8];
      uint8_t bit = static_cast<uint8_t>(1u << (usage % 8));
      byte = down ? (byte | bit) : (byte & ~bit);
      keyboard_.Send();
      return;
    }
    case 5: {
      // Usages outside 0..7 change nothing but still write the unchanged mouse report.
      if (usage >= 0 && usage < 8) {
        uint8_t bit = static_cast<uint8_t>(1u << usage);
        mouse_.data[0] = down ? (mouse_.data[0] | bit) : (mouse_.data[0] & ~bit);
      }
      mouse_.Send();
      return;
    }
    case 12: {
      // A release writes 0 whatever usage is given, so any release clears the pressed consumer
      // usage.
      uint16_t value = down ? static_cast<uint16_t>(usage) : 0;
      consumer_.data[0] = static_cast<uint8_t>(value & 0xFF);
      consumer_.data[1] = static_cast<uint8_t>(value >> 8);
      consumer_.Send();
      return;
    }
    default:
      return;
  }
}

void VHidev::ReleaseAll() {
  std::lock_guard lock(write_lock_);
  for (Channel* channel : {&keyboard_, &mouse_, &consumer_, &fourth_}) {
    channel->Clear();
    channel->Send();
  }
}

bool VHidev::WriteReport(const uint8_t* data, size_t length, int report_id) {
  std::lock_guard lock(write_lock_);
  return WriteLocked(data, length, report_id);
}

bool VHidev::WriteLocked(const uint8_t* data, size_t length, int report_id) {
  if (device_ < 0) return false;
  std::array<uint8_t, kVirtualReportSize> buffer = BuildVirtualReport(data, length, report_id);
  // The whole 64-byte buffer goes out; the result is the driver link's write result.
  return link_.WriteHidInterface(device_, buffer);
}

}  // namespace Orvane
