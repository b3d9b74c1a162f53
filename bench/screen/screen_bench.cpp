// bench_screen: the screen lighting under a private 1920 x 1080 Xvfb.
//
//   frame        one capture of the whole screen into the 480 x 270 section
//                (shared memory, Cairo's nearest-pixel shrink) and its
//                reduction to the 18 x 6 cells and the key grid: median and
//                p99 of 300 frames
//   streaming    the sampler thread (a sample every 16 ms) and a worker
//                thread streaming a frame every 16 ms to the simulated
//                keyboard, for 10 s: their processor time as percent of one
//                core; the X server's share (the copies it makes) apart
//
// Usage: bench_screen [--frames N] [--seconds S]
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_state.h"
#include "app/music_lighting.h"
#include "device/keyboard_link.h"
#include "device/keyboard_protocol.h"
#include "device/sleeper.h"
#include "lighting/screen_reducer.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "platform/current_thread.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_presets.h"
#include "support/thread_activity.h"
#include "ui/host/xvfb_server.h"

namespace {

using namespace Orvane;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class NoAudio final : public AudioCapture {
 public:
  void Start(AudioSink&) override {}
  void Stop() override {}
  void StopAndWait() override {}
  Status GetStatus() const override { return Status::kStopped; }
  std::string SourceName() const override { return {}; }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double at = p * (values.size() - 1);
  const size_t below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - below);
}

// The pid of the Xvfb serving `display` (":N"), found by its command line.
pid_t ServerPid(const std::string& display) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (text.rfind("Xvfb", 0) == 0 && text.find(std::string(1, '\0') + display + std::string(1, '\0')) != std::string::npos) {
      return static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
    }
  }
  return -1;
}

// A T880-sized grid: 6 rows of 23 columns, every cell a key.
LayoutModel FullLayout() {
  LayoutModel layout;
  layout.row_count = 6;
  layout.col_count = 23;
  int led = 0;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 23; ++c, ++led) {
      layout.key_grid[r][c] = static_cast<uint8_t>(4 + led);
      layout.light_index_map[4 + led] = led;
    }
  }
  return layout;
}

int ArgOr(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

// Paints a colourful picture over the whole screen, so the copies carry real content.
void PaintScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  Window root = DefaultRootWindow(display);
  GC gc = XCreateGC(display, root, 0, nullptr);
  for (int i = 0; i < 64; ++i) {
    XSetForeground(display, gc, static_cast<unsigned long>(i * 0x040810 + 0x102030));
    XFillRectangle(display, root, gc, (i % 8) * 240, (i / 8) * 135, 240, 135);
  }
  XSync(display, False);
  XFreeGC(display, gc);
  XCloseDisplay(display);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = ArgOr(argc, argv, "--frames", 300);
  const int seconds = ArgOr(argc, argv, "--seconds", 10);

  Velum::Testing::XvfbServer xvfb;
  if (!xvfb.Start(1920, 1080)) {
    std::fprintf(stderr, "no X server: %s\n", xvfb.Error().c_str());
    return 1;
  }
  PaintScreen();

  // ---- one frame ----
  {
    auto capture = CreateX11ScreenCapture();
    if (!capture->Open()) {
      std::fprintf(stderr, "the screen cannot be read\n");
      return 1;
    }
    ScreenCells cells{};
    ScreenColours colours{};
    capture->Capture();  // the shared memory is made with the first frame
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
      const Clock::time_point start = Clock::now();
      const uint32_t* section = capture->Capture();
      if (section == nullptr) return 1;
      ReduceSection(section, cells);
      FillScreenColours(cells, 23, 6, colours);
      times.push_back(Ms(Clock::now() - start));
    }
    std::printf("capture and reduce 1920 x 1080: median %.2f ms, p99 %.2f ms (%d frames; goal <= 3 ms)\n",
                Percentile(times, 0.5), Percentile(times, 0.99), frames);
    capture->Close();
  }

  // ---- streaming at 62.5 frames a second ----
  SimHidBus bus;
  auto keyboard = bus.Plug(T880CableConfig());
  SystemSleeper sleeper;
  KeyboardLink link(bus, sleeper);
  link.AddCatalogEntry(0x1209, 0x0880, u"Brindle T880-RGB", 201, 0, u"VID_1209&PID_0880&MI_02");
  if (!link.Rescan().present) return 1;
  KeyboardProtocol protocol(link, sleeper);
  MainWindowState state;
  state.PublishLayout(FullLayout());
  state.current_model = 101;
  state.lighting_flags = kScreenLightingFlag;
  NoAudio audio;
  auto capture = CreateX11ScreenCapture();
  MusicLighting lighting(state, audio, *capture, protocol, [] { return 0; });
  lighting.SetLightPageSeen(true);
  lighting.Start();
  std::atomic<bool> streaming{true};
  std::thread worker([&] {
    SetThreadName("bench-worker");
    auto next = Clock::now();
    while (streaming) {
      lighting.StreamFrame();
      next += milliseconds(16);
      std::this_thread::sleep_until(next);
    }
  });
  std::this_thread::sleep_for(milliseconds(500));
  keyboard->ClearReports();
  const pid_t server = ServerPid(xvfb.Display());
  const int frames_before = keyboard->State().stream_frames;
  const long sampler_before = OrvaneTest::ThreadCpuTicks("orvane-screen");
  const long worker_before = OrvaneTest::ThreadCpuTicks("bench-worker");
  const long server_before = OrvaneTest::ProcessCpuTicks(server);
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double wall = Ms(Clock::now() - from) / 1000.0;
  const long sampler_ticks = OrvaneTest::ThreadCpuTicks("orvane-screen") - sampler_before;
  const long worker_ticks = OrvaneTest::ThreadCpuTicks("bench-worker") - worker_before;
  const long server_ticks = OrvaneTest::ProcessCpuTicks(server) - server_before;
  const int streamed = keyboard->State().stream_frames - frames_before;
  streaming = false;
  worker.join();
  lighting.Shutdown();
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double sampler_pct = 100.0 * sampler_ticks * tick / wall;
  const double worker_pct = 100.0 * worker_ticks * tick / wall;
  std::printf("streaming the screen: %.2f %% of one core (sampler %.2f %%, stream worker %.2f %%; goal <= 3 %%)\n",
              sampler_pct + worker_pct, sampler_pct, worker_pct);
  std::printf("  %d frames in %.1f s (%.1f a second); the X server used %.2f %% apart\n", streamed, wall,
              streamed / wall, 100.0 * server_ticks * tick / wall);
  return 0;
}
