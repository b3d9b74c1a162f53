// UinputReportTranslator: turns the virtual device's reports into evdev events.
//
// Reports are the 64-byte buffers the program writes (0x05, report id, data).
// Each report holds the whole state of its channel, so the translator keeps the
// last state and emits only what changed: keys of the keyboard usage bitmap
// (report 1), mouse buttons (report 2) and the consumer usage (report 3).
// Report 4 carries nothing. What ReleaseAll lets go stays up until a report
// of its channel no longer holds it: the writer still believes those keys
// down, and its next report must not press them again.
// Threads: one at a time (the driver's device lock).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/linux/evdev_event.h"

namespace Orvane {

class UinputReportTranslator {
 public:
  explicit UinputReportTranslator(EvdevSink& sink) : sink_(sink) {}

  // False for a buffer that is not one of the device's reports (nothing emitted).
  bool HandleReport(std::span<const uint8_t> buffer);
  // Releases every key, button and consumer key held, and keeps them up
  // while the following reports still carry them.
  void ReleaseAll();
  bool NothingHeld() const;

 private:
  void ApplyKeyboard(const std::array<uint8_t, 32>& bitmap);
  void ApplyButtons(uint8_t buttons);
  void ApplyConsumer(uint16_t usage);
  void Key(uint16_t code, bool down);
  void Sync();

  EvdevSink& sink_;
  std::array<uint8_t, 32> keys_{};  // the last keyboard usage bitmap
  uint8_t buttons_ = 0;
  uint16_t consumer_ = 0;
  std::array<uint8_t, 32> released_keys_{};  // let go by ReleaseAll, still in the reports
  uint8_t released_buttons_ = 0;
  uint16_t released_consumer_ = 0;
  bool pending_ = false;  // events emitted since the last SYN_REPORT
};

}  // namespace Orvane
