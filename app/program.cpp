#include "app/program.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/command_line.h"
#include "app/folders.h"
#include "app/identity.h"
#include "app/main_window_parts.h"
#include "app/main_window_run.h"
#include "app/startup.h"
#include "files/xml_document.h"
#include "platform/instance_channel.h"
#include "platform/process_control.h"
#include "platform/user_locale.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// The version named by config.xml ("software" element), empty when unreadable.
std::u16string ConfiguredVersion() {
  XmlDocument doc;
  if (!doc.LoadFile(GetProgramFolderBare() + u"/config.xml")) return {};
  if (!doc.FindElement(u"config") || !doc.IntoElement() || !doc.FindElement(u"software")) return {};
  return doc.GetAttribute(u"version");
}

// A request waits in the running program for its window (up to 15 s while
// the program starts) and then for its reply (up to 60 s); this bound is
// beyond both.
constexpr int kReplyTimeoutMs = 90000;
// How long a program started for the requests may take to listen.
constexpr auto kStartBound = std::chrono::seconds(20);

std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

int Fail(ReplyStatus status, const std::string& message) {
  fprintf(stderr, "Orvane: %s\n", message.c_str());
  return ExitCodeOf(status);
}

// Hands the requests to the running program one by one, starting it hidden
// in the tray when none runs; stops at the first that fails.
int RunRequests(const CommandLine& line) {
  Velum::Manager::SetProgramFolder(GetProgramFolder());
  ReadApplicationName(GetProgramFolderBare() + u"/config.xml");
  const std::u16string& name = Velum::Manager::GetDeviceName();
  bool started = false;
  for (const ProgramRequest& request : line.requests) {
    const std::string text = FormatProgramRequest(request);
    bool reached = false;
    std::optional<std::string> answer = AskInstance(name, text, kReplyTimeoutMs, &reached);
    if (!reached && !started) {
      std::vector<std::string> args{"--tray"};
      if (line.simulate) args.push_back("--simulate");
      if (line.sdk_server) args.push_back("--sdk-server");
      if (!StartSelfDetached(args)) return Fail(ReplyStatus::kUnreachable, "the program could not be started");
      started = true;
      const auto deadline = std::chrono::steady_clock::now() + kStartBound;
      while (!reached && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the new process is not listening yet
        answer = AskInstance(name, text, kReplyTimeoutMs, &reached);
      }
    }
    if (!answer) return Fail(ReplyStatus::kUnreachable, "the running program cannot be reached");
    std::optional<ProgramReply> reply = ParseProgramReply(*answer);
    if (!reply) return Fail(ReplyStatus::kUnreachable, "the running program does not take requests");
    for (const std::string& out : reply->lines) printf("%s\n", out.c_str());
    if (reply->status != ReplyStatus::kOk) return Fail(reply->status, reply->message);
  }
  return 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  CommandLine line = ParseCommandLine(args, WorkingFolder());
  if (!line.unknown.empty()) {
    fprintf(stderr, "Orvane: unknown option '%s'\n\n%s", line.unknown.c_str(), HelpText().c_str());
    return 2;
  }
  if (line.help) {
    fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (line.error_status != ReplyStatus::kOk) return Fail(line.error_status, line.error);
  if (!line.requests.empty()) return RunRequests(line);
  if (line.version) {
    std::u16string version = ConfiguredVersion();
    printf("Orvane %s\n", version.empty() ? "(unknown version)" : Velum::Utf16ToUtf8(version).c_str());
    return 0;
  }

  // The toolkit finds its skins beside the executable unless told: an
  // installed program keeps them in its share folder.
  Velum::Manager::SetProgramFolder(GetProgramFolder());
  Startup startup;
  if (startup.Run(UserDefaultUILanguage()) == Startup::Outcome::kAlreadyRunning) return 0;
  // With the gtk backend and no display this says why on standard error.
  if (!Velum::InitWindowSystem()) return 3;
  int code;
  {
    MainWindowParts::Options options;
    options.simulate = line.simulate;
    options.sdk_server = line.sdk_server;
    options.start_hidden = line.tray;
    options.program_folder = GetProgramFolder();
    MainWindowParts parts(options);
    parts.SetBeforeEnd([&startup] { startup.StopListening(); });
    code = RunMainWindow(parts, startup.router());
  }
  Velum::ShutdownWindowSystem();
  return code;
}

}  // namespace Orvane
