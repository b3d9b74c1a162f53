/*
 * Implements the filter's requests and the virtual HID device on Linux. IoControl parses the
 * intercept table into keyboard usages, stores them and hands them to the filter; intercepted keys
 * come back through OnIntercepted into events_, where kWaitKeyEvent requests wait for them. The
 * virtual device is made from the device factory on the first listing or open that finds it
 * missing, and its reports go through a UinputReportTranslator. Filter and device handles come
 * from one counter, and device_mutex_ is taken before filter_mutex_ when both are needed.
 */
#include "platform/linux/linux_driver_link.h"

#include <linux/input.h>

#include "platform/linux/evdev_key_table.h"
#include "platform/linux/uinput_device.h"

namespace Orvane {
namespace {

// Request codes and layouts of the filter (the program's side defines the same).
constexpr uint32_t kSetInterceptTable = 0x22A000;
constexpr uint32_t kTableSent = 0x226008;
constexpr uint32_t kStartIntercept = 0x22600C;
constexpr uint32_t kWaitKeyEvent = 0x226044;
// Each table entry is four bytes: a little-endian usage, its usage page and a flag byte; queued
// key events use the same layout with a press byte last.
constexpr size_t kEntrySize = 4;
constexpr uint8_t kKeyboardPage = 7;
constexpr uint8_t kFlagIntercept = 0x02;

// Its vendor and product match the uinput device set up below.
constexpr HidInterfaceAttributes kVirtualDeviceAttributes{0xDEED, 0xFEED, 0xFF00, 0x0001};

UinputSetup VirtualDeviceSetup() {
  UinputSetup setup;
  setup.name = "Orvane Virtual HID Device";
  setup.phys = "orvane/vhidev";
  setup.bustype = BUS_VIRTUAL;
  setup.vendor = 0xDEED;
  setup.product = 0xFEED;
  setup.version = 1;
  // The device declares the union of the keyboard, consumer and mouse code lists.
  for (auto codes : {KeyboardEvdevCodes(), ConsumerEvdevCodes(), MouseEvdevButtons()})
    setup.keys.insert(setup.keys.end(), codes.begin(), codes.end());
  // Relative axes make desktops take the buttons for a mouse's.
  setup.rels = {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL};
  setup.repeat = true;
  return setup;
}

}  // namespace

std::unique_ptr<DriverLink> CreateLinuxDriverLink() { return std::make_unique<LinuxDriverLink>(); }

LinuxDriverLink::LinuxDriverLink()
    : LinuxDriverLink([]() -> std::unique_ptr<EvdevSink> { return UinputDevice::Create(VirtualDeviceSetup()); },
                      [](EvdevFilter::InterceptedCallback intercepted, EvdevFilter::DroppedCallback dropped) {
                        return std::make_unique<EvdevFilter>(std::move(intercepted), std::move(dropped));
                      }) {}

LinuxDriverLink::LinuxDriverLink(DeviceFactory device_factory, FilterFactory filter_factory)
    : device_factory_(std::move(device_factory)) {
  // Both callbacks capture this, so the filter must be gone before the members they touch; the
  // destructor resets it first.
  filter_ = filter_factory([this](uint16_t usage, bool press) { OnIntercepted(usage, press); },
                           [this] { OnTableDropped(); });
}

LinuxDriverLink::~LinuxDriverLink() {
  // Order matters: stopping the filter ends the callbacks, and closing the queue releases blocked
  // waiters. Held keys are then released before the translator, which refers to the device, and
  // only then is the device destroyed.
  filter_.reset();
  events_.Close();
  std::lock_guard lock(device_mutex_);
  if (translator_) translator_->ReleaseAll();
  translator_.reset();
  device_.reset();
}

// ---- Filter ----

int LinuxDriverLink::OpenFilter(DriverAccess access) {
  std::lock_guard lock(filter_mutex_);
  // Filter and device handles share next_handle_, so a number never names both kinds.
  int handle = next_handle_++;
  filter_handles_[handle] = access;
  return handle;
}

void LinuxDriverLink::CloseFilter(int handle) {
  {
    std::lock_guard lock(filter_mutex_);
    filter_handles_.erase(handle);
  }
  events_.Cancel(handle);
}

void LinuxDriverLink::CancelIo(int handle) { events_.Cancel(handle); }

void LinuxDriverLink::SetFilteredKeyboards(const std::vector<UsbId>& keyboards) {
  if (filter_) filter_->SetKeyboards(keyboards);
}

std::set<uint16_t> LinuxDriverLink::ParseTable(std::span<const uint8_t> input) {
  std::set<uint16_t> usages;
  // A partial trailing entry is skipped. For example, bytes 04 00 07 02 give usage 4 on page 7
  // with the intercept flag, so 4 is kept; a zero usage, another page or a missing flag is
  // dropped.
  for (size_t at = 0; at + kEntrySize <= input.size(); at += kEntrySize) {
    const uint8_t* entry = input.data() + at;
    uint16_t usage = static_cast<uint16_t>(entry[0] | (entry[1] << 8));
    if (usage && entry[2] == kKeyboardPage && (entry[3] & kFlagIntercept)) usages.insert(usage);
  }
  return usages;
}

DriverIoStatus LinuxDriverLink::IoControl(int handle, uint32_t code, std::span<const uint8_t> input,
                                          std::span<uint8_t> output, size_t* returned, DriverCancelEvent* cancel) {
  if (returned) *returned = 0;
  {
    std::lock_guard lock(filter_mutex_);
    // An unknown or closed handle fails every request.
    if (!filter_handles_.count(handle)) return DriverIoStatus::kFailed;
  }
  switch (code) {
    case kSetInterceptTable: {
      if (input.size() % kEntrySize != 0) return DriverIoStatus::kFailed;
      std::set<uint16_t> usages = ParseTable(input);
      {
        std::lock_guard lock(filter_mutex_);
        // The table is stored under filter_mutex_, and that lock is released before device_mutex_
        // may be taken below.
        usages_ = usages;
      }
      if (filter_) filter_->SetInterceptedUsages(usages);
      if (usages.empty()) {
        // Nothing is remapped any more, so nothing a remap typed may stay down.
        std::lock_guard lock(device_mutex_);
        if (translator_) translator_->ReleaseAll();
      }
      return DriverIoStatus::kCompleted;
    }
    case kTableSent:
      events_.Clear();  // events of the previous table
      return DriverIoStatus::kCompleted;
    case kStartIntercept:
      return DriverIoStatus::kCompleted;
    case kWaitKeyEvent:
      return events_.Wait(handle, output, returned, cancel);
    default:
      return DriverIoStatus::kFailed;
  }
}

void LinuxDriverLink::OnIntercepted(uint16_t usage, bool press) {
  // Low byte, high byte, the keyboard page, then 1 for a press or 0 for a release.
  events_.Push({static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8), kKeyboardPage,
                static_cast<uint8_t>(press ? 1 : 0)});
}

