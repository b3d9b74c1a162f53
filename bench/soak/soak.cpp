// bench_soak [minutes]: the main window in this process on the headless window
// system with the simulated keyboard, used without a pause the way a person
// would use it: a page switch every second, a lighting change every two (among
// them the music and screen effects, whose captures start and stop), a macro
// played every five, the keyboard unplugged and plugged back in every ten. Once
// a minute it prints the resident memory, the open files and the threads of
// the process; at the end, their growth after the first ten minutes (goal:
// less than 1 MB, no file and no thread more).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/main_window_state.h"
#include "app/pages/page_host.h"
#include "app/worker_command.h"
#include "bench/headless_window.h"
#include "files/language_texts.h"
#include "sim/sim_hid_bus.h"
#include "store/light_store.h"
#include "store/macro_store.h"
#include "store/store_records.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace Headless = Velum::Headless;

struct Sample {
  long rss_kb = 0;
  long files = 0;
  long threads = 0;
};

long Count(const char* folder) {
  std::error_code ignored;
  long n = 0;
  for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator(); it.increment(ignored)) ++n;
  return n;
}

Sample Measure() {
  Sample sample;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) sample.rss_kb = std::atol(line.c_str() + 6);
  }
  sample.files = Count("/proc/self/fd");
  sample.threads = Count("/proc/self/task");
  return sample;
}

// A macro of a few key events, for the plays.
int32_t MakeMacro() {
  const int64_t id = Orvane::AddMacro(u"Soak");
  if (id <= 0) return 0;
  for (int i = 0; i < 6; ++i) {
    Orvane::MacroEventRecord event;
    event.macro_id = static_cast<int32_t>(id);
    event.type = i % 2 == 0 ? 2 : 3;
    event.desc = u"A";
    event.value = 0x41;
    event.delay_time = 5;
    Orvane::AddMacroEvent(event);
  }
  return static_cast<int32_t>(id);
}

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  BenchWindow::ScratchUserFolders folders("orvane-soak");
  if (folders.root.empty() || !Velum::InitWindowSystem("headless")) {
    std::fprintf(stderr, "bench_soak: no scratch folder or no headless window system\n");
    return 1;
  }
  const std::u16string folder = BenchWindow::UseProgramFolder();
  BenchWindow::NullShell shell;
  int status = 0;
  {
    Orvane::MainWindowParts::Options options;
    options.simulate = true;
    options.program_folder = folder;
    options.shell = &shell;
    Orvane::MainWindowParts parts(options);
    parts.SetEndProcess([](int) {});
    auto window = std::make_unique<Orvane::KeyboardDlg>(parts, nullptr);
    if (window->Create(nullptr, u"Orvane",
                       Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN, 0,
                       Velum::CRect(0, 0, 1280, 720)) == nullptr) {
      std::fprintf(stderr, "bench_soak: the main window was not created\n");
      return 1;
    }
    window->CenterWindow();
    window->ShowWindow(Velum::SW_SHOW);
    if (!BenchWindow::Pump([&] { return window->KeyboardConnected(); }, 10000)) {
      std::fprintf(stderr, "bench_soak: the simulated keyboard was not found\n");
      return 1;
    }
    window->SelectPage(Orvane::Page::kLight);  // makes the effect rows
    Headless::PumpMessages();
    const int32_t macro = MakeMacro();
    std::vector<int32_t> modes;
    for (const auto& effect : window->Host().Catalogue().Layout().effects) modes.push_back(effect.mode);

    std::vector<Sample> samples;
    const Clock::time_point start = Clock::now();
    long tick = 0;  // seconds since the start
    bool plugged = true;
    samples.push_back(Measure());
    std::printf("minute  0: rss %6ld kB, files %3ld, threads %3ld\n", samples.back().rss_kb, samples.back().files,
                samples.back().threads);
    std::fflush(stdout);
    while (tick < minutes * 60L) {
      const Clock::time_point next = start + std::chrono::seconds(tick + 1);
      BenchWindow::Pump([&] { return Clock::now() >= next; }, 2000);
      ++tick;
      window->SelectPage(static_cast<int>(tick % Orvane::Page::kCount));
      if (tick % 2 == 0 && !modes.empty()) {
        const int32_t mode = modes[static_cast<size_t>(tick / 2) % modes.size()];
        Orvane::SelectLightMode(Orvane::MainWindowState::kLightingProfile, mode);
        window->SetCurrentLightingMode(mode);
        window->State().effect_chosen = true;
        window->Host().QueueCommand(Orvane::WorkerCommand::kApplyLighting);
      }
      if (tick % 5 == 0 && macro != 0 && plugged) window->QueueMacro(macro);
      if (tick % 10 == 0) {
        if (plugged) {
          parts.SimBus()->Unplug(parts.SimulatedKeyboard());
        } else {
          parts.SimBus()->Replug(parts.SimulatedKeyboard());
        }
        plugged = !plugged;
      }
      if (tick % 60 == 0) {
        samples.push_back(Measure());
        std::printf("minute %2ld: rss %6ld kB, files %3ld, threads %3ld\n", tick / 60, samples.back().rss_kb,
                    samples.back().files, samples.back().threads);
        std::fflush(stdout);
      }
    }
    if (samples.size() > 11) {
      const Sample& ten = samples[10];
      const Sample& last = samples.back();
      const long growth = last.rss_kb - ten.rss_kb;
      std::printf("after minute 10: rss %+ld kB, files %+ld, threads %+ld (goal: under 1024 kB, 0, 0)\n", growth,
                  last.files - ten.files, last.threads - ten.threads);
      if (growth >= 1024 || last.files != ten.files || last.threads != ten.threads) status = 2;
    }
    window.reset();
  }
  Velum::ShutdownWindowSystem();
  return status;
}
