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
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_state.h"
#include "app/screen_painter.h"
#include "lighting_bench_support.h"
#include "lighting/screen_reducer.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "support/thread_activity.h"
#include "ui/host/xvfb_server.h"

namespace {

using namespace Orvane;
using namespace OrvaneBench;
using std::chrono::milliseconds;

class NoAudio final : public AudioCapture {
 public:
  void Start(AudioSink&) override {}
  void Stop() override {}
  void StopAndWait() override {}
  Status GetStatus() const override { return Status::kStopped; }
  std::string SourceName() const override { return {}; }
};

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

}  // namespace

int main(int argc, char** argv) {
  const int frames = ArgOr(argc, argv, "--frames", 300);
  const int seconds = ArgOr(argc, argv, "--seconds", 10);

  Velum::Testing::XvfbServer xvfb;
  if (!xvfb.Start(1920, 1080)) {
    std::fprintf(stderr, "no X server: %s\n", xvfb.Error().c_str());
    return 1;
  }
  // Colourful strips over the whole screen, so the copies carry real content.
  OrvaneTest::ScreenPainter painter(1920, 1080);
  for (int strip = 0; strip < 16; ++strip) {
    painter.Fill(strip * 120, 120, static_cast<unsigned long>(strip) * 0x0F1E2D + 0x203040);
  }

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
  SimulatedKeyboard sim;
  if (!sim.present) return 1;
  MainWindowState state;
  state.PublishLayout(T880SizedLayout());
  state.current_model = 101;
  state.lighting_flags = kScreenLightingFlag;
  NoAudio audio;
  auto capture = CreateX11ScreenCapture();
  MusicLighting lighting(state, audio, *capture, sim.protocol, [] { return 0; });
  lighting.SetLightPageSeen(true);
  lighting.Start();
  {
    StreamingWorker worker(lighting);
    std::this_thread::sleep_for(milliseconds(500));
    sim.keyboard->ClearReports();
    const pid_t server = ServerPid(xvfb.Display());
    const int frames_before = sim.keyboard->State().stream_frames;
    const long sampler_before = OrvaneTest::ThreadCpuTicks("orvane-screen");
    const long worker_before = OrvaneTest::ThreadCpuTicks(StreamingWorker::kName);
    const long server_before = OrvaneTest::ProcessCpuTicks(server);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = Ms(Clock::now() - from) / 1000.0;
    const long sampler_ticks = OrvaneTest::ThreadCpuTicks("orvane-screen") - sampler_before;
    const long worker_ticks = OrvaneTest::ThreadCpuTicks(StreamingWorker::kName) - worker_before;
    const long server_ticks = OrvaneTest::ProcessCpuTicks(server) - server_before;
    const int streamed = sim.keyboard->State().stream_frames - frames_before;
    const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double sampler_pct = 100.0 * static_cast<double>(sampler_ticks) * tick / wall;
    const double worker_pct = 100.0 * static_cast<double>(worker_ticks) * tick / wall;
    std::printf("streaming the screen: %.2f %% of one core (sampler %.2f %%, stream worker %.2f %%; goal <= 3 %%)\n",
                sampler_pct + worker_pct, sampler_pct, worker_pct);
    std::printf("  %d frames in %.1f s (%.1f a second); the worker's share includes the simulated keyboard's "
                "decoding; the X server used %.2f %% apart\n",
                streamed, wall, streamed / wall, 100.0 * static_cast<double>(server_ticks) * tick / wall);
  }
  lighting.Shutdown();
  return 0;
}
