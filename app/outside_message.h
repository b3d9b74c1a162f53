// Messages other programs may send to the running instance, and the router
// that hands them to the main window once it exists.
//
// On the wire a message is one text line: "activate" (a second start asks the
// first to come forward) or "message <number> <wparam> <lparam>" in decimal.
// Only the window messages the program accepts from outside parse. Lines that
// begin "request " are the command line's requests (program_request.h): they
// are answered with the program's reply once the window has carried them out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_request.h"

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
  // Hands a request on and returns at once; `done` (any thread, at most once)
  // carries the reply. Called under the router's lock: it must not wait.
  using Done = std::function<void(ProgramReply)>;
  using RequestSink = std::function<void(const ProgramRequest&, Done done)>;
  static constexpr size_t kMaxHeld = 16;

  // How long a request waits for a window to take it (the program may be
  // starting) and then for its reply.
  struct Bounds {
    std::chrono::milliseconds sink{15000};
    std::chrono::milliseconds reply{60000};
  };

  OutsideMessageRouter() : OutsideMessageRouter(Bounds{}) {}
  explicit OutsideMessageRouter(Bounds bounds) : bounds_(bounds) {}

  // Parses and routes one line; false when it was rejected.
  bool Accept(std::string_view line);
  void SetSink(Sink sink);

  // The answer to one line from the instance channel: "ok" or "rejected" for
  // a message, the formatted reply for a request. Waits for a request's reply
  // within the bounds; call it from the channel's thread, never the window's.
  std::string Answer(std::string_view line);
  // A null sink ends every wait for a reply at once (the window is going).
  void SetRequestSink(RequestSink sink);

 private:
  // One request's reply; shared with its Done, which may outlive the router.
  struct Pending {
    std::mutex mutex;  // guards reply and closed
    std::condition_variable changed;
    std::optional<ProgramReply> reply;
    bool closed = false;  // the sink that took it went away
  };
  ProgramReply Ask(const ProgramRequest& request);

  const Bounds bounds_;
  std::mutex mutex_;                     // guards everything below
  std::condition_variable sink_set_;
  Sink sink_;
  std::deque<OutsideMessage> held_;      // waiting for a sink
  RequestSink request_sink_;
  std::vector<std::weak_ptr<Pending>> pending_;  // handed to request_sink_
};

}  // namespace Orvane
