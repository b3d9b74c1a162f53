// VHidev: the program's client of the virtual HID device, through which every
// replacement key, mouse button and media key is typed.
//
// The client keeps one channel per report of the device and writes a channel's
// whole report after every change, so the device always holds the full state:
//
// | channel  | report id | data bytes | content                                          |
// |----------|-----------|------------|--------------------------------------------------|
// | keyboard | 1         | 33         | byte 0 = 0; bytes 1..32 the bitmap of usages 0..255 |
// | mouse    | 2         | 4          | byte 0 the button bits; bytes 1..3 = 0           |
// | consumer | 3         | 2          | the pressed consumer usage, little-endian; 0 none |
// | fourth   | 4         | 2          | always 0                                         |
//
// A report goes out as one 64-byte buffer: 0x05, the report id, the data.
// Threads: any. The write lock is held around every change of the channels,
// every write and every close or reopen of the device handle, so the driver
// polling thread, the worker's macro playback and the window thread may all
// use the one client.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

namespace Orvane {

class DriverLink;

// Writes one report of the virtual device.
class IVHidevProxy {
 public:
  virtual ~IVHidevProxy() = default;
  // `report_id` 0 sends the data without an id. False when nothing was written.
  virtual bool WriteReport(const uint8_t* data, size_t length, int report_id) = 0;
};

// Identity of the virtual device's control interface.
inline constexpr uint16_t kVirtualDeviceVendorId = 0xDEED;
inline constexpr uint16_t kVirtualDeviceProductId = 0xFEED;
inline constexpr uint16_t kVirtualDeviceUsagePage = 0xFF00;
inline constexpr uint16_t kVirtualDeviceUsage = 0x0001;

// The report buffer written to the device.
inline constexpr size_t kVirtualReportSize = 64;
inline constexpr uint8_t kVirtualReportMarker = 0x05;  // byte 0 of every buffer

inline constexpr int kKeyboardReportId = 1;
inline constexpr int kMouseReportId = 2;
inline constexpr int kConsumerReportId = 3;
inline constexpr int kFourthReportId = 4;
inline constexpr size_t kKeyboardReportData = 33;
inline constexpr size_t kMouseReportData = 4;
inline constexpr size_t kConsumerReportData = 2;
inline constexpr size_t kFourthReportData = 2;

class VHidev final : public IVHidevProxy {
 public:
  // The process's client over ProcessDriverLink(); created on first use, never destroyed.
  static VHidev& Instance();

  explicit VHidev(DriverLink& link);
  ~VHidev() override;
  VHidev(const VHidev&) = delete;
  VHidev& operator=(const VHidev&) = delete;

  // Closes the handle when open, then opens the first HID interface whose path
  // names the virtual device and whose identity is the device's control
  // interface. True when one was found.
  bool FindVirtualDevice();
  void Close();
  bool IsOpen() const;

  // Page 7: sets or clears the usage's bit and writes the keyboard report.
  // Page 5: for usages below 8 sets or clears button bit `usage`, then writes
  // the mouse report. Page 12: the consumer usage becomes `usage` (0 when not
  // down) and the consumer report is written. Other pages do nothing.
  void SetUsage(int page, int usage, bool down);
  // Clears every channel and writes each report once.
  void ReleaseAll();

  bool WriteReport(const uint8_t* data, size_t length, int report_id) override;

 private:
  // One report of the device and the object that writes it (the client itself).
  struct Channel {
    int report_id;
    size_t size;
    std::array<uint8_t, kKeyboardReportData> data{};
    IVHidevProxy* writer;

    void Clear() { data.fill(0); }
    void Send() { writer->WriteReport(data.data(), size, report_id); }
  };

  bool OpenLocked();
  void CloseLocked();
  bool WriteLocked(const uint8_t* data, size_t length, int report_id);

  DriverLink& link_;
  mutable std::recursive_mutex write_lock_;  // around each write, channel change, close and reopen
  int device_ = -1;                  // guarded by write_lock_; the control interface, -1 when closed
  Channel keyboard_{kKeyboardReportId, kKeyboardReportData, {}, this};
  Channel mouse_{kMouseReportId, kMouseReportData, {}, this};
  Channel consumer_{kConsumerReportId, kConsumerReportData, {}, this};
  Channel fourth_{kFourthReportId, kFourthReportData, {}, this};
};

// Builds the 64-byte buffer of one report: 0x05, the id (when not 0), the data.
// Data beyond the buffer are cut off. Returns the buffer.
std::array<uint8_t, kVirtualReportSize> BuildVirtualReport(const uint8_t* data, size_t length, int report_id);

}  // namespace Orvane
