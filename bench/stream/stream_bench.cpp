// Stream frame rate and lighting command latency against the simulated T880,
// with the protocol's real waits (1 ms before each stream chunk, 16 ms before a
// feature report).
//   stream: frames per second of the stream key colours command (6 chunks)
//   light command: from the family B cable set-lighting-mode call until its
//                  report reached the simulator (median of the runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "device/keyboard_link.h"
#include "device/keyboard_protocol.h"
#include "device/sleeper.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_presets.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  using namespace Orvane;
  SimHidBus bus;
  auto keyboard = bus.Plug(T880CableConfig());
  KeyboardLink link(bus, SystemSleeper::Instance());
  link.AddCatalogEntry(0x1209, 0x0880, u"Brindle T880-RGB", 201, 0, u"VID_1209&PID_0880&MI_02");
  if (!link.Rescan().present) {
    std::fprintf(stderr, "the simulated keyboard was not found\n");
    return 1;
  }
  KeyboardProtocol protocol(link, SystemSleeper::Instance());

  // A full keyboard of colours on LEDs 0..103.
  KeyIndexMap map;
  std::vector<KeyColour> keys;
  for (int led = 0; led < 104; ++led) {
    map[led + 4] = led;
    keys.push_back({led + 4, static_cast<uint32_t>(0x00010203 * led)});
  }

  constexpr int kFrames = 300;
  protocol.StreamKeyColours(keys, map);  // the start of stream goes once, outside the timing
  const auto before_frames = keyboard->State().stream_frames;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kFrames; ++i) protocol.StreamKeyColours(keys, map);
  const double seconds = Milliseconds(Clock::now() - start) / 1000.0;
  if (keyboard->State().stream_frames - before_frames != kFrames) {
    std::fprintf(stderr, "frames were lost\n");
    return 1;
  }

  constexpr int kCommands = 40;
  LightRecord light;
  light.mode = 2;
  light.brightness = 5;
  light.speed = 3;
  std::vector<double> latencies;
  for (int i = 0; i < kCommands; ++i) {
    keyboard->ClearReports();
    light.speed = 1 + i % 5;
    const Clock::time_point called = Clock::now();
    protocol.ApplyLighting(201, 0, &light, 0);
    const auto reports = keyboard->AcceptedReports();
    if (reports.size() != 1) {
      std::fprintf(stderr, "the lighting report did not arrive\n");
      return 1;
    }
    latencies.push_back(Milliseconds(reports[0].received - called));
  }
  std::sort(latencies.begin(), latencies.end());

  std::printf("stream: %.0f fps\n", kFrames / seconds);
  std::printf("light command: %.2f ms\n", latencies[latencies.size() / 2]);
  std::printf("  (light command min %.2f ms, max %.2f ms over %d runs; %d frames in %.2f s)\n", latencies.front(),
              latencies.back(), kCommands, kFrames, seconds);
  return 0;
}
