#include "app/program.h"

#include <cstdio>

#include "app/command_line.h"
#include "app/folders.h"
#include "app/main_window_parts.h"
#include "app/main_window_run.h"
#include "app/startup.h"
#include "files/xml_document.h"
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
    options.program_folder = GetProgramFolder();
    MainWindowParts parts(options);
    parts.SetBeforeEnd([&startup] { startup.StopListening(); });
    code = RunMainWindow(parts, startup.router());
  }
  Velum::ShutdownWindowSystem();
  return code;
}

}  // namespace Orvane
