/*
 * Opens the catalogued keyboards' vendor HID interfaces and sends reports to them under one mutex.
 * Rescan closes everything and enumerates through the backend. It keeps each vendor-usage
 * interface whose vid and pid are in the catalogue (and whose product name matches, when one is
 * given), sets interface 3 aside as the colour stream, and records which catalogue entries are
 * connected. Send and read calls pick one interface through SelectLocked, which prefers mode 0,
 * then 1, then 2, and caches it until the next rescan. Failures are kept as one-line texts per
 * interface, for the stream and for opening.
 */
#include "device/keyboard_link.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "device/keyboard_reports.h"
#include "device/sleeper.h"
#include "platform/hid_backend.h"

namespace Orvane {
namespace {

using std::chrono::milliseconds;

// ReadSlotTable's four reads therefore ask the sleeper for 4 × 16 = 64 ms of waiting.
constexpr milliseconds kFeatureWait{16};        // before every feature report and feature read
constexpr int kOutputRetryDelayMs = 10;         // before the second write of SendOutput and SendStream
constexpr int kPayloadRetryDelayMs = 32;        // before the second write of SendPayload
constexpr int kSlotTableReads = 4;
// Four reads of seven bytes each; the static_assert keeps kSlotTableLength at 4 × 7 = 28.
constexpr size_t kSlotTableBytesPerRead = 7;    // answer bytes 1-7
static_assert(kSlotTableReads * kSlotTableBytesPerRead == kSlotTableLength);

// The system's message, cut at the first line break; the previous one is replaced.
void Record(std::u16string& slot, std::u16string text) {
  // A text "Device busy\r\nmore" is kept as "Device busy"; a text that is empty, or starts with a
  // line break, becomes "Unknown error".
  const size_t end = text.find_first_of(u"\r\n");
  if (end != std::u16string::npos) text.resize(end);
  if (text.empty()) text = u"Unknown error";
  slot = std::move(text);
}

}  // namespace

struct KeyboardLink::InterfaceEntry {
  LinkInterfaceInfo info;
  std::unique_ptr<HidDevice> device;  // closed when the entry is dropped
  std::u16string last_error;
};

KeyboardLink::KeyboardLink(HidBackend& backend, Sleeper& sleeper) : m_backend(backend), m_sleeper(sleeper) {}

KeyboardLink::~KeyboardLink() {
  // Taking the lock means no other call is using a device while the devices are closed.
  std::lock_guard lock(m_lock);
  CloseAllLocked();
}

// ---------------------------------------------------------------------------
// Catalogue and discovery
// ---------------------------------------------------------------------------

void KeyboardLink::AddCatalogEntry(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name,
                                   int32_t model, int32_t mode, const std::u16string& interface_pattern) {
  std::lock_guard lock(m_lock);
  // Entries are appended without checking for duplicates; OpenAllLocked's find_if uses the first
  // entry that matches.
  m_catalogue.push_back({vendor_id, product_id, product_name, model, mode, interface_pattern});
}

std::vector<LinkCatalogEntry> KeyboardLink::Catalogue() const {
  std::lock_guard lock(m_lock);
  // Returns a copy, so callers can read it without holding the lock.
  return m_catalogue;
}

void KeyboardLink::CloseAll() {
  std::lock_guard lock(m_lock);
  CloseAllLocked();
}

// Closes whatever is open even when the open flag is already clear, so that an
// OpenAll without a rescan cannot leave interfaces behind.
void KeyboardLink::CloseAllLocked() {
  m_open = false;
  m_selected = nullptr;
  // m_selected was cleared first because it points into these entries, and dropping the entries
  // closes their devices.
  m_interfaces.clear();
  m_stream.reset();
}

int KeyboardLink::OpenAll() {
  std::lock_guard lock(m_lock);
  return OpenAllLocked();
}

int KeyboardLink::OpenAllLocked() {
  int kept = 0;
  for (const HidDeviceInfo& found : m_backend.Enumerate(0, 0)) {
    const auto entry = std::find_if(m_catalogue.begin(), m_catalogue.end(), [&](const LinkCatalogEntry& e) {
      // An empty catalogue product name matches any product string.
      return e.vendor_id == found.vendor_id && e.product_id == found.product_id &&
             (e.product_name.empty() || e.product_name == found.product_string);
    });
    if (entry == m_catalogue.end()) continue;

    // Linux device paths are case-sensitive, so the path is opened as enumerated.
    std::unique_ptr<HidDevice> device = m_backend.OpenPath(found.path);
    if (!device) {
      Record(m_open_error, m_backend.OpenError());
      continue;
    }
    // The device is opened before the usage check, so an open failure is recorded even for an
    // interface that would be skipped.
    if (found.usage_page != kVendorUsagePage || found.usage != kVendorUsage) continue;  // closed here

    // Interface 3 carries the colour stream (tested by interface number, not by "&MI_03" in the path).
    if (found.interface_number == kStreamInterfaceNumber) {
      // A later stream interface replaces an earlier one; the stream gets no InterfaceEntry and no
      // index.
      m_stream = std::move(device);
      m_stream_error.clear();
      ++kept;
      continue;
    }
    auto added = std::make_unique<InterfaceEntry>();
    // The index is the position in m_interfaces, the same value FindInterface returns and
    // LastErrorText takes.
    added->info.index = static_cast<int>(m_interfaces.size());
    added->info.vendor_id = found.vendor_id;
    added->info.product_id = found.product_id;
    added->info.path = found.path;
    added->info.product_string = found.product_string;
    added->info.release_number = found.release_number;
    // The entry that matched, product name included, names the model and mode.
    added->info.model = entry->model;
    added->info.mode = entry->mode;
    added->device = std::move(device);
    m_interfaces.push_back(std::move(added));
    ++kept;
  }
  // kept counts the stream too, so a keyboard that only has a stream interface gives 1 with an
  // empty interface list.
  return kept;
}

RescanResult KeyboardLink::Rescan() {
  std::lock_guard lock(m_lock);
  CloseAllLocked();
  // The count is not used: m_open is set even when nothing opened, and later sends then fail in
  // SelectLocked for lack of an entry.
  OpenAllLocked();
  m_open = true;
  m_selected_model = 0;
  m_selected = nullptr;

  RescanResult result;
  result.present = !ListLocked().empty();  // the selected model is 0: every entry counts
  result.connected.reserve(m_catalogue.size());
  for (const LinkCatalogEntry& entry : m_catalogue) {
    // connected holds one flag per catalogue entry, in catalogue order.
    result.connected.push_back(FindLocked(entry.vendor_id, entry.product_id, entry.product_name, entry.mode) >= 0);
  }
  if (result.present) {
    // From here on, only interfaces of kSupportedModel count for listing, connection mode and
    // selection; when none is of that model, connection_mode is -1.
    m_selected_model = kSupportedModel;
    m_selected = nullptr;
    result.connection_mode = ConnectionModeLocked();
  }
  return result;
}

bool KeyboardLink::ListInterfaces(std::vector<LinkInterfaceInfo>& out) const {
  std::lock_guard lock(m_lock);
  // Empty gives false and leaves out untouched. Entries that are all of another model give true
  // with an empty list.
  if (m_interfaces.empty()) return false;
  out = ListLocked();
  return true;
}

std::vector<LinkInterfaceInfo> KeyboardLink::ListLocked() const {
  std::vector<LinkInterfaceInfo> list;
  for (const auto& entry : m_interfaces) {
    if (m_selected_model == 0 || entry->info.model == m_selected_model) list.push_back(entry->info);
  }
  return list;
}

int KeyboardLink::FindInterface(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name,
                                int32_t mode) const {
  std::lock_guard lock(m_lock);
  return FindLocked(vendor_id, product_id, product_name, mode);
}

// The first entry with that vid, pid and mode decides; no later one is tried.
int KeyboardLink::FindLocked(uint16_t vendor_id, uint16_t product_id, const std::u16string& product_name,
                             int32_t mode) const {
  for (size_t i = 0; i < m_interfaces.size(); ++i) {
    const LinkInterfaceInfo& info = m_interfaces[i]->info;
    if (info.vendor_id != vendor_id || info.product_id != product_id || info.mode != mode) continue;
    // Example: entry A (same vid, pid and mode, product "X") comes before entry B (product "Y");
    // asking for "Y" returns -1 because A decides.
    return product_name.empty() || product_name == info.product_string ? static_cast<int>(i) : -1;
  }
  return -1;
}

int KeyboardLink::GetConnectionMode() const {
  std::lock_guard lock(m_lock);
  return ConnectionModeLocked();
}

// Cable first, then mode 2 before mode 1.
int KeyboardLink::ConnectionModeLocked() const {
  bool has[3] = {false, false, false};
  for (const auto& entry : m_interfaces) {
    if (entry->info.model != m_selected_model) continue;
    // Modes outside 0..2 are ignored.
    if (entry->info.mode >= 0 && entry->info.mode <= 2) has[entry->info.mode] = true;
  }
  // With both a mode 1 and a mode 2 interface this reports 2, while SelectLocked sends to the mode
  // 1 one.
  if (has[0]) return 0;
  if (has[2]) return 2;
  if (has[1]) return 1;
  return -1;
}

bool KeyboardLink::IsOpen() const {
  std::lock_guard lock(m_lock);
  return m_open;
}

int32_t KeyboardLink::SelectedModel() const {
  std::lock_guard lock(m_lock);
  return m_selected_model;
}

bool KeyboardLink::HasStreamInterface() const {
  std::lock_guard lock(m_lock);
  return m_stream != nullptr;
}

// Cable first, then mode 1, then mode 2; cached until the next rescan.
KeyboardLink::InterfaceEntry* KeyboardLink::SelectLocked() {
  // Before the first Rescan, or after CloseAll, nothing is selected and every send fails.
  if (!m_open) return nullptr;
  if (m_selected != nullptr) return m_selected;
  for (int mode : {0, 1, 2}) {
    for (const auto& entry : m_interfaces) {
      if (entry->info.model == m_selected_model && entry->info.mode == mode) {
        m_selected = entry.get();
        return m_selected;
      }
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Send primitives
// ---------------------------------------------------------------------------

void KeyboardLink::SendFeature(const FeatureReport& report) {
  std::lock_guard lock(m_lock);
  InterfaceEntry* entry = SelectLocked();
  if (entry == nullptr) return;
  // SendFeature reports no result; a failure shows only in LastErrorText.
  m_sleeper.Sleep(kFeatureWait);
  if (entry->device->SendFeatureReport(report.data(), report.size()) < 0) {
    Record(entry->last_error, entry->device->Error());
  }
}

bool KeyboardLink::SendFeatureNoWait(const FeatureReport& report) {
  std::lock_guard lock(m_lock);
  InterfaceEntry* entry = SelectLocked();
  if (entry == nullptr) return false;
  if (entry->device->SendFeatureReport(report.data(), report.size()) < 0) {
    Record(entry->last_error, entry->device->Error());
    return false;
  }
  return true;
}

void KeyboardLink::WriteWithRetry(HidDevice& device, std::u16string& error, const uint8_t* data, int retry_delay_ms,
                                  bool& wrote_first, bool& wrote_last) {
  // Interfaces whose output reports are longer take the report zero-padded.
  std::vector<uint8_t> buffer(data, data + kOutputReportLength);
  // Starts with kOutputReportLength bytes and grows with zeros to the device's output length,
  // capped at kMaxOutputReportLength; it never shrinks below the report length.
  const size_t length = std::min(device.OutputReportLength(), kMaxOutputReportLength);
  if (length > buffer.size()) buffer.resize(length, 0);

  // A write counts only when it returns more than 0. After a failure there is one retry, and a
  // second failure replaces the recorded error.
  wrote_first = device.Write(buffer.data(), buffer.size()) > 0;
  wrote_last = wrote_first;
  if (wrote_first) return;
  Record(error, device.Error());
  m_sleeper.Sleep(milliseconds(retry_delay_ms));
  wrote_last = device.Write(buffer.data(), buffer.size()) > 0;
  if (!wrote_last) Record(error, device.Error());
}

bool KeyboardLink::SendOutput(const OutputReport& report) {
  std::lock_guard lock(m_lock);
  InterfaceEntry* entry = SelectLocked();
  if (entry == nullptr) return false;
  bool first = false;
  bool last = false;
  WriteWithRetry(*entry->device, entry->last_error, report.data(), kOutputRetryDelayMs, first, last);
  // Since only a failed first write leads to the retry, true means one of the two writes went
  // through.
  return first || last;
}

bool KeyboardLink::SendStream(const OutputReport& report) {
  std::lock_guard lock(m_lock);
  if (!m_open || !m_stream) return false;
  bool first = false;
  bool last = false;
  WriteWithRetry(*m_stream, m_stream_error, report.data(), kOutputRetryDelayMs, first, last);
  return true;  // the stream does not tell its caller about failed frames
}

bool KeyboardLink::SendPayload(const Payload& payload) {
  std::lock_guard lock(m_lock);
  InterfaceEntry* entry = SelectLocked();
  if (entry == nullptr) return false;
  OutputReport report{};
  report[0] = kOutputReportId;
  // The payload is copied in after the report id at byte 0; the bytes after it stay zero.
  std::copy(payload.begin(), payload.end(), report.begin() + 1);
  bool first = false;
  bool last = false;
  WriteWithRetry(*entry->device, entry->last_error, report.data(), kPayloadRetryDelayMs, first, last);
  // A first success also sets wrote_last, so this is true when either write went through, as in
  // SendOutput.
  return last;
}

int KeyboardLink::GetFeatureLocked(InterfaceEntry& entry, FeatureReport& buffer) {
  const int got = entry.device->GetFeatureReport(buffer.data(), buffer.size());
  if (got < 0) Record(entry.last_error, entry.device->Error());
  return got;
}

bool KeyboardLink::ReadSlotTable(const FeatureReport& request, SlotTable& result) {
  std::lock_guard lock(m_lock);
  InterfaceEntry* entry = SelectLocked();
  if (entry == nullptr) return false;
  result.fill(0);
  // The request is copied to the front of the result first; a 7-byte block whose read fails keeps
  // these bytes, or zeros.
  std::copy(request.begin(), request.end(), result.begin());
  if (entry->device->SendFeatureReport(request.data(), request.size()) < 0) {
    Record(entry->last_error, entry->device->Error());  // the reads follow anyway
  }
  for (int read = 0; read < kSlotTableReads; ++read) {
    m_sleeper.Sleep(kFeatureWait);
    // Each read starts from a freshly built request buffer, and byte 0 of the answer is skipped.
    FeatureReport answer = BuildSlotTableRequest();
    if (GetFeatureLocked(*entry, answer) <= 0) continue;  // those 7 bytes stay as they were
    std::copy_n(answer.begin() + 1, kSlotTableBytesPerRead, result.begin() + read * kSlotTableBytesPerRead);
  }
  // True even when every read failed; only a missing interface gives false.
  return true;
}

// The answer's byte 0 should repeat the report id; when it does not, one more read.
bool KeyboardLink::ReadFirmwareVersion(int& version) {
  std::lock_guard lock(m_lock);
  InterfaceEntry* entry = SelectLocked();
  if (entry == nullptr) return false;
  FeatureReport buffer = BuildFirmwareVersionRequest();
  m_sleeper.Sleep(kFeatureWait);
  if (entry->device->SendFeatureReport(buffer.data(), buffer.size()) < 0) {
    Record(entry->last_error, entry->device->Error());
    return false;
  }
  m_sleeper.Sleep(kFeatureWait);
  GetFeatureLocked(*entry, buffer);  // a failed read leaves the request: 0xFD00
  if (buffer[0] != kFeatureReportId) {
    m_sleeper.Sleep(kFeatureWait);
    GetFeatureLocked(*entry, buffer);
  }
  // Bytes 1 and 2 form a big-endian number: 0x01 and 0x02 give 258.
  version = buffer[1] * 256 + buffer[2];
  return true;
}

// ---------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------

std::u16string KeyboardLink::LastErrorText(int index) const {
  std::lock_guard lock(m_lock);
  // An index out of range gives an empty text, the same as an interface with no error.
  if (index < 0 || index >= static_cast<int>(m_interfaces.size())) return {};
  return m_interfaces[static_cast<size_t>(index)]->last_error;
}

std::u16string KeyboardLink::StreamErrorText() const {
  std::lock_guard lock(m_lock);
  return m_stream_error;
}

std::u16string KeyboardLink::OpenErrorText() const {
  std::lock_guard lock(m_lock);
  return m_open_error;
}

}  // namespace Orvane
