// InstanceChannel: one running instance per application name, and the way in
// for messages from other programs.
//
// The first process under a name holds a lock and listens on a per-user socket
// (mode 0600); a later start finds the lock taken and hands its request to the
// first over the socket. Lines arrive on the channel's own thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane {

class InstanceChannel {
 public:
  // Called on the channel's thread with one received line (without its line
  // break); what it returns goes back to the sender, followed by a line break,
  // and the connection closes. The channel answers "rejected" itself to lines
  // it refuses (too long, unterminated, from another user).
  using LineHandler = std::function<std::string(std::string_view line)>;

  virtual ~InstanceChannel() = default;

  // Starts listening; a second call replaces the handler.
  virtual void Listen(LineHandler handler) = 0;
};

// Tries to become the one instance named `name`. Returns null when another
// process holds the name (*already_running is then true) or when the lock
// cannot be made at all (*already_running false: the caller runs without it).
std::unique_ptr<InstanceChannel> AcquireInstance(const std::u16string& name, bool* already_running);

// Sends one line to the running instance of that name and waits briefly for
// its answer; true when it answered "ok".
bool SendToInstance(const std::u16string& name, std::string_view line);

// Sends one line and returns the whole answer (up to the connection's end,
// without the last line break), waiting at most `timeout_ms` for each part of
// it. Nothing when no instance listens under that name or it did not answer.
// *reached (may be null) tells whether an instance took the connection.
std::optional<std::string> AskInstance(const std::u16string& name, std::string_view line, int timeout_ms,
                                       bool* reached = nullptr);

}  // namespace Orvane
