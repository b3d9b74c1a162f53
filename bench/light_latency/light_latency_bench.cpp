// bench_light_latency: how fast and how sparingly the light page's sliders
// reach the keyboard. The whole main window runs in this process on the
// headless backend with the simulated T880 on its cable (the protocol's real
// waits, the worker's real 16 ms steps); times are the simulator's receipt of
// the report.
//
//   move        a pointer click on the brightness slider's track (the thumb
//               jumps there), alternating between two positions: from the
//               press to the lighting report on the wire; p50 and p99 of 100
//               (goal: p99 <= 40 ms), split at the moment the page queued
//               the lighting command (the window's part, then the worker's)
//   drag        the brightness slider, then the red colour slider (Static
//               effect), dragged for one second in 100 pointer moves 10 ms
//               apart: the lighting reports sent for the drag (goal: <= 4)
//               and whether the keyboard ends at the last position
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/folders.h"
#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/outside_message.h"
#include "app/pages/light_controls.h"
#include "app/pages/light_effect.h"
#include "files/language_texts.h"
#include "sim/sim_keyboard.h"
#include "store/light_store.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_slider.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace Id = Orvane::LightControl;
namespace Headless = Velum::Headless;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  size_t at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

class Bench {
 public:
  bool Open() {
    char pattern[] = "/tmp/orvane-light-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directories(root_ / sub);
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    if (!Velum::InitWindowSystem("headless")) return false;
    Orvane::SetCurrentLanguage(1033);
    const std::u16string folder = Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/");
    Orvane::SetProgramFolder(folder);
    Velum::Manager::SetProgramFolder(folder);
    Velum::Manager::SetDeviceName(u"Orvane");
    Orvane::MainWindowParts::Options options;
    options.simulate = true;
    options.program_folder = folder;
    parts_ = std::make_unique<Orvane::MainWindowParts>(options);
    parts_->SetEndProcess([](int) {});
    window_ = std::make_unique<Orvane::KeyboardDlg>(*parts_, &router_);
    window_->SetCommandObserver([this](int command) {
      if (command == static_cast<int>(Orvane::WorkerCommand::kApplyLighting)) queued_at_ = Clock::now();
    });
    if (window_->Create(nullptr, u"Orvane", Velum::WS_POPUP | Velum::WS_VISIBLE, 0, Velum::CRect(0, 0, 1280, 720)) ==
        nullptr) {
      return false;
    }
    window_->ShowWindow(Velum::SW_SHOW);
    if (!Pump([&] { return window_->KeyboardConnected() && Settled(); })) return false;
    window_->SelectPage(Orvane::Page::kLight);
    return Pump([&] { return Settled(); });
  }

