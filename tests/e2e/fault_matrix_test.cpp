// The whole main window against the simulator while things go wrong: the
// keyboard pulled out in the middle of a command (updates included, against a
// local server), a colour stream or a macro, reports the keyboard refuses,
// reads it leaves unanswered. After each fault
// no key stays held on the virtual device, the window answers, the user saw
// what the program shows for it, and the next command reaches the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/c_ui_message_box.h"
#include "app/folders.h"
#include "app/main_window_state.h"
#include "app/pages/home_page.h"
#include "app/update_window_host.h"
#include "app/wait_dlg.h"
#include "app/worker_command.h"
#include "device/keymap_download.h"
#include "files/language_texts.h"
#include "main_window_fixture.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_keyboard.h"
#include "store/key_assignment_store.h"
#include "store/light_store.h"
#include "store/macro_store.h"
#include "store/store_records.h"
#include "tests/update/local_http_server.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kBound = std::chrono::milliseconds(kBoundMs);
constexpr int32_t kFamilyAModel = 150;  // tests/e2e/data/K150.xml
constexpr int32_t kScreenMode = 14;     // the effect that follows the screen, added to the K150 below
constexpr int kKeyA = 4;

std::u16string Text(int id) { return GetText(kDialogSection, id); }

// A screen whose section is one lit grey: the screen lighting has a frame to stream.
class GreyScreen final : public ScreenCapture {
 public:
  bool Open() override { return true; }
  const uint32_t* Capture() override {
    ++captures;
    return section.data();
  }
  std::atomic<int> captures{0};
  void Close() override {}
  std::vector<uint32_t> section = std::vector<uint32_t>(kSectionPixels, 0xFF808080);
};

class SilentAudio final : public AudioCapture {
 public:
  void Start(AudioSink&) override {}
  void Stop() override {}
  void StopAndWait() override {}
  Status GetStatus() const override { return Status::kStopped; }
  std::string SourceName() const override { return {}; }
};

class FaultMatrix : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    audio = &silent_audio;
    screen = &grey_screen;
  }

  SimKeyboard& Keyboard() { return *parts->SimulatedKeyboard(); }
  SimVirtualDevice& VirtualDevice() { return parts->SimDriver()->VirtualDevice(); }
  Velum::HWND Hwnd() { return window->GetSafeHwnd(); }

  // The keyboard goes as the `count`-th transfer from now reaches it.
  void UnplugAtTransfer(int count) { parts->SimBus()->UnplugAtTransfer(parts->SimulatedKeyboard(), count); }

  // Queues the command as the pages do: those with a wait dialog show it
  // until the worker (or the rescan) closes it. The modal result.
  unsigned RunWithWaitDialog(WorkerCommand command) {
    window->QueueCommand(command);
    return ShowWaitDialog(Hwnd());
  }

  // The removal was seen: the home page alone, with the status text that
  // tells the keyboard is not there.
  void ExpectToldKeyboardGone() {
    ASSERT_TRUE(PumpUntil([&] { return !window->KeyboardPresent(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TitleOf(HomePage::kStatusTextId), Text(61));
    EXPECT_EQ(window->CurrentPage(), Page::kHome);
    EXPECT_EQ(Velum::FindWindow(u"VelumClient", u"WaitDlg"), nullptr);
  }

  // What must hold after every fault.
  void ExpectNothingHeldAndWindowAnswers() {
    EXPECT_TRUE(VirtualDevice().NothingHeld());
    EXPECT_TRUE(window->IsWindowEnabled());
    // A message from another thread, answered by the window's own loop.
    std::atomic<Velum::LRESULT> length{-1};
    std::thread asker([&] { length = Velum::SendMessage(Hwnd(), Velum::WM_GETTEXTLENGTH, 0, 0); });
    const bool answered = PumpUntil([&] { return length.load() >= 0; });
    asker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(length.load(), static_cast<Velum::LRESULT>(Velum::Manager::GetDeviceName().size()));
  }

  // Plugs the keyboard back and sends the lighting: it reaches the keyboard.
  void ExpectNextCommandWorksAfterReplug() {
    parts->SimBus()->Replug(parts->SimulatedKeyboard());
    ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TitleOf(HomePage::kStatusTextId), Text(60));
    ExpectNextCommandWorks();
  }

  void ExpectNextCommandWorks() {
    Keyboard().ClearReports();
    EXPECT_EQ(RunWithWaitDialog(WorkerCommand::kApplyLighting), 1u) << "the worker closed the wait dialog";
    EXPECT_FALSE(Keyboard().AcceptedReports().empty());
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(window->IsWindowEnabled());
  }

  // A copy of the program folder whose catalogue holds the family A test
  // keyboard, with an effect that follows the screen.
  void AddFamilyAModel() {
    const fs::path folder = CopyProgramFolder();
    fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "tests/e2e/data/K150.xml", folder / "layouts/K150.xml");
    ASSERT_TRUE(InsertBefore(folder / "layouts/K150.xml", "  </light>",
                             "    <info name=\"414\" mode=\"14\" attribute=\"1024\"/>\n"));
    ASSERT_TRUE(AddFamilyAToCatalogue(folder));
  }

  // A key assignment on A in the current profile, so that a key map
  // download has slots to write.
  void AssignKeyA() {
    KeyAssignmentRecord row;
    row.profile = window->State().current_profile;
    row.key_code = kKeyA;
    row.macro_type = 1;
    row.macro_value = 5;
    ASSERT_GT(SaveKeyAssignment(row), 0);
  }

  // A macro that holds A for `hold_ms`, then lets it go.
  int32_t StoreMacroHoldingA(int hold_ms) {
    int64_t id = AddMacro(u"Hold A");
    EXPECT_GT(id, 0);
    MacroEventRecord down;
    down.macro_id = static_cast<int32_t>(id);
    down.type = 2;
    down.record_index = 1;
    down.value = 'A';
    down.delay_time = hold_ms;
    MacroEventRecord up = down;
    up.type = 3;
    up.record_index = 2;
    up.delay_time = 5;
    EXPECT_EQ(AddMacroEvents({down, up}), 2);
    return static_cast<int32_t>(id);
  }

  SilentAudio silent_audio;
  GreyScreen grey_screen;
};

