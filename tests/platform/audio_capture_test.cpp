// Loopback capture against a private PulseAudio daemon with null sinks: a
// tone played into the default output raises the music level at once and
// silence lets it fall, the capture follows another default output and a
// restarted server, and without a server nothing breaks and nothing spins.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lighting/music_engine.h"
#include "platform/audio_capture.h"
#include "support/pulse_daemon.h"
#include "support/thread_activity.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Default limit for every wait in these tests, both for a wanted report and for a polled status.
constexpr milliseconds kBound{5000};
// Half the tone's level, so a report at or above it counts as hearing the tone while leftover
// noise below it does not.
constexpr int kHeard = 32;  // the square tone gives 64

// Level reports as the music lighting makes them, with their times.
class LevelRecorder final : public AudioSink, private MusicEngineOutput {
 public:
  // A level with the time of the tick that produced it, so latencies are measured from the
  // engine's own clock and not from when the test woke up.
  struct Report {
    Clock::time_point at;
    int level;
  };

  // Level reports every 33 ms; the silence test counts on this rate, expecting at least 50 reports
  // in 2.5 s where about 75 would come.
  LevelRecorder() { engine_.Configure({.levels = true, .interval = milliseconds(33)}, Clock::now()); }

  // The engine gets the block outside the lock; only the counter that Blocks reads is guarded.
  void OnAudio(const float* samples, size_t frames, int channels) override {
    engine_.OnAudio(samples, frames, channels);
    std::lock_guard lock(mutex_);
    ++blocks_;
  }
  // tick_now_ is set before the engine runs because LevelReport, called from inside
  // engine_.OnTick, stamps reports with it; the engine call stays under the lock so reports_ is
  // only changed with the mutex held. The engine's next tick time goes back to the capture.
  Clock::time_point OnTick(Clock::time_point now) override {
    tick_now_ = now;
    std::lock_guard lock(mutex_);
    ++ticks_;
    return engine_.OnTick(now);
  }

  // The first report at or after `from` that satisfies `wanted`.
  template <class Wanted>
  bool WaitForReport(Clock::time_point from, Wanted wanted, Report* found = nullptr, milliseconds bound = kBound) {
    std::unique_lock lock(mutex_);
    bool ok = changed_.wait_for(lock, bound, [&] {
      for (const Report& r : reports_) {
        if (r.at >= from && wanted(r.level)) {
          if (found != nullptr) *found = r;
          return true;
        }
      }
      return false;
    });
    return ok;
  }
  std::vector<Report> ReportsSince(Clock::time_point from) {
    std::lock_guard lock(mutex_);
    std::vector<Report> since;
    for (const Report& r : reports_)
      if (r.at >= from) since.push_back(r);
    return since;
  }
  int Ticks() {
    std::lock_guard lock(mutex_);
    return ticks_;
  }
  int Blocks() {
    std::lock_guard lock(mutex_);
    return blocks_;
  }

 private:
  // The notify wakes WaitForReport to rescan.
  void LevelReport(uint8_t level) override {
    // Under the mutex: OnTick holds it.
    reports_.push_back({tick_now_, level});
    changed_.notify_all();
  }
  void CanvasDrawn(const MusicCanvas&) override {}

  MusicEngine engine_{*this};
  Clock::time_point tick_now_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Report> reports_;
  int ticks_ = 0;
  int blocks_ = 0;
};

// Polls every 10 ms and checks once more after the deadline, so a condition met during the last
// sleep is not reported as a timeout.
bool WaitUntil(const std::function<bool()>& done, milliseconds bound = kBound) {
  for (auto deadline = Clock::now() + bound; Clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(10));  // polling the capture's status, not synchronising
  }
  return done();
}

class AudioCaptureTest : public ::testing::Test {
 protected:
  // A test whose daemon fails to start stops here with the daemon's error.
  void SetUp() override { ASSERT_TRUE(daemon.Start()) << daemon.Error(); }
  // Members die in reverse order, recorder before capture, so stopping here keeps the capture from
  // reporting into a destroyed recorder, even after an assert ended the test early.
  void TearDown() override { capture->StopAndWait(); }

