/*
 * Turns the program's arguments into a CommandLine. Flags set their fields directly. The options
 * of kValueOptions are collected first, one slot each, in either "--name value" or "--name=value"
 * form. Only after the whole list is read are they checked and turned into requests in a fixed
 * order: import, profile, effect with its settings, export, list. Faults are recorded rather than
 * thrown, and only the first is kept, so parsing always finishes and the caller decides what to
 * report.
 */
#include "app/command_line.h"

#include <charconv>
#include <optional>

namespace Orvane {
namespace {

// The options that take a value, as they are spelled.
constexpr const char* kValueOptions[] = {"--profile", "--effect",         "--brightness",    "--speed",
                                         "--direction", "--colour",       "--export-profile", "--import-profile"};

// Exact comparison: a different case such as "--Profile" or a prefix such as "--prof" is not taken
// as a value option.
bool TakesValue(const std::string& name) {
  for (const char* option : kValueOptions) {
    if (name == option) return true;
  }
  return false;
}

// A whole decimal number from 0: "12" gives 12, while "", "12a", "+5", "-3" and a value too large
// for int give nothing.
std::optional<int> Level(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Makes a relative path absolute against the caller's working folder: "p.json" with "/work" or
// "/work/" becomes "/work/p.json". An empty or already absolute path, or an empty folder, leaves
// the path as it is.
std::string Absolute(const std::string& path, const std::string& working_folder) {
  if (path.empty() || path[0] == '/' || working_folder.empty()) return path;
  return working_folder.back() == '/' ? working_folder + path : working_folder + "/" + path;
}

ProgramRequest Request(ProgramRequest::Kind kind, std::string target = {}) {
  ProgramRequest request;
  request.kind = kind;
  request.target = std::move(target);
  return request;
}

void Fail(CommandLine& line, ReplyStatus status, std::string message) {
  if (line.error_status != ReplyStatus::kOk) return;  // the first fault is the one told
  line.error_status = status;
  line.error = std::move(message);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& working_folder) {
  CommandLine line;
  bool list = false;
  // One slot per entry of kValueOptions, in the same order, so an index into one is an index into
  // the other.
  std::optional<std::string> values[std::size(kValueOptions)];
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Flags may appear anywhere and any number of times; repeating one changes nothing.
    if (arg == "--help" || arg == "-h") line.help = true;
    else if (arg == "--version") line.version = true;
    else if (arg == "--simulate") line.simulate = true;
    else if (arg == "--sdk-server") line.sdk_server = true;
    else if (arg == "--tray") line.tray = true;
    else if (arg == "--list") list = true;
    else {
      // "--name value" or "--name=value".
      const size_t equals = arg.find('=');
      // With no '=', npos makes substr take the whole argument as the name.
      const std::string name = arg.substr(0, equals);
      if (!TakesValue(name)) {
        // Anything else, including "--help=x" or a stray word, is unknown; only the first such
        // argument is kept, and parsing goes on.
        if (line.unknown.empty()) line.unknown = arg;
        continue;
      }
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value even when it starts with "--", so "--profile
        // --list" gives the profile "--list".
        value = args[++i];
      } else {
        Fail(line, ReplyStatus::kUsage, name + " needs a value");
        continue;
      }
      for (size_t k = 0; k < std::size(kValueOptions); ++k) {
        if (name != kValueOptions[k]) continue;
        // A repeated option is reported, but the later value still replaces the earlier one.
        if (values[k]) Fail(line, ReplyStatus::kUsage, name + " is given twice");
        values[k] = value;
      }
    }
  }
  // The names must follow the order of kValueOptions, since the binding unpacks the slots by
  // position.
  const auto& [profile, effect, brightness, speed, direction, colour, export_file, import_file] = values;