// ---------------------------------------------------------------------------
// The keyboard pulled out in the middle of a command
// ---------------------------------------------------------------------------

struct CommandCase {
  const char* name;
  WorkerCommand command;
  int pull_at;  // the transfer (report sent or feature read) the keyboard goes at
};

class UnplugDuringCommand : public FaultMatrix, public testing::WithParamInterface<CommandCase> {};

TEST_P(UnplugDuringCommand, TheCommandEndsTheUserSeesTheKeyboardGoneAndTheNextCommandWorks) {
  Open();
  AssignKeyA();
  Keyboard().ClearReports();

  UnplugAtTransfer(GetParam().pull_at);
  const unsigned closed_by = RunWithWaitDialog(GetParam().command);
  EXPECT_NE(closed_by, 2u) << "the wait dialog waited for its own time-out";
  EXPECT_FALSE(Keyboard().IsPlugged());
  const std::vector<SimReport> sent = Keyboard().Reports();
  ASSERT_FALSE(sent.empty());
  if (GetParam().pull_at > 1) {
    EXPECT_TRUE(sent.front().accepted) << "the command was under way";
  }
  EXPECT_FALSE(sent.back().accepted) << "what came after the pull was refused";

  ExpectToldKeyboardGone();
  ExpectNothingHeldAndWindowAnswers();
  ExpectNextCommandWorksAfterReplug();
}

