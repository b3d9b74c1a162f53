// bench_music: the music lighting against a private PulseAudio daemon and the
// simulated keyboard, as the main window runs it.
//
//   onset -> level  from the moment a square tone starts in the default
//                   output (its write time plus the playback latency) to the
//                   first music level report of 32 or more the keyboard
//                   took, family B at the 33 ms interval; p50 and p99 of 50
//                   onsets, spaced irregularly against the interval
//   streaming CPU   family A with music playing: the capture thread
//                   (capture, analyser, key sampling) and a worker thread
//                   streaming a frame every 16 ms (62.5 frames a second) to
//                   the simulated keyboard, for 10 s: their processor time
//                   as percent of one core; the sound server's share apart
//
// Usage: bench_music [--onsets N] [--seconds S]
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/main_window_state.h"
#include "lighting_bench_support.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "support/pulse_daemon.h"
#include "support/thread_activity.h"

namespace {

using namespace Orvane;
using namespace OrvaneBench;
using std::chrono::milliseconds;

constexpr int kThreshold = 32;  // the square tone gives 64

class NoScreen final : public ScreenCapture {
 public:
  bool Open() override { return false; }
  const uint32_t* Capture() override { return nullptr; }
  void Close() override {}
};

bool IsLoudLevel(const SimReport& report) {
  const auto& b = report.bytes;
  return report.kind == SimReportKind::Feature && b.size() >= 8 && b[1] == 0x23 && b[2] == 0x45 && b[3] == 0x67 &&
         b[4] == 0x89 && b[7] >= kThreshold;
}

}  // namespace

int main(int argc, char** argv) {
  const int onsets = ArgOr(argc, argv, "--onsets", 50);
  const int seconds = ArgOr(argc, argv, "--seconds", 10);

  OrvaneTest::PulseDaemon daemon;
  if (!daemon.Start()) {
    std::fprintf(stderr, "no sound server: %s\n", daemon.Error().c_str());
    return 1;
  }
  SimulatedKeyboard sim;
  if (!sim.present) return 1;
  MainWindowState state;
  state.PublishLayout(T880SizedLayout());
  auto capture = CreatePulseAudioCapture();
  NoScreen screen;
  MusicLighting lighting(state, *capture, screen, sim.protocol, [] { return 0; });
  OrvaneTest::TonePlayer player("testsink");
  if (!player.Ok()) return 1;

  // ---- onset -> first level report (family B) ----
  state.current_model = 201;
  state.lighting_flags = kMusicLightingFlag;
  lighting.SetLightPageSeen(true);
  lighting.Start();
  for (auto deadline = Clock::now() + std::chrono::seconds(5);
       capture->GetStatus() != AudioCapture::Status::kCapturing && Clock::now() < deadline;) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  std::this_thread::sleep_for(milliseconds(300));
  std::mt19937 random(18);
  std::uniform_int_distribution<int> spread(0, 33);
  std::vector<double> latencies;
  for (int i = 0; i < onsets; ++i) {
    std::this_thread::sleep_for(milliseconds(150 + spread(random)));
    sim.keyboard->ClearReports();
    player.SetTone(true);
    const auto give_up = Clock::now() + std::chrono::seconds(2);
    bool found = false;
    while (!found && Clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(2));
      const Clock::time_point onset = player.ToneHeardAt();
      if (onset.time_since_epoch().count() == 0) continue;
      for (const SimReport& report : sim.keyboard->AcceptedReports()) {
        if (report.received >= onset && IsLoudLevel(report)) {
          latencies.push_back(Ms(report.received - onset));
          found = true;
          break;
        }
      }
    }
    player.SetTone(false);
    if (!found) {
      std::fprintf(stderr, "onset %d: no level report\n", i);
      return 1;
    }
    std::this_thread::sleep_for(milliseconds(120));
  }
  std::printf("onset -> level report: p50 %.1f ms, p99 %.1f ms (min %.1f, max %.1f, %d onsets; goal p50 <= 25, p99 <= 45)\n",
              Percentile(latencies, 0.5), Percentile(latencies, 0.99),
              *std::min_element(latencies.begin(), latencies.end()),
              *std::max_element(latencies.begin(), latencies.end()), onsets);

  // ---- streaming family A at 62.5 frames a second ----
  state.current_model = 101;
  state.music.fore_mode = 17;
  state.music.layer_version = 1;
  lighting.StartVisualiser();
  player.SetTone(true);
  {
    StreamingWorker worker(lighting);
    std::this_thread::sleep_for(milliseconds(500));
    sim.keyboard->ClearReports();  // the simulator keeps every report; it need not hold 10 s of them
    const int frames_before = sim.keyboard->State().stream_frames;
    const long capture_before = OrvaneTest::ThreadCpuTicks("orvane-audio");
    const long switches_before = OrvaneTest::ThreadSwitches("orvane-audio");
    const long worker_before = OrvaneTest::ThreadCpuTicks(StreamingWorker::kName);
    const long server_before = OrvaneTest::ProcessCpuTicks(daemon.Pid());
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = Ms(Clock::now() - from) / 1000.0;
    const long capture_ticks = OrvaneTest::ThreadCpuTicks("orvane-audio") - capture_before;
    const long switches = OrvaneTest::ThreadSwitches("orvane-audio") - switches_before;
    const long worker_ticks = OrvaneTest::ThreadCpuTicks(StreamingWorker::kName) - worker_before;
    const long server_ticks = OrvaneTest::ProcessCpuTicks(daemon.Pid()) - server_before;
    const int frames = sim.keyboard->State().stream_frames - frames_before;
    const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double capture_pct = 100.0 * static_cast<double>(capture_ticks) * tick / wall;
    const double worker_pct = 100.0 * static_cast<double>(worker_ticks) * tick / wall;
    std::printf("streaming family A: %.2f %% of one core (capture and analyser %.2f %%, stream worker %.2f %%; "
                "goal <= 2 %%)\n",
                capture_pct + worker_pct, capture_pct, worker_pct);
    std::printf("  %d frames in %.1f s (%.1f a second), the capture thread woke %.0f times a second; the worker's "
                "share includes the simulated keyboard's decoding; the sound server used %.2f %% apart\n",
                frames, wall, frames / wall, static_cast<double>(switches) / wall,
                100.0 * static_cast<double>(server_ticks) * tick / wall);
  }
  lighting.Shutdown();
  return 0;
}
