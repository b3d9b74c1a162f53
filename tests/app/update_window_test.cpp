// The update service's window side on the headless window system, with the
// shipped skin and language files: the wait dialog showing a download's
// progress, the message telling why an update did not start, the buttons'
// badges, and what the two update buttons do.
#include <gtest/gtest.h>

#include <thread>

#include "app/c_ui_message_box.h"
#include "app/identity.h"
#include "app/main_window_state.h"
#include "app/update_buttons.h"
#include "app/update_window_host.h"
#include "app/wait_dlg.h"
#include "dialogs_support.h"
#include "files/device_catalogue.h"
#include "files/language_texts.h"
#include "platform/http_client.h"
#include "platform/shell.h"
#include "support/scratch_folder.h"
#include "tests/sim/sim_link_fixture.h"
#include "ui/controls/m_text.h"
#include "ui/controls/upgrade_button.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace DialogsTest {
namespace {

using namespace Velum;
using Orvane::CUIMessageBox;
using Orvane::UpdateKind;
using Orvane::UpdateProblem;

// As a global environment, the headless window system starts once before any test and shuts down
// after all of them.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(InitWindowSystem("headless")); }
  void TearDown() override { ShutdownWindowSystem(); }
};
// Registration happens at static initialization; googletest takes ownership of the environment.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// Dialog-section texts in the current language, which the fixture sets to 1033.
std::u16string Text(int id) { return Orvane::GetText(Orvane::kDialogSection, id); }

// The open message box's title and message, once it has painted; empty when none.
std::u16string BoxTexts() {
  HWND hwnd = FindWindow(u"VelumClient", u"MessageBox");
  // Until the box has presented once its texts may not be set, so an empty result lets a
  // ModalScript poll again.
  if (hwnd == nullptr || Headless::PresentCount(hwnd) == 0) return {};
  // A window of that class and title that is not a CUIMessageBox also gives an empty result.
  auto* box = dynamic_cast<CUIMessageBox*>(DialogOf(hwnd));
  if (box == nullptr) return {};
  // Title and message joined with "|" so one comparison checks both.
  return static_cast<MText*>(box->GetControl(CUIMessageBox::kTitleId))->GetTitle() + u"|" +
         static_cast<MText*>(box->GetControl(CUIMessageBox::kMessageId))->GetTitle();
}

// Clicks the control's centre through headless input, as a user would; call it only once BoxTexts
// has found an open box.
void ClickBoxButton(unsigned id) {
  HWND hwnd = FindWindow(u"VelumClient", u"MessageBox");
  auto* box = dynamic_cast<CUIMessageBox*>(DialogOf(hwnd));
  CRect r = box->GetControl(id)->GetRect();
  Headless::ClickAt(hwnd, r.CenterPoint().x, r.CenterPoint().y);
}

// The open wait dialog's progress text; null when no wait dialog is open.
std::optional<std::u16string> WaitText() {
  HWND hwnd = Orvane::GetWaitDialog();
  MDialog* dialog = DialogOf(hwnd);
  // GetWaitDialog gives no dialog when none is open, and then DialogOf gives null.
  if (dialog == nullptr) return std::nullopt;
  return static_cast<MText*>(dialog->GetControl(Orvane::WaitDlg::kTextId))->GetTitle();
}

class UpdateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Orvane::SetCurrentLanguage(1033);
    // The owner is a visible popup at 200,150, 600 by 400; pumping lets it finish creating before
    // dialogs open over it.
    ASSERT_NE(owner_.Create(nullptr, u"Owner", WS_POPUP | WS_VISIBLE, 0, CRect(200, 150, 800, 550)), nullptr);
    Headless::PumpMessages();
  }
  void TearDown() override { owner_.DestroyWindow(); }

  // Points at the shipped program folder so the skin and language files load.
  ProgramFolder folder_{ORVANE_PROGRAM_DIR "/"};
  MDialog owner_;
  // Worker commands recorded as their int values, in the order they were queued.
  std::vector<int> queued_;
};