INSTANTIATE_TEST_SUITE_P(Commands, UnplugDuringCommand,
                         testing::Values(CommandCase{"KeymapDownload", WorkerCommand::kKeymapDownload, 3},
                                         CommandCase{"ApplyLighting", WorkerCommand::kApplyLighting, 1},
                                         CommandCase{"CustomColours", WorkerCommand::kCustomColours, 2},
                                         CommandCase{"FactoryReset", WorkerCommand::kFactoryReset, 1}),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(FaultMatrix, UnpluggingAsThePagesAreRefreshedEndsTheRefreshAndTellsTheKeyboardIsGone) {
  Open();
  ASSERT_TRUE(Settle());
  window->QueueCommand(WorkerCommand::kRefreshPages);
  parts->SimBus()->Unplug(parts->SimulatedKeyboard());
  ExpectToldKeyboardGone();
  ExpectNothingHeldAndWindowAnswers();
  ExpectNextCommandWorksAfterReplug();
}

// The updates against a local server: the software and firmware addresses
// of a copied program folder point at it, with versions older than the
// program's and the keyboard's, so that nothing starts by itself.
class UnplugDuringUpdate : public FaultMatrix {
 protected:
  void SetUp() override {
    FaultMatrix::SetUp();
    ASSERT_TRUE(server.Running());
    const fs::path folder = CopyProgramFolder();
    ASSERT_TRUE(ReplaceFirst(folder / "config.xml", "https://update.orvane.example/software/",
                             server.Origin() + "/software/"));
    ASSERT_TRUE(ReplaceFirst(folder / "layouts/T880.xml", "https://update.orvane.example/firmware/t880/",
                             server.Origin() + "/firmware/"));
    server.Route("/software/version", LocalHttpServer::Text("0.9.0"));
    server.Route("/firmware/version", LocalHttpServer::Text("1"));
  }

  LocalHttpServer server;
};

TEST_F(UnplugDuringUpdate, AFirmwareCheckWhoseVersionReadMeetsTheUnplugEndsQuietly) {
  Open();
  ASSERT_TRUE(Settle());
  UnplugAtTransfer(1);
  const size_t asked = server.Requests().size();
  window->QueueCommand(WorkerCommand::kFirmwareCheck);
  ExpectToldKeyboardGone();
  EXPECT_GT(server.Requests().size(), asked) << "the check asked the server first";
  EXPECT_FALSE(Keyboard().IsPlugged()) << "the version read met the unplug";
  ExpectNothingHeldAndWindowAnswers();
  EXPECT_TRUE(EndCodes().empty());
  ExpectNextCommandWorksAfterReplug();
}

struct DownloadCase {
  const char* name;
  WorkerCommand command;
  const char* archive;  // the request the download makes
};

class UnplugDuringDownload : public UnplugDuringUpdate, public testing::WithParamInterface<DownloadCase> {};

// The keyboard goes while the archive is on its way; it arrives damaged. The
// download ends as it would have, nothing is run, and the user sees the
// keyboard gone.
TEST_P(UnplugDuringDownload, TheDownloadEndsNothingRunsAndTheKeyboardIsToldGone) {
  server.Route(GetParam().archive, LocalHttpServer::Held("not an archive"));
  Open();
  ASSERT_TRUE(Settle());
  // The worker asks without the window; the window is not pumped meanwhile,
  // or the download's wait dialog would hold this thread until it ends.
  const size_t asked = server.Requests().size();
  window->QueueCommand(GetParam().command);
  ASSERT_TRUE(server.WaitForRequests(asked + 1, kBound));
  EXPECT_EQ(server.Targets().back(), GetParam().archive);
  parts->SimBus()->Unplug(parts->SimulatedKeyboard());
  // The message about the damaged archive comes before or after the rescan
  // that tells the keyboard is gone; one that comes before is cancelled by it.
  std::u16string said;
  ModalScript answer(AnswerMessageBox(CUIMessageBox::kConfirmId, said));
  server.Release();
  ExpectToldKeyboardGone();
  if (!said.empty()) {
    EXPECT_EQ(said, GetText(kDialogSection, UpdateWindowHost::kDamagedText));
  }
  // The damaged archive stays in the download folder; nothing was run.
  const std::string archive = GetParam().archive;
  EXPECT_TRUE(fs::exists(fs::path(Velum::NativePath(GetDataFolder())) / "temp" / archive.substr(archive.rfind('/') + 1)));
  ExpectNothingHeldAndWindowAnswers();
  EXPECT_TRUE(shell.Ran().empty());
  EXPECT_TRUE(EndCodes().empty());
  ExpectNextCommandWorksAfterReplug();
}

INSTANTIATE_TEST_SUITE_P(
    Updates, UnplugDuringDownload,
    testing::Values(DownloadCase{"Software", WorkerCommand::kSoftwareDownload, "/software///Keyboard-Software-0.9.0.zip"},
                    DownloadCase{"Firmware", WorkerCommand::kFirmwareDownload, "/firmware///FirmwareUpdateTool-1.zip"}),
    [](const testing::TestParamInfo<DownloadCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The keyboard pulled out during a colour stream and during a macro
// ---------------------------------------------------------------------------

TEST_F(FaultMatrix, UnpluggingDuringAColourStreamStopsItAndPluggingBackResumesIt) {
  AddFamilyAModel();
  Build();
  Open();
  ASSERT_TRUE(window->LoadLayout(kFamilyAModel));
  LightRecord effect;
  if (!GetLight(1, kScreenMode, effect)) {
    effect.profile = 1;
    effect.mode = kScreenMode;
    effect.brightness = 4;
    ASSERT_GT(AddLight(effect), 0);
  }
  ASSERT_TRUE(SelectLightMode(1, kScreenMode));
  window->SelectPage(Page::kLight);
  window->SetCurrentLightingMode(kScreenMode);
  Keyboard().ClearReports();
  ASSERT_TRUE(Keyboard().WaitForAcceptedReports(4, kBound)) << "the screen's colours stream";

  UnplugAtTransfer(3);
  ExpectToldKeyboardGone();
  ExpectNothingHeldAndWindowAnswers();
  const size_t after_removal = Keyboard().Reports().size();
  EXPECT_TRUE(Settle());
  EXPECT_EQ(Keyboard().Reports().size(), after_removal) << "nothing streams to a keyboard that is not there";

  parts->SimBus()->Replug(parts->SimulatedKeyboard());
  ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected(); }));
  // The reconnection shows the custom key page: the stream waits for the light page.
  window->SelectPage(Page::kLight);
  Keyboard().ClearReports();
  EXPECT_TRUE(PumpUntil([&] { return Keyboard().AcceptedReports().size() >= 4; })) << "the stream resumes";
  window->SelectPage(Page::kCustomKey);
  ASSERT_TRUE(Settle());
  ExpectNextCommandWorks();
}

