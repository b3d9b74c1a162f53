// bench_sdk: one client of the SDK server sends 1,000 LED updates, first as
// fast as it can, then one every 4 ms (250 a second, four seconds long); the
// whole main window runs in this process on the headless window system with
// the simulated T880 on its cable. Prints how many of them reached the
// keyboard as frames, and at what rate (goal: the keyboard's 62 a second, the
// excess coalesced), and the processor time of the process meanwhile less the
// client's own (goal: at most 2 % of one core; the figure includes the
// simulated keyboard, so it is an upper bound). In the paced run the bench's
// window thread looks at the client's progress only every 50 ms, so that its
// polling does not count as the program's work.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/pages/page_host.h"
#include "app/sdk_server.h"
#include "app/settings.h"
#include "bench/headless_window.h"
#include "files/language_texts.h"
#include "lighting/sdk_test_client.h"
#include "platform/tcp_server.h"
#include "sim/sim_keyboard.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace C = OrvaneTest::SdkClient;
namespace Headless = Velum::Headless;

constexpr int kUpdates = 1000;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Connect(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Frames the keyboard took: streamed frames, or whole custom colour transfers
// on a model without a stream.
int Frames(const Orvane::SimKeyboard& keyboard) {
  const auto state = keyboard.State();
  return state.stream_frames + state.custom_transfers;
}

}  // namespace

int main() {
  BenchWindow::ScratchUserFolders folders("orvane-sdk-bench");
  if (folders.root.empty() || !Velum::InitWindowSystem("headless")) {
    std::fprintf(stderr, "bench_sdk: no scratch folder or no headless window system\n");
    return 1;
  }
  const std::u16string folder = BenchWindow::UseProgramFolder();
  // A port nobody listens on now.
  Orvane::TcpServer probe([] { return nullptr; });
  if (!probe.Start({})) return 1;
  const uint16_t port = probe.Port();
  probe.Stop();
  Orvane::ReadSetting(u"sdk_server");
  Orvane::WriteSetting(u"sdk_server", u"1");
  Orvane::WriteSetting(u"sdk_port", Velum::Utf8ToUtf16(std::to_string(port)));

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
                       Velum::CRect(0, 0, 1280, 720)) == nullptr ||
        window->Sdk() == nullptr) {
      std::fprintf(stderr, "bench_sdk: the main window or its SDK server did not start\n");
      return 1;
    }
    window->ShowWindow(Velum::SW_SHOW);
    window->SelectPage(Orvane::Page::kLight);
    auto settled = [&] { return window->Commands().Empty() && window->IsResting(); };
    if (!BenchWindow::Pump([&] { return window->KeyboardConnected() && settled(); }, 10000)) {
      std::fprintf(stderr, "bench_sdk: the simulated keyboard was not found\n");
      return 1;
    }
    const Orvane::SimKeyboard& keyboard = *parts.SimulatedKeyboard();
    const int leds = 104;  // the T880's keys; an update that differs in size applies what fits

    // `gap_us` between two updates: 0 sends them as fast as the socket takes them.
    auto run = [&](const char* what, int gap_us) {
      std::atomic<bool> sent{false};
      std::atomic<bool> failed{false};
      std::atomic<double> client_cpu{0};
      Clock::time_point burst_end;
      const int frames_before = Frames(keyboard);
      const double cpu_before = CpuSeconds();
      const Clock::time_point start = Clock::now();
      std::thread client([&] {
        const double cpu_at_start = ThreadCpuSeconds();
        const int fd = Connect(port);
        if (fd < 0 || !SendAll(fd, C::Packet(0, 40, C::U32Data(3)))) {
          failed = true;
          sent = true;
          return;
        }
        for (int i = 0; i < kUpdates && !failed; ++i) {
          std::vector<uint32_t> colours(leds, (i % 2) != 0 ? 0x0000FFu : 0xFF0000u);
          if (!SendAll(fd, C::UpdateLeds(colours))) failed = true;
          if (gap_us > 0) std::this_thread::sleep_until(start + std::chrono::microseconds(gap_us) * (i + 1));
        }
        burst_end = Clock::now();
        client_cpu = ThreadCpuSeconds() - cpu_at_start;
        sent = true;
        // Held open until the server has read the last update.
        char answer[64];
        timeval limit{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        shutdown(fd, SHUT_WR);
        while (recv(fd, answer, sizeof answer, 0) > 0) {
        }
        close(fd);
      });
      // A burst is over in milliseconds; a paced run is watched less often.
      const int poll_ms = gap_us > 0 ? 50 : 2;
      BenchWindow::Pump([&] { return sent.load(); }, 60000, poll_ms);
      // The keyboard gets the last frame once the worker's next steps have passed.
      int frames = Frames(keyboard);
      Clock::time_point last_change = Clock::now();
      BenchWindow::Pump([&] {
        const int now = Frames(keyboard);
        if (now != frames) {
          frames = now;
          last_change = Clock::now();
        }
        return Clock::now() - last_change > std::chrono::milliseconds(300);
      }, 10000, poll_ms);
      const double cpu = CpuSeconds() - cpu_before - client_cpu;
      const double seconds = std::chrono::duration<double>(std::max(last_change, burst_end) - start).count();
      client.join();
      if (failed) {
        std::fprintf(stderr, "bench_sdk: the client could not send its updates\n");
        status = 1;
        return;
      }
      const int taken = frames - frames_before;
      const double sending = std::chrono::duration<double>(burst_end - start).count();
      std::printf("%s: %d LED updates sent in %.3f s; %d frames reached the keyboard in %.3f s, %.1f a second "
                  "(goal: at most 62, the rest coalesced); processor time of the program %.1f %% of one core "
                  "(goal: <= 2 %%; the simulated keyboard included)\n",
                  what, kUpdates, sending, taken, seconds, seconds > 0 ? taken / seconds : 0.0,
                  seconds > 0 ? 100.0 * cpu / seconds : 0.0);
      std::fflush(stdout);
    };
    run("as fast as it can", 0);
    run("one every 4 ms", 4000);
    window.reset();
  }
  Velum::ShutdownWindowSystem();
  return status;
}
