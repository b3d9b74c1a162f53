// The worker's step on a keyboard link over the simulated bus, with a sink and
// commands that record what the worker asked for.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/lighting_restore_link.h"
#include "app/main_window_state.h"
#include "app/pages/light_effect.h"
#include "app/worker.h"
#include "app/worker_queue.h"
#include "device/keyboard_link.h"
#include "platform/sleep_monitor.h"
#include "tests/sim/sim_link_fixture.h"

namespace {

using namespace Orvane;
using Log = std::vector<std::string>;

// Records, in one log, what the worker does to the window and which work it runs.
class Recorder final : public WorkerSink, public WorkerCommands {
 public:
  // Serves as both sink and command set, so window changes and the work the worker runs land in
  // one log, in the order they happened.
  void EnableMainWindow(bool enable) override { Add(enable ? "enable" : "disable"); }
  void ConnectionUpdated(const RescanResult& result) override {
    Add(result.present ? "update present" : "update absent");
  }
  void CloseWaitDialog() override { Add("close wait"); }
  // A fixed model of 201 for every step.
  int32_t CurrentModel() override { return 201; }
  // Reads a public flag so a test can switch idle streaming on and off between steps.
  bool StreamWanted() override { return stream_wanted; }

  void StartVisualiser() override { Add("visualiser"); }
  void RefreshPages() override { Add("refresh"); }
  void DownloadKeymap() override { Add("keymap"); }
  void ApplyLighting() override { Add("lighting"); }
  void WriteCustomColours() override { Add("colours"); }
  void FactoryReset() override { Add("reset"); }
  void CheckSoftware() override { Add("software check"); }
  void CheckFirmware() override { Add("firmware check"); }
  void DownloadSoftware() override { Add("software download"); }
  void DownloadFirmware() override { Add("firmware download"); }
  void StreamFrame() override { Add("frame"); }
  void PlayMacro(int macro_id) override { Add("macro " + std::to_string(macro_id)); }

  // Swaps the log out under the lock and leaves it empty, so each assertion sees only the entries
  // added since the previous Take.
  Log Take() {
    std::lock_guard lock(mutex_);
    Log taken;
    taken.swap(log_);
    return taken;
  }

  bool stream_wanted = false;

 private:
  // Uses the same mutex as Take, so an append and a take never overlap.
  void Add(std::string entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
  }
  std::mutex mutex_;
  Log log_;
};

// `worker` is declared last because members are built in declaration order, so the link, queues,
// recorder and sleeper it takes already exist.
class WorkerTest : public testing::Test {
 protected:
  void SetUp() override { sim.AddT880Catalogue(); }

  // Runs steps until the command queue is empty.
  void Drain() {
    // The 50-step bound makes a command that keeps re-queuing itself fail the assertion instead of
    // hanging the test.
    for (int i = 0; i < 50 && !commands.Empty(); ++i) worker.Step();
    ASSERT_TRUE(commands.Empty());
  }
  // Leaves a connected keyboard with an empty queue, an empty log and no recorded waits, so each
  // test counts only what it queues itself.
  void ConnectCable() {
    keyboard = sim.PlugCable();
    commands.Push(WorkerCommand::kFirstScan);
    worker.Step();
    ASSERT_TRUE(worker.KeyboardConnected());
    commands.Clear();  // the follow-ups; tests below queue their own
    recorder.Take();
    sim.sleeper.Clear();
  }