class UpdateHostWindow : public UpdateWindow {
 protected:
  void SetUp() override {
    UpdateWindow::SetUp();
    Orvane::UpdateWindowHost::Parts parts;
    parts.shell = shell_.get();
    parts.link = &sim_.link;
    parts.state = &state_;
    parts.queue_command = [this](Orvane::WorkerCommand command) { queued_.push_back(static_cast<int>(command)); };
    // Ending the process does nothing, so no update path can end the test run.
    parts.end_process = [](int) {};
    parts.data_folder = Velum::Utf8ToUtf16(scratch_.str() + "/");
    host_ = std::make_unique<Orvane::UpdateWindowHost>(std::move(parts));
    Orvane::ApplicationTexts texts;
    texts.update = u"http://127.0.0.1:1/upd/";
    texts.version = u"1.0.1";
    ASSERT_TRUE(host_->Attach(owner_.GetSafeHwnd(), texts));
  }
  void TearDown() override {
    // host_ is destroyed before the owner window it attached to.
    host_.reset();
    UpdateWindow::TearDown();
  }

  OrvaneTest::ScratchFolder scratch_;
  OrvaneTest::SimLink sim_;
  Orvane::MainWindowState state_;
  std::unique_ptr<Orvane::Shell> shell_ = Orvane::CreateSystemShell();
  std::unique_ptr<Orvane::UpdateWindowHost> host_;
};

TEST_F(UpdateHostWindow, ADownloadShowsItsProgressInTheWaitDialogUntilItEnds) {
  std::vector<std::u16string> seen;
  int step = 0;
  // Steps: wait for "42%", then report a size with no total; wait for "5.2 MB", then end the
  // download and finish.
  ModalScript script([&] {
    std::optional<std::u16string> text = WaitText();
    if (!text) return false;
    if (step == 0 && *text == u"42%") {
      seen.push_back(*text);
      // Without a length the size shows, in megabytes and tenths.
      std::thread([this] { host_->DownloadProgress(5 * 1024 * 1024 + 300000, 0); }).join();
      step = 1;
    } else if (step == 1 && *text == u"5.2 MB") {
      seen.push_back(*text);
      std::thread([this] { host_->DownloadEnded(); }).join();
      return true;
    }
    return false;
  });
  // The worker's side: every call returns at once.
  std::thread([this] {
    host_->DownloadStarted(UpdateKind::kSoftware);
    host_->DownloadProgress(42, 100);
  }).join();

  // Pumps for up to ten seconds until the script is done and the wait dialog has closed.
  EXPECT_TRUE(Headless::PumpUntil([&] { return script.Finished() && Orvane::GetWaitDialog() == nullptr; }, 10000));
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"42%", u"5.2 MB"}));
  EXPECT_EQ(CountWindows(u"WaitDlg"), 0);
  // The progress text is cleared when the dialog ends.
  EXPECT_EQ(Orvane::GetWaitDialogText(), u"") << "the next wait dialog shows no stale progress";
}

TEST_F(UpdateHostWindow, AnUpdateThatDidNotStartIsToldAfterTheWaitDialogCloses) {
  std::u16string told;
  // Stays -1 unless the script saw the box, so a 0 proves the count was taken.
  int wait_dialogs_open = -1;
  ModalScript script([&] {
    told = BoxTexts();
    if (told.empty()) return false;
    wait_dialogs_open = CountWindows(u"WaitDlg");
    ClickBoxButton(CUIMessageBox::kConfirmId);
    return true;
  });
  // All three calls come before any pumping; the message box must wait until the wait dialog has
  // closed.
  std::thread([this] {
    host_->DownloadStarted(UpdateKind::kFirmware);
    host_->DownloadEnded();
    host_->ReportProblem(UpdateKind::kFirmware, UpdateProblem::kStartFailed);
  }).join();

  EXPECT_TRUE(Headless::PumpUntil([&] { return script.Finished() && CountWindows(u"MessageBox") == 0; }, 10000));
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(told, Text(157) + u"|" + Text(179));
  // Guards against the comparison passing with two empty texts.
  EXPECT_FALSE(Text(179).empty());
  EXPECT_EQ(wait_dialogs_open, 0);
}

