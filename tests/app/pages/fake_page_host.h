// FakePageHost: a page's host for page tests, without the main window.
//
// It holds the main-window state, the shipped catalogue and layout (read from
// the program folder into a database under scratch user folders), records the
// worker commands, macros, page selections, profile switches and table
// rebuilds a page asks for, and answers message boxes and wait dialogs with
// what the test set. The layout fills the keyboard views of the pages in the
// page set it is given. Window thread only.
#pragma once

#include <string>
#include <vector>

#include "app/config_layout_database.h"
#include "app/keyboard_def.h"
#include "app/main_layout_view.h"
#include "app/main_window_state.h"
#include "app/pages/page_host.h"
#include "files/device_catalogue.h"
#include "support/scratch_folder.h"

namespace OrvaneTest {

class FakePageHost final : public Orvane::PageHost {
 public:
  struct MessageBoxCall {
    std::u16string title;
    std::u16string text;
    int style = 0;
  };

  // `pages` receives the layout's keyboard views. The program folder is the
  // build's, the user folders are scratch ones of the host's own.
  explicit FakePageHost(const Orvane::PageSet& pages);
  ~FakePageHost() override;

  // Reads config.xml and the default model's layout (opening its database).
  void ReadCatalogue();

  // ---- PageHost ----
  Orvane::MainWindowState& State() override { return state_; }
  Orvane::DeviceCatalogue& Catalogue() override { return catalogue_; }
  bool KeyboardPresent() const override { return present; }
  bool KeyboardConnected() const override { return connected; }
  int ConnectionMode() const override { return connection_mode; }
  void QueueCommand(Orvane::WorkerCommand command) override { commands.push_back(command); }
  // Commands from `taken` on wait; a test plays the worker by moving it on.
  bool CommandWaiting(Orvane::WorkerCommand command) const override;
  void QueueMacro(int macro_id) override { macros.push_back(macro_id); }
  void SwitchProfile(int32_t profile) override;
  void RebuildInterceptTable() override { ++table_rebuilds; }
  void RefreshPage(int position) override { refreshed_pages.push_back(position); }
  void SetCurrentLightingMode(int32_t mode) override { state_.lighting_mode = mode; }
  bool LoadLayout(int32_t device_type) override;
  Velum::HWND OwnerWindow() override { return owner; }
  void SelectPage(int position) override { selected_pages.push_back(position); }
  unsigned ShowWaitDialog() override {
    ++wait_dialogs;
    return 1;
  }
  unsigned ShowMessageBox(const std::u16string& title, const std::u16string& text, int style) override {
    message_boxes.push_back({title, text, style});
    return message_box_answer;
  }
  bool ContainsBlockedWord(const std::u16string& text) const override;

  // ---- what the page did, and what the host answers ----
  bool present = true;
  bool connected = true;
  int connection_mode = 0;
  Velum::HWND owner = nullptr;
  unsigned message_box_answer = 1;
  std::vector<std::u16string> blocked_words{u"blocked"};
  std::vector<Orvane::WorkerCommand> commands;
  size_t taken = 0;  // commands before this index were taken by the worker
  std::vector<int> macros;
  std::vector<int> selected_pages;
  std::vector<int> refreshed_pages;
  std::vector<int32_t> switched_profiles;
  std::vector<MessageBoxCall> message_boxes;
  int table_rebuilds = 0;
  int wait_dialogs = 0;

 private:
  class NullFinder;

  ScratchUserFolders user_;
  Orvane::MainWindowState state_;
  Orvane::KeyboardDef def_;
  Orvane::MainLayoutView layout_view_;
  std::unique_ptr<NullFinder> finder_;
  Orvane::ConfigLayoutDatabase database_;
  Orvane::DeviceCatalogue catalogue_;
};

}  // namespace OrvaneTest
