/*
 * Parses and formats the one-line messages other programs send, and routes them. Accept hands a
 * parsed message to the sink, or holds it while there is none, dropping the oldest beyond
 * kMaxHeld. Answer either accepts a message line or carries a request line through Ask. Ask waits
 * first for a request sink and then for its Done to fill a shared Pending; SetRequestSink ends
 * every such wait. The router's state is under mutex_, and each Pending has its own lock.
 */
#include "app/outside_message.h"

#include <charconv>
#include <vector>

namespace Orvane {
namespace {

template <typename T>
bool ParseNumber(std::string_view text, T* out) {
  // Eleven characters is room for "-2147483648". A leading zero is refused, so "07" fails while
  // "0" parses.
  if (text.empty() || text.size() > 11) return false;
  if (text.size() > 1 && text[0] == '0') return false;  // one spelling per number
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // Overflow yields result_out_of_range, and trailing characters fail the end check, so "12x" is
  // refused.
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> SplitSpaces(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t space = line.find(' ', start);
    // Empty parts are kept, so "message  1 2 3" gives an empty part that ParseNumber refuses. At
    // npos the substr takes the rest of the line.
    parts.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return parts;
}

}  // namespace

std::optional<OutsideMessage> ParseOutsideMessage(std::string_view line) {
  if (line == "activate") return OutsideMessage{};
  std::vector<std::string_view> parts = SplitSpaces(line);
  if (parts.size() != 4 || parts[0] != "message") return std::nullopt;
  OutsideMessage m;
  m.kind = OutsideMessage::Kind::kWindowMessage;
  if (!ParseNumber(parts[1], &m.message) || !ParseNumber(parts[2], &m.wparam) || !ParseNumber(parts[3], &m.lparam))
    return std::nullopt;
  // For example "message 1691 0 610" is accepted (0x69B is 1691), while "message 1092 0 0" is
  // refused.
  bool accepted = (m.message == kOutsideExitMessage && m.lparam == kOutsideExitCode) ||
                  (m.message == kPayloadActionMessage && m.lparam > 0);
  if (!accepted) return std::nullopt;
  return m;
}

std::string FormatOutsideMessage(const OutsideMessage& m) {
  if (m.kind == OutsideMessage::Kind::kActivate) return "activate";
  return "message " + std::to_string(m.message) + " " + std::to_string(m.wparam) + " " + std::to_string(m.lparam);
}

bool OutsideMessageRouter::Accept(std::string_view line) {
  std::optional<OutsideMessage> message = ParseOutsideMessage(line);
  if (!message) return false;
  std::lock_guard lock(mutex_);
  // The sink runs under mutex_, so it must not call back into the router.
  if (sink_) {
    sink_(*message);
  } else {
    // Only the newest kMaxHeld messages are held; the oldest is dropped first.
    if (held_.size() == kMaxHeld) held_.pop_front();
    held_.push_back(*message);
  }
  return true;
}

std::string OutsideMessageRouter::Answer(std::string_view line) {
  if (!IsRequestLine(line)) return Accept(line) ? "ok" : "rejected";
  std::optional<ProgramRequest> request = ParseProgramRequest(line);
  if (!request) return FormatProgramReply(ProgramReply::Error(ReplyStatus::kUsage, "malformed request"));
  return FormatProgramReply(Ask(*request));
}

ProgramReply OutsideMessageRouter::Ask(const ProgramRequest& request) {
  auto pending = std::make_shared<Pending>();
  {
    std::unique_lock lock(mutex_);
    if (!sink_set_.wait_for(lock, bounds_.sink, [this] { return static_cast<bool>(request_sink_); }))
      return ProgramReply::Error(ReplyStatus::kFailed, "the program is not ready for requests");
    // Expired entries are pruned here, so pending_ does not grow with finished requests.
    std::erase_if(pending_, [](const std::weak_ptr<Pending>& p) { return p.expired(); });
    pending_.push_back(pending);
    // Done holds the shared Pending, so a late reply after Ask returned is harmless. Only the
    // first reply is kept.
    request_sink_(request, [pending](ProgramReply reply) {
      std::lock_guard reply_lock(pending->mutex);
      if (!pending->reply) pending->reply = std::move(reply);
      pending->changed.notify_all();
    });
  }
  std::unique_lock lock(pending->mutex);
  const bool ended =
      pending->changed.wait_for(lock, bounds_.reply, [&] { return pending->reply.has_value() || pending->closed; });
  // A reply is checked before closed, so one that arrived alongside a close is still returned.
  if (pending->reply) return std::move(*pending->reply);
  return ProgramReply::Error(ReplyStatus::kFailed, ended ? "the program is closing" : "the program did not answer");
}

void OutsideMessageRouter::SetRequestSink(RequestSink sink) {
  std::lock_guard lock(mutex_);
  request_sink_ = std::move(sink);
  // Any new sink, null or not, closes every wait handed to the one before.
  for (const std::weak_ptr<Pending>& weak : pending_) {
    if (std::shared_ptr<Pending> pending = weak.lock()) {
      std::lock_guard pending_lock(pending->mutex);
      pending->closed = true;
      pending->changed.notify_all();
    }
  }
  pending_.clear();
  // Wakes the Asks waiting for a sink; with a null sink their predicate stays false and they keep
  // waiting.
  sink_set_.notify_all();
}

void OutsideMessageRouter::SetSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
  if (!sink_) return;
  while (!held_.empty()) {
    sink_(held_.front());
    held_.pop_front();
  }
}

}  // namespace Orvane
