// bench_ui_latency: the session, the action registry and the runner (see ui_latency.h).
#include "bench/ui_latency/ui_latency.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/folders.h"
#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "files/language_texts.h"
#include "platform/shell.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace UiLatency {

namespace {

using Clock = std::chrono::steady_clock;
namespace Headless = Velum::Headless;

// Each action runs this many extra samples first. They are measured but dropped, so the
// percentiles cover only action.samples.
constexpr int kWarmUpSamples = 10;
// Between two samples, as between two clicks of a user: more than the
// shortest time the window leaves between two frames, and a few ticks.
constexpr auto kPauseBetweenSamples = std::chrono::milliseconds(60);

// Kept as a function-local static so that the static initialisers in other files can register
// actions whatever order those files are initialised in; main moves it out.
std::vector<Action>& Registry() {
  static std::vector<Action> actions;
  return actions;
}

// Nothing is opened or installed from a benchmark.
class NullShell final : public Orvane::Shell {
 public:
  bool Open(const std::u16string&) override { return false; }
  // Reports a failed run with exit code 1, so anything the program tries to launch fails at once.
  bool Run(const std::u16string&, const std::vector<std::u16string>&, bool, int* exit_code) override {
    if (exit_code != nullptr) *exit_code = 1;
    return false;
  }
};

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread only. For example, 2 s and 500000 ns give 2000.5 ms.
double ThreadCpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Percentiles {
  double p50, p99, max;
};

// Takes a copy so that sorting leaves the caller's vector unchanged. The index is floor(q·(n−1)):
// with 300 values, p50 is index 149 and p99 is index 296. There must be at least one value, since
// both the index and back() rely on size() − 1.
Percentiles Of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  auto at = [&](double q) { return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))]; };
  return {at(0.50), at(0.99), values.back()};
}

}  // namespace

// Returns true only so that the call can initialise a namespace-scope constant.
bool RegisterActions(std::vector<Action> actions) {
  for (Action& action : actions) Registry().push_back(std::move(action));
  return true;
}

// ---------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------

// Scratch per-user folders for settings, data and the runtime channel.
struct Session::Folders {
  Folders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-ui-latency-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place. On failure root stays empty, which the Session
    // constructor treats as not ready.
    if (mkdtemp(pattern.data()) == nullptr) return;
    root = pattern;
    for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directories(root / sub);
    // The runtime folder is restricted to the owner, as is usual for XDG_RUNTIME_DIR.
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    // Overwrites the XDG variables, so the program's per-user folders resolve into the scratch
    // tree for the rest of the process.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  }
  ~Folders() {
    std::error_code ignored;
    // The error_code overload is used so that a failed removal does not throw from a destructor.
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
  NullShell shell;
};

Session::Session() : folders_(std::make_unique<Folders>()) {
  // Every early return leaves ready_ false, and main then exits with 1.
  if (folders_->root.empty() || !Velum::InitWindowSystem("headless")) {
    std::fprintf(stderr, "bench_ui_latency: no scratch folder or no headless window system\n");
    return;
  }
  const std::u16string folder = Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/");
  Orvane::SetCurrentLanguage(1033);
  Orvane::SetProgramFolder(folder);
  Velum::Manager::SetProgramFolder(folder);
  Velum::Manager::SetDeviceName(u"Orvane");

  Orvane::MainWindowParts::Options options;
  options.simulate = true;
  options.program_folder = folder;
  options.shell = &folders_->shell;
  parts_ = std::make_unique<Orvane::MainWindowParts>(options);
  parts_->SetEndProcess([](int) {});
  window_ = std::make_unique<Orvane::KeyboardDlg>(*parts_, nullptr);
  // The window is a visible 1280 by 720 popup; a null result means creation failed.
  if (window_->Create(nullptr, u"Orvane",
                      Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN, 0,
                      Velum::CRect(0, 0, 1280, 720)) == nullptr) {
    std::fprintf(stderr, "bench_ui_latency: the main window was not created\n");
    return;
  }
  window_->CenterWindow();
  window_->ShowWindow(Velum::SW_SHOW);
  // Waits up to 10 s for the simulated keyboard to be found, then settles. ready_ is true only if
  // both succeed.
  ready_ = PumpUntil([&] { return window_->KeyboardConnected(); }, 10000) && Settle();
  if (!ready_) std::fprintf(stderr, "bench_ui_latency: the simulated keyboard was not found\n");
}

Session::~Session() {
  // The window is built on parts_, so it goes first, and both go before the window system shuts
  // down. The scratch folders are removed after this body, when folders_ is destroyed.
  window_.reset();
  parts_.reset();
  Velum::ShutdownWindowSystem();
  Orvane::SetProgramFolder(u"");
  Velum::Manager::SetProgramFolder(u"");
}

Orvane::MainPage* Session::Page(int position) { return window_->GetPage(position); }

Velum::HWND Session::Hwnd() { return window_->GetSafeHwnd(); }

void Session::Click(Velum::CPoint point, Headless::Button button) { Headless::ClickAt(Hwnd(), point.x, point.y, button); }

void Session::MoveTo(Velum::CPoint point) { Headless::MouseMoveTo(Hwnd(), point.x, point.y); }

// Looks at `done` every few milliseconds: what it waits for may come from
// another thread or the clock, without a message to wake the wait.
bool Session::PumpUntil(const std::function<bool()>& done, int bound_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bound_ms);
  for (;;) {
    // `done` is checked after each pump, so a condition that already holds returns after a single
    // pump.
    if (!Headless::PumpMessages()) return false;
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    Velum::WaitMessage(2);
  }
}

