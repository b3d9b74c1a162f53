// Messages other programs may send to the running instance, and the router
// that hands them to the main window once it exists.
//
// On the wire a message is one text line: "activate" (a second start asks the
// first to come forward) or "message <number> <wparam> <lparam>" in decimal.
// Only the window messages the program accepts from outside parse.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane {

constexpr uint32_t kOutsideExitMessage = 0x69B;  // with lParam kOutsideExitCode: exit at once
constexpr int32_t kOutsideExitCode = 610;
constexpr uint32_t kPayloadActionMessage = 1092;  // lParam: a t_key_otherdata row id

struct OutsideMessage {
  enum class Kind { kActivate, kWindowMessage };
  Kind kind = Kind::kActivate;
  uint32_t message = 0;  // window message number, for kWindowMessage
  uint32_t wparam = 0;
  int32_t lparam = 0;

  bool operator==(const OutsideMessage&) const = default;
};

// Strict parse: exact keywords, single spaces, decimal numbers in range, and
// only accepted messages (0x69B with 610, 1092 with a positive row id).
std::optional<OutsideMessage> ParseOutsideMessage(std::string_view line);
std::string FormatOutsideMessage(const OutsideMessage& message);

// Thread-safe. Messages that arrive before a sink is set are held (a few at
// most) and delivered when it is.
class OutsideMessageRouter {
 public:
  using Sink = std::function<void(const OutsideMessage&)>;
  static constexpr size_t kMaxHeld = 16;

  // Parses and routes one line; false when it was rejected.
  bool Accept(std::string_view line);
  void SetSink(Sink sink);

 private:
  std::mutex mutex_;                 // guards everything below
  Sink sink_;
  std::deque<OutsideMessage> held_;  // waiting for a sink
};

}  // namespace Orvane
