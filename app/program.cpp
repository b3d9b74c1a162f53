#include "app/program.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "app/command_line.h"
#include "app/folders.h"
#include "app/startup.h"
#include "files/xml_document.h"
#include "platform/user_locale.h"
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

// Until the main window exists the program waits for the outside exit message.
int RunUntilExitMessage(Startup& startup) {
  std::mutex mutex;
  std::condition_variable exited;
  bool exit_requested = false;
  startup.router().SetSink([&](const OutsideMessage& m) {
    if (m.kind == OutsideMessage::Kind::kWindowMessage && m.message == kOutsideExitMessage) {
      std::lock_guard lock(mutex);
      exit_requested = true;
      exited.notify_all();
    }
  });
  std::unique_lock lock(mutex);
  exited.wait(lock, [&] { return exit_requested; });
  lock.unlock();
  startup.router().SetSink(nullptr);
  return 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  CommandLine line = ParseCommandLine(args);
  if (!line.unknown.empty()) {
    fprintf(stderr, "Orvane: unknown option '%s'\n\n%s", line.unknown.c_str(), HelpText().c_str());
    return 2;
  }
  if (line.help) {
    fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::u16string version = ConfiguredVersion();
    printf("Orvane %s\n", version.empty() ? "(unknown version)" : Velum::Utf16ToUtf8(version).c_str());
    return 0;
  }

  Startup startup;
  if (startup.Run(UserDefaultUILanguage()) == Startup::Outcome::kAlreadyRunning) return 0;
  return RunUntilExitMessage(startup);
}

}  // namespace Orvane