// Called when the filter drops the table: the stored usages are cleared and anything the virtual
// device holds is released, with the two locks taken one after the other.
void LinuxDriverLink::OnTableDropped() {
  {
    std::lock_guard lock(filter_mutex_);
    usages_.clear();
  }
  std::lock_guard lock(device_mutex_);
  if (translator_) translator_->ReleaseAll();
}

std::set<uint16_t> LinuxDriverLink::InterceptedUsages() const {
  std::lock_guard lock(filter_mutex_);
  return usages_;
}

// ---- Virtual device ----

bool LinuxDriverLink::EnsureVirtualDevice() {
  if (!device_) {
    // Tried again on every search: the device appears once the user may use uinput.
    device_ = device_factory_ ? device_factory_() : nullptr;
    if (!device_) return false;
    // The translator refers to *device_, so it must be reset before the device.
    translator_ = std::make_unique<UinputReportTranslator>(*device_);
  }
  return true;
}

std::vector<std::string> LinuxDriverLink::ListHidInterfaces() {
  std::lock_guard lock(device_mutex_);
  if (!EnsureVirtualDevice()) return {};
  return {kVirtualDevicePath};
}

int LinuxDriverLink::OpenHidInterface(const std::string& path, HidInterfaceAttributes* attributes) {
  std::lock_guard lock(device_mutex_);
  if (path != kVirtualDevicePath || !EnsureVirtualDevice()) return -1;
  if (attributes) *attributes = kVirtualDeviceAttributes;
  int handle;
  {
    // Taken inside device_mutex_, the lock order the rest of the class keeps.
    std::lock_guard filter(filter_mutex_);
    handle = next_handle_++;
  }
  device_handles_.insert(handle);
  return handle;
}

bool LinuxDriverLink::WriteHidInterface(int handle, std::span<const uint8_t> report) {
  std::lock_guard lock(device_mutex_);
  // Reports on unknown handles, or sent before the device exists, are refused.
  if (!device_handles_.count(handle) || !translator_) return false;
  return translator_->HandleReport(report);
}

void LinuxDriverLink::CloseHidInterface(int handle) {
  std::lock_guard lock(device_mutex_);
  device_handles_.erase(handle);
}

bool LinuxDriverLink::VirtualDeviceNothingHeld() const {
  std::lock_guard lock(device_mutex_);
  return !translator_ || translator_->NothingHeld();
}

}  // namespace Orvane
