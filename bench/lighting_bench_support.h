// What bench/music and bench/screen share: the simulated keyboard on its
// cable with the protocol's real waits, a T880-sized key grid, a worker that
// streams a frame every 16 ms as the main window's worker does, and figures.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "app/music_lighting.h"
#include "device/keyboard_link.h"
#include "device/keyboard_protocol.h"
#include "device/sleeper.h"
#include "files/layout_model.h"
#include "platform/current_thread.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_presets.h"

namespace OrvaneBench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double at = p * static_cast<double>(values.size() - 1);
  const size_t below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

inline int ArgOr(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

// 104 keys on a grid of 6 rows and 23 columns, each on its own LED.
inline Orvane::LayoutModel T880SizedLayout() {
  constexpr int kKeys = 104;
  Orvane::LayoutModel layout;
  layout.row_count = 6;
  layout.col_count = 23;
  for (int led = 0; led < kKeys; ++led) {
    layout.key_grid[led / 23][led % 23] = static_cast<uint8_t>(4 + led);
    layout.light_index_map[4 + led] = led;
  }
  return layout;
}

// The T880 on its cable, reached through the keyboard link and protocol
// with the protocol's real waits.
struct SimulatedKeyboard {
  SimulatedKeyboard() {
    keyboard = bus.Plug(Orvane::T880CableConfig());
    link.AddCatalogEntry(0x1209, 0x0880, u"Brindle T880-RGB", 201, 0, u"VID_1209&PID_0880&MI_02");
    present = link.Rescan().present;
  }
  Orvane::SimHidBus bus;
  std::shared_ptr<Orvane::SimKeyboard> keyboard;
  Orvane::SystemSleeper sleeper;
  Orvane::KeyboardLink link{bus, sleeper};
  Orvane::KeyboardProtocol protocol{link, sleeper};
  bool present = false;
};

// A thread named "bench-worker" that streams a frame every 16 ms.
class StreamingWorker {
 public:
  static constexpr const char* kName = "bench-worker";
  explicit StreamingWorker(Orvane::MusicLighting& lighting)
      : thread_([this, &lighting] {
          Orvane::SetThreadName(kName);
          auto next = Clock::now();
          while (running_) {
            lighting.StreamFrame();
            next += std::chrono::milliseconds(16);
            std::this_thread::sleep_until(next);
          }
        }) {}
  ~StreamingWorker() {
    running_ = false;
    thread_.join();
  }

 private:
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace OrvaneBench
