// The line parser for messages from other programs: any line either is
// refused or is one of the accepted messages, spelled exactly as its own
// formatting spells it.
//
// Input: one line as it arrives on the instance channel.
#include <string>

#include "app/outside_message.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Orvane;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<OutsideMessage> message = ParseOutsideMessage(line);

  OutsideMessageRouter router;
  size_t delivered = 0;
  router.SetSink([&](const OutsideMessage& m) {
    FUZZ_CHECK(message && m == *message);
    ++delivered;
  });
  FUZZ_CHECK(router.Accept(line) == message.has_value());
  FUZZ_CHECK(delivered == (message ? 1u : 0u));
  if (!message) return 0;

  // One spelling per message: the line is exactly what formatting writes.
  FUZZ_CHECK(FormatOutsideMessage(*message) == line);
  if (message->kind == OutsideMessage::Kind::kWindowMessage) {
    const bool exit = message->message == kOutsideExitMessage && message->lparam == kOutsideExitCode;
    const bool payload = message->message == kPayloadActionMessage && message->lparam > 0;
    FUZZ_CHECK(exit || payload);
  }
  return 0;
}