  OrvaneTest::SimLink sim;
  std::shared_ptr<SimKeyboard> keyboard;
  WorkerQueue commands;
  WorkerQueue macros;
  Recorder recorder;
  Worker worker{sim.link, commands, macros, recorder, recorder, sim.sleeper};
};

TEST_F(WorkerTest, FirstScanWithTheCableFindsTheKeyboardAndQueuesTheFirmwareCheckAndTheRefresh) {
  keyboard = sim.PlugCable();
  commands.Push(WorkerCommand::kFirstScan);
  worker.Step();
  EXPECT_EQ(recorder.Take(), (Log{"update present", "visualiser"}));  // the window is not disabled for a scan
  EXPECT_TRUE(worker.KeyboardPresent());
  EXPECT_TRUE(worker.KeyboardConnected());
  EXPECT_EQ(worker.ConnectionMode(), 0);
  // 13 is the firmware check and 5 the page refresh, as the log after Drain shows; each runs
  // inside its own disable and enable.
  EXPECT_EQ(commands.Snapshot(), (std::vector<int>{13, 5}));

  Drain();
  EXPECT_EQ(recorder.Take(), (Log{"disable", "firmware check", "enable", "disable", "refresh", "enable"}));
}

TEST_F(WorkerTest, ScansWithoutAKeyboardQueueNothingAndUnpluggingEndsTheConnection) {
  commands.Push(WorkerCommand::kFirstScan);
  worker.Step();
  EXPECT_EQ(recorder.Take(), (Log{"update absent", "visualiser"}));
  EXPECT_FALSE(worker.KeyboardPresent());
  EXPECT_TRUE(commands.Empty());

  ConnectCable();
  sim.bus.Unplug(keyboard);
  commands.Push(WorkerCommand::kRescanRemoval);
  worker.Step();
  // A removal rescan that finds nothing sets mode -1 and queues no follow-ups.
  EXPECT_EQ(recorder.Take(), Log{"update absent"});
  EXPECT_FALSE(worker.KeyboardPresent());
  EXPECT_FALSE(worker.KeyboardConnected());
  EXPECT_EQ(worker.ConnectionMode(), -1);
  EXPECT_TRUE(commands.Empty());

  sim.bus.Replug(keyboard);
  commands.Push(WorkerCommand::kRescanArrival);
  worker.Step();
  EXPECT_EQ(recorder.Take(), Log{"update present"});
  EXPECT_EQ(commands.Snapshot(), (std::vector<int>{13, 5}));
}

// Of the nine commands, only 6, 7, 8 and 10 close a wait dialog (the long ones in the next test's
// table), so four closes appear. None waits on the sleeper, and none is replayed once the keyboard
// comes.
TEST_F(WorkerTest, CommandsQueuedWithoutAKeyboardAreDroppedNotDeferred) {
  for (int command : {5, 6, 7, 8, 10, 13, 14, 15, 4}) commands.Push(command);
  Drain();
  // Nothing ran; the wait dialogs of the dropped long commands are closed.
  EXPECT_EQ(recorder.Take(), (Log{"close wait", "close wait", "close wait", "close wait"}));
  EXPECT_TRUE(sim.sleeper.Waits().empty());

  keyboard = sim.PlugCable();
  commands.Push(WorkerCommand::kRescanArrival);
  Drain();
  // Only the connection's own follow-ups run after the keyboard came.
  EXPECT_EQ(recorder.Take(),
            (Log{"update present", "disable", "firmware check", "enable", "disable", "refresh", "enable"}));
}

// The software check logs no disable or enable, whether or not a keyboard is there.
TEST_F(WorkerTest, TheSoftwareCheckRunsWithoutAKeyboardAndWithTheWindowEnabled) {
  commands.Push(WorkerCommand::kSoftwareCheck);
  worker.Step();
  EXPECT_EQ(recorder.Take(), Log{"software check"});
  ConnectCable();
  commands.Push(WorkerCommand::kSoftwareCheck);
  worker.Step();
  EXPECT_EQ(recorder.Take(), Log{"software check"});
}

// Every keyboard command runs between disable and enable. The long ones close their wait dialog
// after the work and record one sleeper wait of 100. Command 4 logs nothing. The sleeper is
// cleared per case, so the waits belong to that case.
TEST_F(WorkerTest, KeyboardCommandsRunWithTheWindowDisabledAndLongOnesCloseTheirWaitDialog) {
  ConnectCable();
  struct Case {
    int command;
    Log log;
    std::vector<int> waits;
  };
  const Case cases[] = {
      {5, {"disable", "refresh", "enable"}, {}},
      {6, {"disable", "keymap", "close wait", "enable"}, {100}},
      {7, {"disable", "lighting", "close wait", "enable"}, {100}},
      {8, {"disable", "colours", "close wait", "enable"}, {100}},
      {10, {"disable", "reset", "close wait", "enable"}, {100}},
      {13, {"disable", "firmware check", "enable"}, {}},
      {14, {"disable", "software download", "enable"}, {}},
      {15, {"disable", "firmware download", "enable"}, {}},
      {4, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    commands.Push(c.command);
    worker.Step();
    EXPECT_EQ(recorder.Take(), c.log);
    EXPECT_EQ(sim.sleeper.Waits(), c.waits);
    sim.sleeper.Clear();
  }
}

// With no keyboard, HasWork is false and a step plays nothing, leaving all three macros queued.
// Once connected, each step plays at most one macro, in push order, after any command it runs.
TEST_F(WorkerTest, OneMacroIsPlayedPerStepAndOnlyWhileAKeyboardIsPresent) {
  macros.Push(3);
  macros.Push(4);
  macros.Push(5);
  EXPECT_FALSE(worker.HasWork());
  worker.Step();
  EXPECT_TRUE(recorder.Take().empty());
  EXPECT_EQ(macros.Size(), 3u);

  // The scan that finds the keyboard goes on to play one.
  keyboard = sim.PlugCable();
  commands.Push(WorkerCommand::kRescanArrival);
  worker.Step();
  EXPECT_EQ(recorder.Take(), (Log{"update present", "macro 3"}));
  // Drops the arrival's follow-ups so the next step has only the macro to run.
  commands.Clear();
  EXPECT_TRUE(worker.HasWork());
  worker.Step();
  EXPECT_EQ(recorder.Take(), Log{"macro 4"});
  // A step that carries out a command plays one too.
  commands.Push(WorkerCommand::kRefreshPages);
  worker.Step();
  EXPECT_EQ(recorder.Take(), (Log{"disable", "refresh", "enable", "macro 5"}));
  EXPECT_FALSE(worker.HasWork());
}

// An idle step streams one frame only with a keyboard connected, no command taken and StreamWanted
// true. HasWork follows the flag, turning false once it is cleared.
TEST_F(WorkerTest, TheIdleStepStreamsAFrameWhenTheWindowWantsOne) {
  recorder.stream_wanted = true;
  EXPECT_FALSE(worker.HasWork());  // no keyboard
  worker.Step();
  EXPECT_TRUE(recorder.Take().empty());

  ConnectCable();
  EXPECT_TRUE(worker.HasWork());
  worker.Step();
  worker.Step();
  EXPECT_EQ(recorder.Take(), (Log{"frame", "frame"}));
  // Not while a command is taken.
  commands.Push(WorkerCommand::kRefreshPages);
  worker.Step();
  EXPECT_EQ(recorder.Take(), (Log{"disable", "refresh", "enable"}));

  recorder.stream_wanted = false;
  EXPECT_FALSE(worker.HasWork());
}

// ---------------------------------------------------------------------------
// The lighting sent again, wired to the worker's rescans and a sleep monitor
// ---------------------------------------------------------------------------

// A sleep monitor the test announces through.
class FakeSleepMonitor final : public SleepMonitor {
 public:
  // Keeps the sink. Stop drops it, so a later Announce reaches nothing.
  bool Start(Sink sink) override {
    sink_ = std::move(sink);
    return true;
  }
  void Stop() override { sink_ = nullptr; }
  void Announce(bool sleeping) {
    if (sink_) sink_(sleeping);
  }

 private:
  Sink sink_;
};

// Every worker rescan reports its command and result to the restore. The observer and Start come
// before ConnectCable, so the first scan is seen, and by the decision tests it queues nothing.
// `restore` can use `commands` because base members are built before derived ones.
class LightingRestoreTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    worker.SetRescanObserver([this](WorkerCommand command, bool connected) { restore.AfterRescan(command, connected); });
    restore.Start();
    ConnectCable();
  }

