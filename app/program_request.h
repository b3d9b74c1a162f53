// Requests the command line hands to the running program over its
// single-instance channel, and the program's replies.
//
// A request is one line: "request <verb> <argument>" and, for an effect, any
// of "brightness <n>", "speed <n>", "direction <left|right|up|down>" and
// "colour <RRGGBB>" after it, in that order. The argument (a profile or
// effect name or number, or a file path) is written with '%', space and
// control bytes as %XX, so names and paths of any kind travel on one line.
//
// A reply is lines of text: what the request shows (--list), then one last
// line, "ok" or "error <kind> <message>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

struct ProgramRequest {
  enum class Kind { kList, kProfile, kEffect, kExportProfile, kImportProfile };
  enum class Direction { kLeft, kRight, kUp, kDown };

  Kind kind = Kind::kList;
  std::string target;  // the profile or effect (name or number), or the file's absolute path
  std::optional<int> brightness;
  std::optional<int> speed;
  std::optional<Direction> direction;
  std::optional<uint32_t> colour;  // 0xRRGGBB

  bool operator==(const ProgramRequest&) const = default;
};

// Why a request failed; each has its own exit code.
enum class ReplyStatus { kOk, kUsage, kNoProfile, kNoEffect, kBadColour, kFile, kFailed, kUnreachable };

struct ProgramReply {
  ReplyStatus status = ReplyStatus::kOk;
  std::vector<std::string> lines;  // shown on standard output
  std::string message;             // why it failed, one line

  bool operator==(const ProgramReply&) const = default;
  static ProgramReply Error(ReplyStatus status, std::string message);
};

// True for lines meant for ParseProgramRequest (they begin "request ").
bool IsRequestLine(std::string_view line);
std::optional<ProgramRequest> ParseProgramRequest(std::string_view line);
std::string FormatProgramRequest(const ProgramRequest& request);

// The reply's text without its last line break. Control characters in lines
// and the message become spaces, so nothing splits a line.
std::string FormatProgramReply(const ProgramReply& reply);
// Nothing when the text is no reply (a program too old to know requests
// answers "rejected").
std::optional<ProgramReply> ParseProgramReply(std::string_view text);

// The process's exit code for a status.
int ExitCodeOf(ReplyStatus status);

// "RRGGBB" (hex digits, either case), as 0xRRGGBB.
std::optional<uint32_t> ParseColour(std::string_view text);
std::optional<ProgramRequest::Direction> ParseDirection(std::string_view text);
const char* DirectionName(ProgramRequest::Direction direction);

}  // namespace Orvane
