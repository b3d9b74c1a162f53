// The evdev events the in-process driver reads and writes, and the sink that
// takes them (a uinput device, or a fake in tests). Kept apart from the file
// descriptors so that the driver's logic is tested without devices.
#pragma once

#include <cstdint>

namespace Orvane {

struct EvdevEvent {
  uint16_t type = 0;   // EV_KEY, EV_SYN, ...
  uint16_t code = 0;
  int32_t value = 0;
  bool operator==(const EvdevEvent&) const = default;
};

class EvdevSink {
 public:
  virtual ~EvdevSink() = default;
  // Takes one event; EV_SYN/SYN_REPORT ends a frame.
  virtual void Emit(const EvdevEvent& event) = 0;
};

}  // namespace Orvane
