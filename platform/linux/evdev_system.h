// EvdevSystem: what the key filter asks of the system about input nodes:
// udev's list of event nodes with the USB device each belongs to, news of
// nodes added and removed, and the nodes' descriptors (read, grab, key state)
// and pass-through devices. The filter polls the descriptors it is handed.
//
// LinuxEvdevSystem (CreateLinuxEvdevSystem) is the real one, on udev, evdev
// and uinput; tests hand the filter nodes made of pipes.
// Threads: one at a time (the filter's I/O thread).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/driver_link.h"
#include "platform/linux/evdev_event.h"

namespace Orvane {

// Devices this driver makes carry a phys starting with this; the filter never takes them.
inline constexpr char kOwnDevicePhysPrefix[] = "orvane";

struct InputNode {
  std::string devnode;       // "/dev/input/eventN"
  std::optional<UsbId> usb;  // ids of the USB device it belongs to; none for virtual devices
};

struct InputNodeChange {
  bool added = false;        // else removed
  InputNode node;
};

// A node's pass-through device, which re-emits what the filter lets through.
class PassThroughDevice : public EvdevSink {
 public:
  // Readable when the system sets one of the device's outputs (its LEDs); -1 when it never does.
  virtual int fd() const = 0;
  // One event the system wrote to the device; false when none is waiting.
  virtual bool ReadOutput(EvdevEvent* event) = 0;
};

class EvdevSystem {
 public:
  virtual ~EvdevSystem() = default;

  // The event nodes present now.
  virtual std::vector<InputNode> ListNodes() = 0;
  // Starts watching event nodes come and go; the descriptor to poll, -1 when that is not possible.
  virtual int Watch() = 0;
  virtual void StopWatching() = 0;
  // One change, when the watch descriptor is readable; none when it was not about an event node.
  virtual std::optional<InputNodeChange> ReadChange() = 0;

  // Opens a node read-write (so that its LEDs can be set) or else read-only;
  // -1 when neither is possible, with the reason's errno in *error.
  virtual int Open(const std::string& devnode, bool* writable, int* error) = 0;
  virtual void Close(int fd) = 0;
  virtual std::string Phys(int fd) = 0;
  virtual std::vector<uint16_t> KeysDown(int fd) = 0;
  virtual bool Grab(int fd, bool grab) = 0;
  // The events waiting on the node, read into `events`: their count, 0 when
  // none wait, -1 when the node is gone or cannot be read.
  virtual int Read(int fd, std::span<EvdevEvent> events) = 0;
  // Sends an output event (an LED state) to a node opened writable.
  virtual void Write(int fd, const EvdevEvent& event) = 0;
  // A device like the node, for what the filter lets through; null when it cannot be made.
  virtual std::unique_ptr<PassThroughDevice> MakePassThrough(int fd) = 0;
  // A line for the user on standard error.
  virtual void Diagnose(const std::string& line) = 0;
};

std::unique_ptr<EvdevSystem> CreateLinuxEvdevSystem();

}  // namespace Orvane