TEST_F(FaultMatrix, UnpluggingDuringAMacroLeavesNoKeyHeld) {
  Open();
  const int32_t macro = StoreMacroHoldingA(300);
  // The keyboard goes as the macro's first report reaches the virtual device
  // (the removal is only posted to the window, which the device's lock allows).
  std::atomic<bool> pressed{false};
  VirtualDevice().SetWriteObserver([&](std::span<const uint8_t>) {
    if (!pressed.exchange(true)) parts->SimBus()->Unplug(parts->SimulatedKeyboard());
  });
  VirtualDevice().ClearReports();
  window->QueueMacro(macro);
  ExpectToldKeyboardGone();
  ASSERT_TRUE(PumpUntil([&] { return VirtualDevice().NothingHeld() && pressed; }));
  VirtualDevice().SetWriteObserver(nullptr);
  bool a_went_down = false;
  for (const SimTransition& t : VirtualDevice().Transitions()) {
    if (t.kind == SimTransition::Kind::kKey && t.down) a_went_down = true;
  }
  EXPECT_TRUE(a_went_down);
  ExpectNothingHeldAndWindowAnswers();
  ExpectNextCommandWorksAfterReplug();
}

// ---------------------------------------------------------------------------
// Reports the keyboard refuses, reads it leaves unanswered
// ---------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  WorkerCommand command;
};

class RefusedWrites : public FaultMatrix, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedWrites, TheCommandEndsWithTheKeyboardStillConnectedAndTheNextOneWorks) {
  Open();
  Keyboard().FailWrites(-1);
  Keyboard().FailFeatureSends(-1);
  Keyboard().ClearReports();
  EXPECT_EQ(RunWithWaitDialog(GetParam().command), 1u) << "the worker closed the wait dialog";
  EXPECT_TRUE(Keyboard().AcceptedReports().empty());
  EXPECT_FALSE(Keyboard().Reports().empty()) << "the command tried";
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(window->KeyboardConnected()) << "a refusal is not a removal";
  ExpectNothingHeldAndWindowAnswers();
  Keyboard().FailWrites(0);
  Keyboard().FailFeatureSends(0);
  ExpectNextCommandWorks();
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedWrites,
                         testing::Values(RefusalCase{"KeymapDownload", WorkerCommand::kKeymapDownload},
                                         RefusalCase{"ApplyLighting", WorkerCommand::kApplyLighting},
                                         RefusalCase{"CustomColours", WorkerCommand::kCustomColours},
                                         RefusalCase{"FactoryReset", WorkerCommand::kFactoryReset}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(FaultMatrix, AKeymapDownloadWhoseSlotTableReadsReturnNothingStillWritesTheAssignments) {
  Open();
  AssignKeyA();
  Keyboard().FailFeatureReads(-1);
  Keyboard().ClearReports();
  EXPECT_EQ(RunWithWaitDialog(WorkerCommand::kKeymapDownload), 1u);
  Keyboard().FailFeatureReads(0);
  // Without the table's answer no slot is known to be taken: A goes to the first.
  const FeatureReport expected = KeymapDownload::BuildKeySlotReport(1, kKeyA, 5);
  bool written = false;
  for (const SimReport& report : Keyboard().AcceptedReports()) {
    if (report.kind == SimReportKind::Feature && report.bytes.size() >= expected.size() &&
        std::equal(expected.begin(), expected.end(), report.bytes.begin())) {
      written = true;
    }
  }
  EXPECT_TRUE(written) << "the assignment went out without the slot table";
  EXPECT_TRUE(window->KeyboardConnected());
  ExpectNothingHeldAndWindowAnswers();
  ExpectNextCommandWorks();
}

}  // namespace
}  // namespace OrvaneTest
