// KeyboardLink: the one object through which the program talks to the keyboard.
//
// Knows from the catalogue which vendor and product ids belong to which model
// and connection mode, opens the matching vendor interfaces (usage page 0xFF01,
// usage 1) among all HID interfaces, selects the one to talk to and offers the
// send primitives the keyboard protocol is built on. It never reads input
// reports. Every send primitive and every rescan holds the link's one lock, waits
// and retries included, so each report goes out whole; reports of different
// callers may interleave between chunks. Threads: any (the worker, the window
// thread, the audio capture thread).
//
// Which interface carries what (selection for feature and output reports):
//   mode 0 (cable) first, then mode 1, then mode 2 -- while GetConnectionMode
//   ranks 0, then 2, then 1. Interface number 3 carries the colour stream.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/device_catalogue.h"

namespace Orvane {

class HidBackend;
class HidDevice;
class Sleeper;

inline constexpr size_t kFeatureReportLength = 8;  // report id 0x07 first
inline constexpr size_t kOutputReportLength = 65;  // report id 0x00 first
inline constexpr size_t kPayloadLength = 64;       // an output report without its id
inline constexpr size_t kSlotTableLength = 28;
// The longest output report the link pads a write to. Keyboards declare a few
// hundred bytes at most; a longer length read from a descriptor is a broken
// descriptor, not a reason to allocate and send that much.
inline constexpr size_t kMaxOutputReportLength = 4096;
using FeatureReport = std::array<uint8_t, kFeatureReportLength>;
using OutputReport = std::array<uint8_t, kOutputReportLength>;
using Payload = std::array<uint8_t, kPayloadLength>;
using SlotTable = std::array<uint8_t, kSlotTableLength>;

// One mode of the catalogue, as the link matches interfaces against it.
struct LinkCatalogEntry {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  std::u16string product_name;       // empty matches any product string
  int32_t model = 0;                 // device_type
  int32_t mode = 0;                  // 0 cable, 1 and 2 wireless
  std::u16string interface_pattern;  // for the presence monitor
};

// One opened interface, as ListInterfaces reports it.
struct LinkInterfaceInfo {
  int index = 0;        // position in the list when it was added
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  std::string path;
  std::u16string product_string;
  uint16_t release_number = 0;
  int32_t model = 0;    // of the matching catalogue entry
  int32_t mode = 0;
};

// What a rescan found.
struct RescanResult {
  bool present = false;         // at least one interface of the keyboard is open
  std::vector<bool> connected;  // one per catalogue entry, in catalogue order
  int connection_mode = -1;     // 0, 1, 2; -1 when none or not present
};

class KeyboardLink final : public DeviceFinder {
 public:
  // The only model the program talks to; the catalogue gives it this device_type.
  static constexpr int32_t kSupportedModel = 201;
  static constexpr uint16_t kVendorUsagePage = 0xFF01;
  static constexpr uint16_t kVendorUsage = 0x0001;
  static constexpr int kStreamInterfaceNumber = 3;

  KeyboardLink(HidBackend& backend, Sleeper& sleeper);
  ~KeyboardLink() override;
  KeyboardLink(const KeyboardLink&) = delete;
  KeyboardLink& operator=(const KeyboardLink&) = delete;

  // ---- Catalogue and discovery ----
  void AddCatalogEntry(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name, int32_t model,
                       int32_t mode, const std::u16string& interface_pattern) override;
  std::vector<LinkCatalogEntry> Catalogue() const;

  // Clears open and closes every interface, the stream interface included.
  void CloseAll();
  // Enumerates and opens the matching interfaces; the number kept.
  int OpenAll();
  // CloseAll, OpenAll, open; then which catalogue modes are connected and, when
  // the keyboard is present, selects kSupportedModel and its connection mode.
  RescanResult Rescan();

  // False when no interface is open; otherwise the entries of the selected model
  // (all entries while the selected model is 0).
  bool ListInterfaces(std::vector<LinkInterfaceInfo>& out) const;
  // Position of the first entry with that vid, pid and mode when the product
  // name is empty or equals its product string; -1 otherwise.
  int FindInterface(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name,
                    int32_t mode) const;
  int GetConnectionMode() const;
  bool IsOpen() const;
  int32_t SelectedModel() const;
  bool HasStreamInterface() const;

  // ---- Send primitives (nothing is sent unless open with an interface) ----
  // Waits 16 ms, then sends the feature report; failures are only recorded.
  void SendFeature(const FeatureReport& report);
  // Sends the feature report at once; true when it was accepted.
  bool SendFeatureNoWait(const FeatureReport& report);
  // Writes the output report; one retry after 10 ms; true when either wrote.
  bool SendOutput(const OutputReport& report);
  // Like SendOutput on the stream interface; true whenever that interface exists.
  bool SendStream(const OutputReport& report);
  // Writes report id 0 and the payload; one retry after 32 ms; true when the last write wrote.
  bool SendPayload(const Payload& payload);
  // Sends the request, then four feature reads 16 ms apart, 7 bytes each, into
  // result (which starts as the request). True whenever an interface is selected.
  bool ReadSlotTable(const FeatureReport& request, SlotTable& result);
  // The firmware version (byte 1 * 256 + byte 2 of the answer); false when the
  // request was rejected or nothing can be sent.
  bool ReadFirmwareVersion(int& version);

  // ---- Diagnostics: the system's text of the last failure, never shown ----
  std::u16string LastErrorText(int index) const;  // of interface entry `index`
  std::u16string StreamErrorText() const;
  std::u16string OpenErrorText() const;

 private:
  struct InterfaceEntry;

  void CloseAllLocked();
  int OpenAllLocked();
  std::vector<LinkInterfaceInfo> ListLocked() const;
  int FindLocked(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name, int32_t mode) const;
  int ConnectionModeLocked() const;
  InterfaceEntry* SelectLocked();
  // Writes 65 bytes (extended to the device's output report length, at most
  // kMaxOutputReportLength) with one retry after retry_delay_ms; the result of
  // each attempt in wrote_first/last.
  void WriteWithRetry(HidDevice& device, std::u16string& error, const uint8_t* data, int retry_delay_ms,
                      bool& wrote_first, bool& wrote_last);
  int GetFeatureLocked(InterfaceEntry& entry, FeatureReport& buffer);

  HidBackend& m_backend;
  Sleeper& m_sleeper;

  mutable std::mutex m_lock;  // the link's one lock: every send primitive and every rescan
  // Everything below is guarded by m_lock.
  bool m_open = false;                                    // set by every rescan
  std::vector<std::unique_ptr<InterfaceEntry>> m_interfaces;  // enumeration order
  std::vector<LinkCatalogEntry> m_catalogue;              // catalogue order
  int32_t m_selected_model = 0;                           // 0: no model chosen
  InterfaceEntry* m_selected = nullptr;                   // cached until the next rescan; not owned
  std::unique_ptr<HidDevice> m_stream;                    // interface 3 of the keyboard
  std::u16string m_stream_error;
  std::u16string m_open_error;
};

}  // namespace Orvane
