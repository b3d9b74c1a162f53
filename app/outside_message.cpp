#include "app/outside_message.h"

#include <charconv>
#include <vector>

namespace Orvane {
namespace {

template <typename T>
bool ParseNumber(std::string_view text, T* out) {
  if (text.empty() || text.size() > 11) return false;
  if (text.size() > 1 && text[0] == '0') return false;  // one spelling per number
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> SplitSpaces(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t space = line.find(' ', start);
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
  if (sink_) {
    sink_(*message);
  } else {
    if (held_.size() == kMaxHeld) held_.pop_front();
    held_.push_back(*message);
  }
  return true;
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