  FakeSleepMonitor monitor;
  MainWindowState state;
  LightingRestoreLink restore{&monitor, commands, state};
};

// What each arrival that finds the keyboard runs: the firmware check, then the refresh, each
// between disable and enable. The long lighting and colour commands also close their wait dialog.
const Log kFollowUps = {"disable", "firmware check", "enable", "disable", "refresh", "enable"};
const Log kLighting = {"disable", "lighting", "close wait", "enable"};
const Log kColours = {"disable", "colours", "close wait", "enable"};

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Both replugs happen before the drain, so all four rescans find the keyboard present. Each queues
// the follow-ups, and the lighting is sent once, after the last rescan.
TEST_F(LightingRestoreTest, ABurstOfReplugsSendsTheLightingOnceAfterItsLastRescan) {
  for (int i = 0; i < 2; ++i) {
    sim.bus.Unplug(keyboard);
    commands.Push(WorkerCommand::kRescanRemoval);
    sim.bus.Replug(keyboard);
    commands.Push(WorkerCommand::kRescanArrival);
  }
  Drain();
  Log present(4, "update present");
  EXPECT_EQ(recorder.Take(), Join({present, kFollowUps, kFollowUps, kFollowUps, kFollowUps, kLighting}));

  // Unplugged for good: nothing to send until it comes back.
  sim.bus.Unplug(keyboard);
  commands.Push(WorkerCommand::kRescanRemoval);
  Drain();
  EXPECT_EQ(recorder.Take(), Log{"update absent"});
  sim.bus.Replug(keyboard);
  commands.Push(WorkerCommand::kRescanArrival);
  Drain();
  EXPECT_EQ(recorder.Take(), Join({{"update present"}, kFollowUps, kLighting}));
}