  // Requests go in the fixed order import, profile, effect, export, list, whatever the order on
  // the line. An empty value is reported, yet its request is still added.
  if (import_file) {
    if (import_file->empty()) Fail(line, ReplyStatus::kUsage, "--import-profile needs a file");
    line.requests.push_back(Request(ProgramRequest::Kind::kImportProfile, Absolute(*import_file, working_folder)));
  }
  if (profile) {
    if (profile->empty()) Fail(line, ReplyStatus::kUsage, "--profile needs a number or a name");
    line.requests.push_back(Request(ProgramRequest::Kind::kProfile, *profile));
  }
  if (effect) {
    ProgramRequest request = Request(ProgramRequest::Kind::kEffect, *effect);
    if (effect->empty()) Fail(line, ReplyStatus::kUsage, "--effect needs a number or a name");
    // Each assignment stores the parser's result in the request, and the negation tests it. A
    // value that does not parse leaves the field empty and records a usage fault; "--brightness
    // 5x" fails here.
    if (brightness && !(request.brightness = Level(*brightness)))
      Fail(line, ReplyStatus::kUsage, "--brightness needs a number from 0, not '" + *brightness + "'");
    if (speed && !(request.speed = Level(*speed)))
      Fail(line, ReplyStatus::kUsage, "--speed needs a number from 0, not '" + *speed + "'");
    if (direction && !(request.direction = ParseDirection(*direction)))
      Fail(line, ReplyStatus::kUsage, "--direction is left, right, up or down, not '" + *direction + "'");
    if (colour && !(request.colour = ParseColour(*colour)))
      Fail(line, ReplyStatus::kBadColour, "--colour needs six hex digits RRGGBB, not '" + *colour + "'");
    line.requests.push_back(std::move(request));
  } else if (brightness || speed || direction || colour) {
    Fail(line, ReplyStatus::kUsage, "--brightness, --speed, --direction and --colour go with --effect");
  }
  if (export_file) {
    if (export_file->empty()) Fail(line, ReplyStatus::kUsage, "--export-profile needs a file");
    line.requests.push_back(Request(ProgramRequest::Kind::kExportProfile, Absolute(*export_file, working_folder)));
  }
  // The list request comes last, after every change asked on the same line.
  if (list) line.requests.push_back(Request(ProgramRequest::Kind::kList));
  return line;
}

// Lists the options and the exit codes as text only.
std::string HelpText() {
  return "Usage: Orvane [--simulate] [--sdk-server] [--tray] [--help] [--version]\n"
         "       Orvane [--import-profile FILE] [--profile NUMBER|NAME]\n"
         "              [--effect NUMBER|NAME [--brightness N] [--speed N] [--direction D] [--colour RRGGBB]]\n"
         "              [--export-profile FILE] [--list]\n"
         "Configures the lighting, key functions and macros of RGB gaming keyboards.\n"
         "\n"
         "  --simulate    run against a simulated keyboard and simulated drivers\n"
         "  --sdk-server  let other programs drive the keyboard over the OpenRGB SDK protocol\n"
         "                (127.0.0.1:6742 unless the settings name another address)\n"
         "  --tray        start hidden in the tray\n"
         "  --help        show this text and exit\n"
         "  --version     show the program's version and exit\n"
         "\n"
         "Driving the running program (started hidden in the tray when it is not running),\n"
         "in this order:\n"
         "  --import-profile FILE  import a profile file; it becomes the current profile\n"
         "  --profile P            make profile P current (its number in --list, or its name)\n"
         "  --effect E             choose lighting effect E (its number in --list, or its name)\n"
         "    --brightness N       with the effect's brightness N (from 0)\n"
         "    --speed N            with the effect's speed N (from 0)\n"
         "    --direction D        with the direction left, right, up or down\n"
         "    --colour RRGGBB      with the colour RRGGBB (hex)\n"
         "  --export-profile FILE  export the current profile to a file\n"
         "  --list                 list the profiles and the effects with their numbers\n"
         "\n"
         "Exit codes: 0 done, 1 the program failed to do it, 2 usage, 3 no window system,\n"
         "4 no such profile or effect, 5 bad colour, 6 the file could not be read or written,\n"
         "7 the running program could not be reached.\n";
}

}  // namespace Orvane
