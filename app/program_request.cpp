/*
 * Turns requests and replies between a client process and the running program into text lines and
 * back. A request line is "request", the kind, then for all kinds but list an escaped target, and
 * for effect optional brightness, speed, direction and colour in a fixed order. Parsing accepts
 * only what formatting would write, so each request has one spelling. A reply is its output lines,
 * each ending in a newline, then a last line of "ok" or "error", a status name and a message.
 * ExitCodeOf maps a status to the process's exit code.
 */
#include "app/program_request.h"

#include <charconv>

namespace Orvane {
namespace {

constexpr std::string_view kRequest = "request ";

struct KindName {
  ProgramRequest::Kind kind;
  std::string_view name;
};
constexpr KindName kKinds[] = {{ProgramRequest::Kind::kList, "list"},
                               {ProgramRequest::Kind::kProfile, "profile"},
                               {ProgramRequest::Kind::kEffect, "effect"},
                               {ProgramRequest::Kind::kExportProfile, "export-profile"},
                               {ProgramRequest::Kind::kImportProfile, "import-profile"}};

struct StatusName {
  ReplyStatus status;
  std::string_view name;
};
constexpr StatusName kStatuses[] = {{ReplyStatus::kUsage, "usage"},         {ReplyStatus::kNoProfile, "no-profile"},
                                    {ReplyStatus::kNoEffect, "no-effect"},   {ReplyStatus::kBadColour, "bad-colour"},
                                    {ReplyStatus::kFile, "file"},           {ReplyStatus::kFailed, "failed"},
                                    {ReplyStatus::kUnreachable, "unreachable"}};

constexpr const char* kDirections[] = {"left", "right", "up", "down"};

// Control bytes, space, DEL and the percent sign itself are the bytes written as %XX; spaces must
// go because they split a request line.
bool Escaped(unsigned char c) { return c <= 0x20 || c == '%' || c == 0x7F; }

std::string Escape(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (Escaped(c)) {
      out += '%';
      // For example, a space (0x20) becomes "%20" and "%" becomes "%25"; every other byte,
      // including those at or above 0x80, passes unchanged.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Strict: only upper-case escapes of the bytes Escape writes, so that every
// argument has one spelling.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (Escaped(c)) return std::nullopt;
      out += static_cast<char>(c);
      continue;
    }
    // A percent sign needs two more characters after it, so "%2" at the end fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const char a = text[i + 1], b = text[i + 2];
    if ((a >= 'a' && a <= 'f') || (b >= 'a' && b <= 'f')) return std::nullopt;
    const int high = HexDigit(a), low = HexDigit(b);
    if (high < 0 || low < 0) return std::nullopt;
    const unsigned char byte = static_cast<unsigned char>(high * 16 + low);
    // Refuses escapes of bytes that may stand plain, such as "%41", which would be a second
    // spelling of "A".
    if (!Escaped(byte)) return std::nullopt;
    out += static_cast<char>(byte);
    i += 2;
  }
  return out;
}

// Only the digits formatting writes: no sign, no leading zero, so that a line
// parses back to exactly itself.
std::optional<int> ParseNumber(std::string_view text) {
  // Nine digits at most always fit an int, so from_chars can't overflow; "0" passes but "07"
  // fails.
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitSpaces(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t space = line.find(' ', start);
    // When no space is left, space is npos and substr takes the rest. Two spaces in a row give an
    // empty part, which the parsers then refuse; "effect x" gives "effect" and "x".
    parts.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return parts;
}

std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Newlines and other control bytes become spaces, so an output line or message can't break the
    // reply's line structure.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

std::string ColourText(uint32_t colour) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out(6, '0');
  // Writes the low 24 bits as six upper-case hex digits, lowest digit last: 0x00FF80 gives
  // "00FF80". Higher bits are dropped.
  for (int i = 5; i >= 0; --i, colour >>= 4) out[static_cast<size_t>(i)] = kHex[colour & 0x0F];
  return out;
}

}  // namespace

ProgramReply ProgramReply::Error(ReplyStatus status, std::string message) {
  ProgramReply reply;
  reply.status = status;
  reply.message = std::move(message);
  return reply;
}

bool IsRequestLine(std::string_view line) { return line.substr(0, kRequest.size()) == kRequest; }