  // Status and source name must hold together; kCapturing alone would also accept the previous
  // output's monitor while the capture moves to a new default.
  bool Capturing(const std::string& source) {
    return WaitUntil([&] {
      return capture->GetStatus() == AudioCapture::Status::kCapturing && capture->SourceName() == source;
    });
  }

  PulseDaemon daemon;
  std::unique_ptr<AudioCapture> capture = CreatePulseAudioCapture();
  LevelRecorder recorder;
};

TEST_F(AudioCaptureTest, AToneRaisesTheLevelWithin100MsAndSilenceLetsItFall) {
  TonePlayer player("testsink");
  ASSERT_TRUE(player.Ok());
  capture->Start(recorder);
  ASSERT_TRUE(Capturing("testsink.monitor"));
  ASSERT_TRUE(WaitUntil([&] { return recorder.Blocks() > 0; })) << "the monitor delivers while something plays";
  // A zero after now shows silence before the tone, so the later rise comes from the tone.
  ASSERT_TRUE(recorder.WaitForReport(Clock::now(), [](int level) { return level == 0; }));

  const Clock::time_point onset = Clock::now();
  player.SetTone(true);
  LevelRecorder::Report heard;
  ASSERT_TRUE(recorder.WaitForReport(onset, [](int level) { return level >= kHeard; }, &heard));
  // With one report every 33 ms, 100 ms leaves about three ticks for the tone to reach the level.
  EXPECT_LE(heard.at - onset, milliseconds(100));
  EXPECT_EQ(heard.level, 64);

  const Clock::time_point quiet = Clock::now();
  player.SetTone(false);
  LevelRecorder::Report fallen;
  ASSERT_TRUE(recorder.WaitForReport(quiet, [](int level) { return level == 0; }, &fallen));
  EXPECT_LE(fallen.at - quiet, milliseconds(100));
  // Waiting for a report 150 ms past the fall makes the following check cover at least that
  // stretch instead of possibly no reports at all.
  ASSERT_TRUE(recorder.WaitForReport(fallen.at + milliseconds(150), [](int) { return true; }));
  for (const auto& r : recorder.ReportsSince(fallen.at)) EXPECT_EQ(r.level, 0) << "it stays down";
}

TEST_F(AudioCaptureTest, TheCaptureFollowsANewDefaultOutput) {
  ASSERT_TRUE(daemon.Pactl({"load-module", "module-null-sink", "sink_name=othersink"}));
  TonePlayer player("othersink");
  ASSERT_TRUE(player.Ok());
  player.SetTone(true);
  capture->Start(recorder);
  ASSERT_TRUE(Capturing("testsink.monitor"));
  const Clock::time_point before = Clock::now();
  // The tone plays into the output that is not the default; 200 ms of reports must all stay below
  // kHeard.
  ASSERT_TRUE(recorder.WaitForReport(before + milliseconds(200), [](int) { return true; }));
  for (const auto& r : recorder.ReportsSince(before)) EXPECT_LT(r.level, kHeard) << "the other output is not heard";

  ASSERT_TRUE(daemon.Pactl({"set-default-sink", "othersink"}));
  ASSERT_TRUE(Capturing("othersink.monitor"));
  EXPECT_TRUE(recorder.WaitForReport(Clock::now(), [](int level) { return level >= kHeard; }));
}

TEST_F(AudioCaptureTest, TheCaptureComesBackAfterTheSoundServerRestarts) {
  capture->Start(recorder);
  ASSERT_TRUE(Capturing("testsink.monitor"));
  daemon.Stop();
  // Losing the server sends the capture back to kConnecting rather than to kStopped.
  ASSERT_TRUE(WaitUntil([&] { return capture->GetStatus() == AudioCapture::Status::kConnecting; }));
  const int ticks = recorder.Ticks();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Ticks() > ticks + 3; })) << "reports go on without a server";
  ASSERT_TRUE(daemon.Start()) << daemon.Error();
  // Longer than kBound to leave room for the delay between reconnect attempts.
  ASSERT_TRUE(WaitUntil([&] { return capture->GetStatus() == AudioCapture::Status::kCapturing; },
                        milliseconds(12000)));
  TonePlayer player("testsink");
  ASSERT_TRUE(player.Ok());
  player.SetTone(true);
  EXPECT_TRUE(recorder.WaitForReport(Clock::now(), [](int level) { return level >= kHeard; }));
}

