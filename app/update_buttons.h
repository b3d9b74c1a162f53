// UpdateButtons: what the settings page's two update buttons do when clicked.
//
// | button                | status | what happens                                         |
// |-----------------------|--------|------------------------------------------------------|
// | software update (250) | 1      | worker command 14 is queued                          |
// |                       | 0      | a notice: title 156, text 175; nothing else          |
// | firmware update (251) | 1      | a question: title 157, text 176                      |
// |                       | 0      | a question: title 157, text 177                      |
// |                       |        | confirmed (answer 1): command 15 is queued          |
//
// The status is the clicked button's (`UpgradeButton::GetUpgradeStatus`).
// Window thread.
#pragma once

#include <functional>

#include "app/worker_command.h"
#include "ui/host/messages.h"

namespace Orvane {

class UpdateButtons {
 public:
  static constexpr unsigned kSoftwareButtonId = 250;
  static constexpr unsigned kFirmwareButtonId = 251;
  static constexpr int kSoftwareTitle = 156;
  static constexpr int kFirmwareTitle = 157;
  static constexpr int kNoSoftwareText = 175;
  static constexpr int kFirmwareText = 176;
  static constexpr int kNoFirmwareText = 177;

  // queue_command: appends a worker command.
  explicit UpdateButtons(std::function<void(WorkerCommand)> queue_command);

  // The boxes are shown over `parent` (the main window).
  void OnSoftwareButton(Velum::HWND parent, int status);
  void OnFirmwareButton(Velum::HWND parent, int status);

 private:
  std::function<void(WorkerCommand)> queue_command_;
};

}  // namespace Orvane
