#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/folders.h"
#include "app/identity.h"
#include "platform/instance_channel.h"
#include "ui/manager.h"

namespace Orvane {
namespace {

// How long a second start keeps asking the first to come forward.
constexpr int kActivateRetryMs = 2000;

}  // namespace

Startup::Startup() = default;
Startup::~Startup() = default;

void Startup::StopListening() { channel_.reset(); }

Startup::Outcome Startup::Run(int user_ui_language) {
  ReadApplicationName(GetProgramFolderBare() + u"/config.xml");
  const std::u16string& name = Velum::Manager::GetDeviceName();

  bool already_running = false;
  channel_ = AcquireInstance(name, &already_running);
  if (already_running) {
    // The first instance takes its lock a moment before it listens; a start in
    // that moment tries again for a little while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kActivateRetryMs);
    while (!SendToInstance(name, FormatOutsideMessage(OutsideMessage{})) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Outcome::kAlreadyRunning;
  }
  if (channel_) {
    channel_->Listen([this](std::string_view line) { return router_.Answer(line); });
  } else {
    fprintf(stderr, "Orvane: no runtime folder for the single-instance lock; running without it\n");
  }

  // Debug privileges and the COM/OLE/GDI+ start-up calls have no counterpart
  // here: the toolkit starts its own libraries when its first window opens.
  SetLanguageFolder(GetProgramFolder() + u"language/");
  FixLanguage(user_ui_language);
  static int instance_marker;
  Velum::Manager::SetInstance(&instance_marker);
  MakeFolderPath(GetDataFolder() + u"db");
  return Outcome::kRun;
}

}  // namespace Orvane
