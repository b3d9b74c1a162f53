// bench_ui_latency: the session, the action registry and the runner (see ui_latency.h).
#include "bench/ui_latency/ui_latency.h"

#include <stdlib.h>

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

constexpr int kWarmUpSamples = 10;

std::vector<Action>& Registry() {
  static std::vector<Action> actions;
  return actions;
}

// Nothing is opened or installed from a benchmark.
class NullShell final : public Orvane::Shell {
 public:
  bool Open(const std::u16string&) override { return false; }
  bool Run(const std::u16string&, const std::vector<std::u16string>&, bool, int* exit_code) override {
    if (exit_code != nullptr) *exit_code = 1;
    return false;
  }
};

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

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
    if (mkdtemp(pattern.data()) == nullptr) return;
    root = pattern;
    for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  }
  ~Folders() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
  NullShell shell;
};

Session::Session() : folders_(std::make_unique<Folders>()) {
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
  if (window_->Create(nullptr, u"Orvane",
                      Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN, 0,
                      Velum::CRect(0, 0, 1280, 720)) == nullptr) {
    std::fprintf(stderr, "bench_ui_latency: the main window was not created\n");
    return;
  }
  window_->CenterWindow();
  window_->ShowWindow(Velum::SW_SHOW);
  ready_ = PumpUntil([&] { return window_->KeyboardConnected(); }, 10000) && Settle();
  if (!ready_) std::fprintf(stderr, "bench_ui_latency: the simulated keyboard was not found\n");
}

Session::~Session() {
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

bool Session::PumpUntil(const std::function<bool()>& done, int bound_ms) {
  return Headless::PumpUntil(done, bound_ms);
}

// The worker comes to rest without a message: look again every few ms.
bool Session::Settle() {
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    if (!Headless::PumpMessages()) return false;
    if (window_->Commands().Empty() && window_->IsResting()) {
      Headless::PumpMessages();
      return true;
    }
    Velum::WaitMessage(2);
  }
  return false;
}

double Session::Measure(const std::function<void()>& inject, const std::function<bool()>& shown, int bound_ms) {
  const Velum::HWND hwnd = Hwnd();
  int presents = Headless::PresentCount(hwnd);
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(bound_ms);
  inject();
  while (Clock::now() < deadline) {
    Velum::MSG msg;
    if (!Velum::PeekMessage(&msg, nullptr, 0, 0, Velum::PM_REMOVE)) {
      Velum::WaitMessage(1);
      continue;
    }
    if (msg.message == Velum::WM_QUIT) return -1;
    Velum::TranslateMessage(&msg);
    Velum::DispatchMessage(&msg);
    int now = Headless::PresentCount(hwnd);
    if (now == presents) continue;
    presents = now;
    if (shown()) return Millis(Clock::now() - start);
  }
  return -1;
}

}  // namespace UiLatency

// ---------------------------------------------------------------------------
// The runner
// ---------------------------------------------------------------------------

int main() {
  using namespace UiLatency;
  std::vector<Action> actions = std::move(Registry());
  std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.name < b.name; });
  Session session;
  if (!session.Ready()) return 1;
  int failures = 0;
  for (Action& action : actions) {
    if (action.prepare && !action.prepare(session)) {
      std::fprintf(stderr, "%s: could not be prepared\n", action.name.c_str());
      ++failures;
      continue;
    }
    std::vector<double> times;
    times.reserve(static_cast<size_t>(action.samples));
    for (int sample = 0; sample < kWarmUpSamples + action.samples; ++sample) {
      double ms = session.Measure([&] { action.inject(session, sample); }, [&] { return action.shown(session, sample); });
      if (ms < 0) {
        std::fprintf(stderr, "%s: sample %d was never shown\n", action.name.c_str(), sample);
        ++failures;
        break;
      }
      if (sample >= kWarmUpSamples) times.push_back(ms);
      session.Settle();
    }
    if (times.size() != static_cast<size_t>(action.samples)) continue;
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
    std::printf("%-34s p50: %6.2f ms   p99: %6.2f ms   max: %6.2f ms   (%zu samples)\n", action.name.c_str(), at(0.50),
                at(0.99), times.back(), times.size());
  }
  return failures == 0 ? 0 : 1;
}
