// The main window in the test's own process on the headless window system,
// built from the program's parts with the simulator: the T880 on its cable
// plugged in, the simulated drivers, scratch user folders and the shipped
// program folder (or a copy of it a test changes).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/outside_message.h"
#include "platform/shell.h"
#include "support/scratch_folder.h"

namespace Orvane {
class AudioCapture;
class ScreenCapture;
}  // namespace Orvane

namespace OrvaneTest {

inline constexpr int kBoundMs = 5000;

// A shell that only records what it was asked.
class RecordingShell final : public Orvane::Shell {
 public:
  bool Open(const std::u16string& target) override;
  bool Run(const std::u16string& program, const std::vector<std::u16string>& args, bool wait,
           int* exit_code) override;
  std::vector<std::u16string> Opened() const;
  std::vector<std::u16string> Ran() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> opened_;
  std::vector<std::u16string> ran_;
};

// Calls `step` every 20 ms on the window thread, from inside whatever modal
// loop runs, until it answers true (or the bound passes).
class ModalScript {
 public:
  explicit ModalScript(std::function<bool()> step, int limit_ms = kBoundMs);
  ~ModalScript();
  bool Finished() const { return finished_; }
  bool TimedOut() const { return timed_out_; }

 private:
  static void Tick(Velum::HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD);
  std::function<bool()> step_;
  Velum::UINT_PTR timer_ = 0;
  Velum::DWORD deadline_ = 0;
  bool finished_ = false;
  bool timed_out_ = false;
};

// A control of a shown dialog (a message box, the wait dialog), its text
// and its place; null, empty and an empty rectangle when there is none.
Velum::MControl* DialogControl(Velum::HWND dialog, unsigned id);
std::u16string DialogControlText(Velum::HWND dialog, unsigned id);
Velum::CRect DialogControlRect(Velum::HWND dialog, unsigned id);
// A ModalScript step that answers the first message box to show with its
// button `button`, keeping what the box said in `said`.
std::function<bool()> AnswerMessageBox(unsigned button, std::u16string& said);

// Edits of a copied program folder's files. False when the file cannot be
// read or does not hold `marker` (`from`).
bool InsertBefore(const std::filesystem::path& file, const std::string& marker, const std::string& text);
bool ReplaceFirst(const std::filesystem::path& file, const std::string& from, const std::string& to);
// The catalogue of a copied program folder gains the family A test keyboard
// (its layout, tests/e2e/data/K150.xml, is the caller's to place).
bool AddFamilyAToCatalogue(const std::filesystem::path& program_folder);

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the program folder so that the test may change its files; call
  // before Build.
  std::filesystem::path CopyProgramFolder();
  // Builds the parts (the simulator unless told otherwise) and the window object.
  void Build(bool simulate = true);
  // Build, then creates, centres and shows the window as the program does,
  // and waits for the first connection update.
  void Open();
  // Pumps messages until `done` or the bound.
  bool PumpUntil(const std::function<bool()>& done, int bound_ms = kBoundMs);
  // Waits until the worker has nothing left to do and the window has seen it.
  bool Settle();

  std::vector<int> Queued();
  void ClearQueued();
  std::vector<int> EndCodes();
  Velum::MControl* Control(unsigned id) { return window->GetControl(id); }
  bool Visible(unsigned id);
  std::u16string TitleOf(unsigned id);
  void Click(unsigned id);

  ScratchUserFolders user;
  ScratchFolder scratch;
  std::filesystem::path program_folder;
  RecordingShell shell;
  Orvane::AudioCapture* audio = nullptr;    // set before Build for another capture than the system's
  Orvane::ScreenCapture* screen = nullptr;
  Orvane::OutsideMessageRouter router;
  std::unique_ptr<Orvane::MainWindowParts> parts;
  std::unique_ptr<Orvane::KeyboardDlg> window;

 private:
  std::mutex mutex_;
  std::vector<int> queued_;
  std::vector<int> end_codes_;
};

}  // namespace OrvaneTest