std::optional<ProgramRequest> ParseProgramRequest(std::string_view line) {
  if (!IsRequestLine(line)) return std::nullopt;
  // SplitSpaces always returns at least one part, so parts[0] exists even for "request " with
  // nothing after it.
  const std::vector<std::string_view> parts = SplitSpaces(line.substr(kRequest.size()));
  ProgramRequest request;
  bool known = false;
  for (const KindName& k : kKinds) {
    if (parts[0] == k.name) {
      request.kind = k.kind;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  if (request.kind == ProgramRequest::Kind::kList) {
    if (parts.size() != 1) return std::nullopt;
    return request;
  }
  if (parts.size() < 2) return std::nullopt;
  std::optional<std::string> target = Unescape(parts[1]);
  if (!target || target->empty()) return std::nullopt;
  request.target = std::move(*target);
  size_t i = 2;
  // Profile, export-profile and import-profile take exactly the target and nothing more.
  if (request.kind != ProgramRequest::Kind::kEffect) return parts.size() == 2 ? std::optional(request) : std::nullopt;

  // The effect's parameters, each at most once, in the order formatting writes them.
  auto next_is = [&](std::string_view name) { return i + 1 < parts.size() && parts[i] == name; };
  // next_is also needs a value after the name. So "effect x speed" skips every block, and the
  // final count check fails at 2 of 3 parts.
  if (next_is("brightness")) {
    if (!(request.brightness = ParseNumber(parts[i + 1]))) return std::nullopt;
    i += 2;
  }
  if (next_is("speed")) {
    if (!(request.speed = ParseNumber(parts[i + 1]))) return std::nullopt;
    i += 2;
  }
  if (next_is("direction")) {
    if (!(request.direction = ParseDirection(parts[i + 1]))) return std::nullopt;
    i += 2;
  }
  if (next_is("colour")) {
    request.colour = ParseColour(parts[i + 1]);
    // ParseColour also takes lower-case digits; comparing with ColourText's output refuses
    // "00ff80" and keeps the upper-case spelling only.
    if (!request.colour || ColourText(*request.colour) != parts[i + 1]) return std::nullopt;
    i += 2;
  }
  if (i != parts.size()) return std::nullopt;
  return request;
}

std::string FormatProgramRequest(const ProgramRequest& request) {
  std::string line(kRequest);
  for (const KindName& k : kKinds) {
    if (k.kind == request.kind) line += k.name;
  }
  if (request.kind == ProgramRequest::Kind::kList) return line;
  line += ' ' + Escape(request.target);
  if (request.kind != ProgramRequest::Kind::kEffect) return line;
  if (request.brightness) line += " brightness " + std::to_string(*request.brightness);
  if (request.speed) line += " speed " + std::to_string(*request.speed);
  if (request.direction) line += std::string(" direction ") + DirectionName(*request.direction);
  if (request.colour) line += " colour " + ColourText(*request.colour);
  return line;
}

std::string FormatProgramReply(const ProgramReply& reply) {
  std::string text;
  for (const std::string& line : reply.lines) text += OneLine(line) + '\n';
  // No newline follows "ok", so when parsing, the status line is the one without a newline.
  if (reply.status == ReplyStatus::kOk) return text + "ok";
  for (const StatusName& s : kStatuses) {
    if (s.status == reply.status) text += "error " + std::string(s.name) + ' ' + OneLine(reply.message);
  }
  return text;
}

std::optional<ProgramReply> ParseProgramReply(std::string_view text) {
  ProgramReply reply;
  while (true) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The text after the last newline is the status line; every earlier line is an output line.
    if (end == std::string_view::npos) {
      if (line == "ok") return reply;
      if (line.substr(0, 6) != "error ") return std::nullopt;
      const std::string_view rest = line.substr(6);
      const size_t space = rest.find(' ');
      // The message may be empty ("error file " is accepted), but the space before it is required.
      if (space == std::string_view::npos) return std::nullopt;
      for (const StatusName& s : kStatuses) {
        if (rest.substr(0, space) == s.name) {
          reply.status = s.status;
          reply.message = std::string(rest.substr(space + 1));
          return reply;
        }
      }
      return std::nullopt;
    }
    reply.lines.emplace_back(line);
    text.remove_prefix(end + 1);
  }
}

int ExitCodeOf(ReplyStatus status) {
  switch (status) {
    case ReplyStatus::kOk:
      return 0;
    case ReplyStatus::kFailed:
      return 1;
    case ReplyStatus::kUsage:
      return 2;
    case ReplyStatus::kNoProfile:
    case ReplyStatus::kNoEffect:
      return 4;
    case ReplyStatus::kBadColour:
      return 5;
    case ReplyStatus::kFile:
      return 6;
    case ReplyStatus::kUnreachable:
      return 7;
  }
  // Reached only for a value outside the listed ones.
  return 1;
}

std::optional<uint32_t> ParseColour(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  uint32_t colour = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    colour = colour * 16 + static_cast<uint32_t>(digit);
  }
  return colour;
}

std::optional<ProgramRequest::Direction> ParseDirection(std::string_view text) {
  for (int i = 0; i < 4; ++i) {
    if (text == kDirections[i]) return static_cast<ProgramRequest::Direction>(i);
  }
  return std::nullopt;
}

const char* DirectionName(ProgramRequest::Direction direction) { return kDirections[static_cast<int>(direction)]; }

}  // namespace Orvane