// The worker comes to rest without a message: look again every few ms.
bool Session::Settle() {
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    if (!Headless::PumpMessages()) return false;
    // Rest means no worker command queued and the window reporting itself at rest. One more pump
    // then dispatches whatever arrived in the meantime, such as a paint.
    if (window_->Commands().Empty() && window_->IsResting()) {
      Headless::PumpMessages();
      return true;
    }
    Velum::WaitMessage(2);
  }
  return false;
}

Session::Sample Session::Measure(const std::function<void()>& inject, const std::function<bool()>& shown,
                                 int bound_ms) {
  const Velum::HWND hwnd = Hwnd();
  // Read before injecting, so only frames presented after the input can end the sample.
  int presents = Headless::PresentCount(hwnd);
  Sample sample;
  const double cpu_start = ThreadCpuMillis();
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(bound_ms);
  inject();
  while (Clock::now() < deadline) {
    Velum::MSG msg;
    // Takes one message at a time rather than pumping the whole queue, so `shown` is checked right
    // after the dispatch that presented the frame.
    if (!Velum::PeekMessage(&msg, nullptr, 0, 0, Velum::PM_REMOVE)) {
      Velum::WaitMessage(1);
      continue;
    }
    // On WM_QUIT the loop stops and wall_ms stays −1.
    if (msg.message == Velum::WM_QUIT) break;
    Velum::TranslateMessage(&msg);
    Velum::DispatchMessage(&msg);
    int now = Headless::PresentCount(hwnd);
    if (now == presents) continue;
    presents = now;
    // A frame that does not yet show the state does not end the sample. For example, if frame 41
    // shows a hover and frame 42 the new selection, the time runs to frame 42.
    if (shown()) {
      sample.wall_ms = Millis(Clock::now() - start);
      break;
    }
  }
  // CPU time is recorded even when the bound passed without the state being shown.
  sample.cpu_ms = ThreadCpuMillis() - cpu_start;
  return sample;
}

}  // namespace UiLatency

// ---------------------------------------------------------------------------
// The runner
// ---------------------------------------------------------------------------

// bench_ui_latency [part of a name...]: only the actions whose names hold one of the parts.
int main(int argc, char** argv) {
  using namespace UiLatency;
  // The registry is left empty; from here on, this copy is the one in use.
  std::vector<Action> actions = std::move(Registry());
  if (argc > 1) {
    // Keeps an action when any argument occurs in its name. For example, "profile" keeps only
    // "custom key: switch profile".
    std::erase_if(actions, [&](const Action& action) {
      for (int i = 1; i < argc; ++i) {
        if (action.name.find(argv[i]) != std::string::npos) return false;
      }
      return true;
    });
  }
  // Sorting by name makes the run order independent of the order in which the source files
  // registered their actions.
  std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.name < b.name; });
  Session session;
  if (!session.Ready()) return 1;
  int failures = 0;
  for (Action& action : actions) {
    // prepare is optional: an empty function is not called.
    if (action.prepare && !action.prepare(session)) {
      std::fprintf(stderr, "%s: could not be prepared\n", action.name.c_str());
      ++failures;
      continue;
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int sample = 0; sample < kWarmUpSamples + action.samples; ++sample) {
      Session::Sample t =
          session.Measure([&] { action.inject(session, sample); }, [&] { return action.shown(session, sample); });
      if (t.wall_ms < 0) {
        std::fprintf(stderr, "%s: sample %d was never shown\n", action.name.c_str(), sample);
        ++failures;
        // A sample that was never shown ends this action's samples, and the size check below then
        // skips its report.
        break;
      }
      if (sample >= kWarmUpSamples) {
        wall.push_back(t.wall_ms);
        cpu.push_back(t.cpu_ms);
      }
      // Settle and then a 60 ms pause, during which messages are still dispatched, so each sample
      // starts from a quiet window like a fresh click.
      session.Settle();
      const Clock::time_point resume = Clock::now() + kPauseBetweenSamples;
      session.PumpUntil([&] { return Clock::now() >= resume; }, 1000);
    }
    if (wall.size() != static_cast<size_t>(action.samples)) continue;
    Percentiles w = Of(wall);
    Percentiles c = Of(cpu);
    std::printf("%-32s p50: %6.2f ms  p99: %6.2f ms  max: %6.2f ms   window thread CPU p50: %5.2f ms  p99: %5.2f ms\n",
                action.name.c_str(), w.p50, w.p99, w.max, c.p50, c.p99);
    std::fflush(stdout);
  }
  // The exit status is nonzero if any action failed to prepare or had an unshown sample.
  return failures == 0 ? 0 : 1;
}