  ~Bench() {
    window_.reset();
    parts_.reset();
    Velum::ShutdownWindowSystem();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  Orvane::SimKeyboard& Keyboard() { return *parts_->SimulatedKeyboard(); }
  Velum::MSlider* Slider(unsigned id) { return dynamic_cast<Velum::MSlider*>(window_->GetControl(id)); }
  Velum::HWND Hwnd() { return window_->GetSafeHwnd(); }

  bool Settled() { return window_->Commands().Empty() && window_->IsResting(); }
  bool Pump(const std::function<bool()>& done, int bound_ms = 10000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(bound_ms);
    while (Headless::PumpMessages()) {
      if (done()) return true;
      if (Clock::now() > deadline) return false;
      Velum::WaitMessage(1);
    }
    return false;
  }
  bool ChooseEffect(int32_t mode) {
    auto* list = dynamic_cast<Velum::DListBox*>(window_->GetControl(Id::kEffectList));
    const int row = list->FindItemData(mode);
    const Velum::CRect r = list->GetRect();
    Headless::ClickAt(Hwnd(), r.left + 80, r.top + row * list->GetItemHeight() + list->GetItemHeight() / 2);
    return Pump([&] { return Settled(); }) && list->GetCurData() == mode;
  }

  // One click on the track; the milliseconds from the press to the report,
  // and to the lighting command's queueing.
  double Move(Velum::MSlider* slider, int x, double* queued_ms) {
    Keyboard().ClearReports();
    const int y = slider->GetRect().CenterPoint().y;
    Headless::MouseMoveTo(Hwnd(), x, y);
    Headless::PumpMessages();
    const Clock::time_point pressed = Clock::now();
    Headless::MouseDown(Headless::Button::Left);
    Headless::MouseUp(Headless::Button::Left);
    if (!Pump([&] { return !Keyboard().AcceptedReports().empty() && Settled(); })) return -1;
    *queued_ms = Milliseconds(queued_at_.load() - pressed);
    return Milliseconds(Keyboard().AcceptedReports().front().received - pressed);
  }

  // One second of dragging in 100 moves; the lighting reports it caused.
  int Drag(Velum::MSlider* slider, int* last_value) {
    const Velum::CRect track = slider->GetRect();
    const Velum::CPoint thumb = slider->GetThumbRect().CenterPoint();
    const int before = Keyboard().State().lighting_commands;
    Headless::MouseMoveTo(Hwnd(), thumb.x, thumb.y);
    Headless::MouseDown(Headless::Button::Left);
    const Clock::time_point start = Clock::now();
    for (int i = 1; i <= 100; ++i) {
      // Back and forth over the track, ending at three fifths of it.
      const int phase = i % 40 < 20 ? i % 20 : 20 - i % 20;
      const int x = i == 100 ? track.left + track.Width() * 3 / 5 : track.left + 4 + (track.Width() - 8) * phase / 20;
      Headless::MouseMoveTo(Hwnd(), x, thumb.y);
      const Clock::time_point due = start + std::chrono::milliseconds(10 * i);
      Pump([&] { return Clock::now() >= due; });
    }
    *last_value = slider->GetProgress();
    Headless::MouseUp(Headless::Button::Left);
    Pump([&] { return Settled(); });
    Pump([&] { return false; }, 300);  // anything late would show now
    return Keyboard().State().lighting_commands - before;
  }

 private:
  std::filesystem::path root_;
  Orvane::OutsideMessageRouter router_;
  std::unique_ptr<Orvane::MainWindowParts> parts_;
  std::unique_ptr<Orvane::KeyboardDlg> window_;
  std::atomic<Clock::time_point> queued_at_{};  // the last lighting command's queueing
};

}  // namespace

int main() {
  Bench bench;
  if (!bench.Open() || !bench.ChooseEffect(1)) {
    std::fprintf(stderr, "the main window with the simulated keyboard did not come up\n");
    return 1;
  }

  Velum::MSlider* brightness = bench.Slider(Id::kBrightness);
  const Velum::CRect track = brightness->GetRect();
  std::vector<double> moves, window_parts, worker_parts;
  for (int i = 0; i < 100; ++i) {
    const int x = i % 2 == 0 ? track.left + 20 : track.right - 20;
    double queued = 0;
    const double ms = bench.Move(brightness, x, &queued);
    if (ms < 0) {
      std::fprintf(stderr, "a slider move did not reach the keyboard\n");
      return 1;
    }
    moves.push_back(ms);
    window_parts.push_back(queued);
    worker_parts.push_back(ms - queued);
  }

  int brightness_last = 0;
  const int brightness_reports = bench.Drag(brightness, &brightness_last);
  const bool brightness_ends = bench.Keyboard().State().lighting.brightness == brightness_last;

  if (!bench.ChooseEffect(4)) return 1;  // Static: its colour goes to the keyboard
  int red_last = 0;
  const int red_reports = bench.Drag(bench.Slider(Id::kRedSlider), &red_last);
  const bool red_ends = Orvane::RedOf(bench.Keyboard().State().lighting.colour) == red_last;

  std::printf("slider move -> report: p50 %.1f ms, p99 %.1f ms (goal p99 <= 40 ms; min %.1f, max %.1f over %zu)\n",
              Percentile(moves, 0.5), Percentile(moves, 0.99), Percentile(moves, 0), Percentile(moves, 1),
              moves.size());
  std::printf("  window (press to queued): p50 %.1f ms, p99 %.1f ms; worker (queued to wire): p50 %.1f ms, p99 %.1f ms\n",
              Percentile(window_parts, 0.5), Percentile(window_parts, 0.99), Percentile(worker_parts, 0.5),
              Percentile(worker_parts, 0.99));
  std::printf("1 s drag of 100 moves, brightness: %d reports (goal <= 4), ends at the last position: %s\n",
              brightness_reports, brightness_ends ? "yes" : "NO");
  std::printf("1 s drag of 100 moves, red: %d reports (goal <= 4), ends at the last position: %s\n", red_reports,
              red_ends ? "yes" : "NO");
  return brightness_ends && red_ends ? 0 : 1;
}
