// UinputDevice: one device created through /dev/uinput, destroyed with the object.
//
// The in-process driver makes two kinds: the virtual HID device (keys, mouse
// buttons and consumer keys the program types) and one pass-through device per
// grabbed keyboard node, which re-emits the keys the filter lets through.
// Threads: one at a time.
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/evdev_event.h"

namespace Orvane {

struct UinputSetup {
  std::string name;
  std::string phys;
  uint16_t bustype = 0;
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint16_t version = 0;
  std::vector<uint16_t> keys;
  std::vector<uint16_t> rels;
  std::vector<uint16_t> mscs;
  std::vector<uint16_t> leds;
  std::vector<std::pair<uint16_t, input_absinfo>> abs;
  std::vector<uint16_t> props;
  bool repeat = false;  // the kernel repeats held keys
};

class UinputDevice final : public EvdevSink {
 public:
  // Null when /dev/uinput is missing or not permitted; `error` gets errno.
  static std::unique_ptr<UinputDevice> Create(const UinputSetup& setup, int* error = nullptr);
  ~UinputDevice() override;
  UinputDevice(const UinputDevice&) = delete;
  UinputDevice& operator=(const UinputDevice&) = delete;

  void Emit(const EvdevEvent& event) override;
  // The uinput descriptor; readable when the system sends output (LED states).
  int fd() const { return fd_; }

 private:
  explicit UinputDevice(int fd) : fd_(fd) {}
  int fd_;
};

// The description of an open evdev node, copied for its pass-through device.
UinputSetup DescribeEvdevNode(int fd);

}  // namespace Orvane