TEST_F(AudioCaptureTest, StoppedItHoldsNoStreamAndItsThreadSleeps) {
  capture->Start(recorder);
  ASSERT_TRUE(Capturing("testsink.monitor"));
  std::string outputs;
  ASSERT_TRUE(daemon.Pactl({"list", "short", "source-outputs"}, &outputs));
  // float32le in the stream list shows the sample format the capture asked for.
  EXPECT_NE(outputs.find("float32le"), std::string::npos) << "one record stream of floats: " << outputs;

  capture->StopAndWait();
  EXPECT_EQ(capture->GetStatus(), AudioCapture::Status::kStopped);
  // The server may list the stream a little after the stop, hence the wait for an empty list.
  ASSERT_TRUE(WaitUntil([&] {
    std::string now;
    return daemon.Pactl({"list", "short", "source-outputs"}, &now) && now.empty();
  }));
  const long switches = ThreadSwitches("orvane-audio");
  ASSERT_GE(switches, 0);
  const int ticks = recorder.Ticks();
  // Unchanged context switches and ticks over the window show the stopped thread is blocked, not
  // polling.
  std::this_thread::sleep_for(milliseconds(300));  // a window in which nothing may happen
  EXPECT_EQ(ThreadSwitches("orvane-audio"), switches);
  EXPECT_EQ(recorder.Ticks(), ticks);
}

// A server address whose listener hangs up on every client, counting them.
class HangingUpServer {
 public:
  explicit HangingUpServer(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    unlink(path.c_str());
    // The unlink lets bind succeed when a socket file is left from an earlier run; sun_path keeps
    // its last byte zero from the cleared address.
    ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
    thread_ = std::thread([this] {
      for (;;) {
        int client = accept(fd_, nullptr, nullptr);
        // accept fails once the destructor shuts the socket down, which ends the thread.
        if (client < 0) return;
        ++accepted_;
        close(client);
      }
    });
  }
  ~HangingUpServer() {
    // Shutting down before close makes the accept blocked in the thread return, so the join below
    // finishes.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  bool Ok() const { return ok_; }
  int Accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
  // Atomic: the accept thread writes it while the test reads it.
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

TEST_F(AudioCaptureTest, WithoutASoundServerItTriesNowAndThenAndReportsSilenceOnTime) {
  const std::string path = daemon.Scratch() + "/broken-server";
  HangingUpServer server(path);
  ASSERT_TRUE(server.Ok());
  // Points the capture's client library at the socket that hangs up on every connection.
  setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
  capture->Start(recorder);
  // The window starts only after the first attempt, so the attempts counted are the retries.
  ASSERT_TRUE(WaitUntil([&] { return server.Accepted() >= 1; }));
  const long cpu = ThreadCpuTicks("orvane-audio");
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(milliseconds(2500));  // a window in which it may try only a few times
  EXPECT_LE(server.Accepted(), 3) << "connecting again after 1, 2, 4 s";
  EXPECT_LE(ThreadCpuTicks("orvane-audio") - cpu, 10) << "at most 0.1 s of processor time in 2.5 s";
  const auto reports = recorder.ReportsSince(from);
  EXPECT_GE(reports.size(), 50u) << "a level every 33 ms all the same";
  for (const auto& r : reports) EXPECT_EQ(r.level, 0);
  EXPECT_EQ(capture->GetStatus(), AudioCapture::Status::kConnecting);
  capture->StopAndWait();
  unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace OrvaneTest