// Flags with kPerKey send the effect and then the per-key colours. The sleep queues nothing, and
// the repeated wake queues a single rescan (2). After Stop, announcements queue nothing.
TEST_F(LightingRestoreTest, AWakeUpRescansThenSendsTheEffectAndThePerKeyColours) {
  state.lighting_flags = EffectFlag::kPerKey | 0x31;
  monitor.Announce(true);
  EXPECT_TRUE(commands.Empty()) << "nothing before the sleep";
  monitor.Announce(false);
  monitor.Announce(false);  // the same wake-up, announced again
  EXPECT_EQ(commands.Snapshot(), std::vector<int>{2});
  Drain();
  EXPECT_EQ(recorder.Take(), Join({{"update present"}, kFollowUps, kLighting, kColours}));

  restore.Stop();
  monitor.Announce(true);
  monitor.Announce(false);
  EXPECT_TRUE(commands.Empty()) << "no longer listening";
}

// The listener gets each pushed value after the queue's lock is released, so it can query the
// queue. The queue is first in, first out, and TakeFirst returns nullopt once it is empty.
TEST(WorkerQueueTest, KeepsOrderAndTellsItsListenerAfterEveryPush) {
  WorkerQueue queue;
  std::vector<int> heard;
  queue.SetListener([&](int value) {
    heard.push_back(value);
    EXPECT_FALSE(queue.Empty());  // told after the lock is released
  });
  queue.Push(12);
  queue.Push(1);
  EXPECT_EQ(heard, (std::vector<int>{12, 1}));
  EXPECT_EQ(queue.TakeFirst(), 12);
  EXPECT_EQ(queue.TakeFirst(), 1);
  EXPECT_EQ(queue.TakeFirst(), std::nullopt);
}

}  // namespace