TEST_F(UpdateHostWindow, TheBadgesFollowTheServiceAlsoForButtonsMadeLater) {
  std::thread([this] { host_->SetSoftwareStatus(1); }).join();
  // Status set from another thread reaches the host only through pumped messages.
  EXPECT_TRUE(Headless::PumpUntil([&] { return host_->SoftwareStatus() == 1; }, 5000));

  // The settings page makes them in its panel; here they stand alone on the window.
  auto software = std::make_unique<UpgradeButton>(&owner_, 250, CRect(10, 10, 110, 40), u"");
  auto firmware = std::make_unique<UpgradeButton>(&owner_, 251, CRect(10, 50, 110, 80), u"");
  // Buttons attached later pick up the current statuses: software 1, firmware 0.
  host_->AttachButtons(software.get(), firmware.get());
  EXPECT_EQ(software->GetUpgradeStatus(), 1);
  EXPECT_EQ(firmware->GetUpgradeStatus(), 0);

  // A status change after attaching reaches the attached button.
  std::thread([this] { host_->SetFirmwareStatus(1); }).join();
  EXPECT_TRUE(Headless::PumpUntil([&] { return firmware->GetUpgradeStatus() == 1; }, 5000));
  // Detaches before the buttons are destroyed at the end of the test.
  host_->AttachButtons(nullptr, nullptr);
}

TEST_F(UpdateHostWindow, FollowUpCommandsGoToTheWorkersQueue) {
  host_->QueueFirmwareDownload();
  host_->QueueRescan();
  // Queued in call order: firmware download, then rescan.
  EXPECT_EQ(queued_, (std::vector<int>{15, 2}));
}

TEST(ProgressFormats, NumbersFillTheLanguageFilesFormats) {
  // Each %d takes the next number in order and %% becomes %; other conversions and a lone % stay
  // as they are, and a %d with no number left stays too.
  EXPECT_EQ(Orvane::FormatNumbers(u"%d%%", {42}), u"42%");
  EXPECT_EQ(Orvane::FormatNumbers(u"%d,%d MB", {5, 2}), u"5,2 MB");
  EXPECT_EQ(Orvane::FormatNumbers(u"%s %d %x%", {7}), u"%s 7 %x%") << "only %d and %% are filled";
  EXPECT_EQ(Orvane::FormatNumbers(u"%d of %d", {1}), u"1 of %d");
}

// ---------------------------------------------------------------------------
// The update buttons
// ---------------------------------------------------------------------------

TEST_F(UpdateWindow, TheSoftwareButtonDownloadsAKnownUpdateOrSaysThereIsNone) {
  // With a known update (1) the software button queues 14 and shows no box; with none (0) it tells
  // so and queues nothing.
  Orvane::UpdateButtons buttons([this](Orvane::WorkerCommand command) { queued_.push_back(static_cast<int>(command)); });
  buttons.OnSoftwareButton(owner_.GetSafeHwnd(), 1);
  EXPECT_EQ(queued_, std::vector<int>{14});
  EXPECT_EQ(CountWindows(u"MessageBox"), 0);

  queued_.clear();
  std::u16string told;
  ModalScript script([&] {
    told = BoxTexts();
    if (told.empty()) return false;
    ClickBoxButton(CUIMessageBox::kConfirmId);
    return true;
  });
  // The box runs modally inside this call while the script answers it.
  buttons.OnSoftwareButton(owner_.GetSafeHwnd(), 0);
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(told, Text(156) + u"|" + Text(175));
  EXPECT_EQ(queued_, std::vector<int>{});
}

TEST_F(UpdateWindow, TheFirmwareButtonAsksFirst) {
  Orvane::UpdateButtons buttons([this](Orvane::WorkerCommand command) { queued_.push_back(static_cast<int>(command)); });
  struct Case {
    int status;
    unsigned answer_button;
    int text;
    std::vector<int> queued;
  };
  // The firmware button always asks: text 176 with a known update, 177 without; confirming queues
  // 15 either way and cancelling queues nothing.
  const Case cases[] = {
      {1, CUIMessageBox::kConfirmId, 176, {15}},
      {0, CUIMessageBox::kConfirmId, 177, {15}},  // no known update: the user may still run the tool
      {1, CUIMessageBox::kCancelId, 176, {}},
      {0, CUIMessageBox::kCancelId, 177, {}},
  };
  for (const Case& c : cases) {
    queued_.clear();
    std::u16string asked;
    // A fresh script for each case, so each box is answered by its own button.
    ModalScript script([&] {
      asked = BoxTexts();
      if (asked.empty()) return false;
      ClickBoxButton(c.answer_button);
      return true;
    });
    buttons.OnFirmwareButton(owner_.GetSafeHwnd(), c.status);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(asked, Text(157) + u"|" + Text(c.text)) << c.status;
    EXPECT_EQ(queued_, c.queued) << c.status << " " << c.answer_button;
  }
}

}  // namespace
}  // namespace DialogsTest
