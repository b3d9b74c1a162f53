// The command line's requests and the program's replies: any line either is
// refused or is a request spelled exactly as formatting spells it; any text
// either is refused or is a reply that formats back to itself.
//
// Input: one line as it arrives on the instance channel, or a reply's text.
#include <string>

#include "app/program_request.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Orvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const std::optional<ProgramRequest> request = ParseProgramRequest(text)) {
    FUZZ_CHECK(IsRequestLine(text));
    FUZZ_CHECK(FormatProgramRequest(*request) == text);
    FUZZ_CHECK(request->kind == ProgramRequest::Kind::kList || !request->target.empty());
    if (request->colour) FUZZ_CHECK(*request->colour <= 0xFFFFFF);
  }

  if (const std::optional<ProgramReply> reply = ParseProgramReply(text)) {
    const std::string again = FormatProgramReply(*reply);
    // Lines and messages pass through unchanged unless they held control
    // characters, which formatting turns into spaces.
    const std::optional<ProgramReply> reparsed = ParseProgramReply(again);
    FUZZ_CHECK(reparsed.has_value());
    FUZZ_CHECK(reparsed->status == reply->status && reparsed->lines.size() == reply->lines.size());
    FUZZ_CHECK(FormatProgramReply(*reparsed) == again);
  }
  return 0;
}
