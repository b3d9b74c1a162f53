/*
 * Handles clicks on the two update buttons. Software with status 1 queues its download at once;
 * with any other status it only shows a notice. Firmware always asks first, with a text chosen by
 * status, and queues its download only when the answer is 1.
 */
#include "app/update_buttons.h"

#include <utility>

#include "app/c_ui_message_box.h"
#include "app/worker.h"
#include "files/language_texts.h"

namespace Orvane {

UpdateButtons::UpdateButtons(std::function<void(WorkerCommand)> queue_command) : queue_command_(std::move(queue_command)) {}

void UpdateButtons::OnSoftwareButton(Velum::HWND parent, int status) {
  if (status == 1) {
    queue_command_(WorkerCommand::kSoftwareDownload);
    return;
  }
  ShowMessageBox(parent, GetText(kDialogSection, kSoftwareTitle), GetText(kDialogSection, kNoSoftwareText),
                 CUIMessageBox::kStyleOk);
}

void UpdateButtons::OnFirmwareButton(Velum::HWND parent, int status) {
  // Any status other than 1 picks the no-firmware text, yet the question is still asked and a
  // confirmation still queues the download.
  int text = status == 1 ? kFirmwareText : kNoFirmwareText;
  unsigned answer = ShowMessageBox(parent, GetText(kDialogSection, kFirmwareTitle), GetText(kDialogSection, text),
                                   CUIMessageBox::kStyleOkCancel);
  if (answer != 1) return;  // cancelled, or closed without an answer
  queue_command_(WorkerCommand::kFirmwareDownload);
}

}  // namespace Orvane
