/*
 * Connects the update service on the worker thread to the main window. The worker's host callbacks
 * store statuses, download state and pending notices under one mutex, then post a single catch-up
 * message to a hidden child window. That window's procedure calls CatchUp on the window thread,
 * which applies everything stored so far. Attach creates the window and flushes anything stored
 * before it existed. Progress texts are built on the worker from formats fetched when a download
 * starts.
 */
#include "app/update_window_host.h"

#include "app/c_ui_message_box.h"
#include "app/main_window_state.h"
#include "app/wait_dlg.h"
#include "app/worker.h"
#include "files/device_catalogue.h"
#include "files/language_texts.h"
#include "platform/http_client.h"
#include "ui/controls/upgrade_button.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"
#include "update/update_service.h"

namespace Orvane {
namespace {

constexpr const char16_t* kWindowClass = u"OrvaneUpdateHost";
// Carries no parameters; the stored notes, not the message, say what changed.
constexpr Velum::UINT kCatchUpMessage = Velum::WM_APP + 0x140;
// 104857 bytes by integer division, so progress below that shows as 0.0.
constexpr uint64_t kBytesPerTenthMegabyte = 1024 * 1024 / 10;

// Registering fails when the class is already registered in the process; that still counts as
// success if the class can be looked up.
bool RegisterHostClass(Velum::WNDPROC proc) {
  Velum::WNDCLASSEX wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = Velum::Manager::GetInstance();
  wc.lpszClassName = kWindowClass;
  if (Velum::RegisterClassEx(&wc) != 0) return true;
  Velum::WNDCLASSEX existing;
  return Velum::GetClassInfoEx(Velum::Manager::GetInstance(), kWindowClass, &existing) != 0;
}

}  // namespace

// One pass over the format: "%d.%d MB" with {3, 7} gives "3.7 MB", and "%d%%" with {42} gives
// "42%". A "%d" with no number left, a lone trailing "%" and any other "%" pair are copied
// unchanged.
std::u16string FormatNumbers(const std::u16string& format, std::initializer_list<long long> numbers) {
  std::u16string out;
  auto next = numbers.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      if (format[i + 1] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (format[i + 1] == u'd' && next != numbers.end()) {
        out += Velum::ToU16(*next++);
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

UpdateWindowHost::UpdateWindowHost(Parts parts) : parts_(std::move(parts)) {
  // The client is settled before the service is made, because the service is given it by
  // reference.
  http_ = parts_.http ? std::move(parts_.http) : CreateHttpClient();
  service_ = std::make_unique<UpdateService>(*http_, *parts_.shell, *parts_.link, *this, parts_.data_folder);
}

UpdateWindowHost::~UpdateWindowHost() {
  // The service is shut down before the hidden window goes away.
  Shutdown();
  Velum::HWND window = nullptr;
  {
    std::lock_guard lock(mutex_);
    window = window_;
    window_ = nullptr;
  }
  if (window != nullptr && Velum::IsWindow(window)) {
    // With the user data cleared, a catch-up message still queued finds no host and is ignored.
    Velum::SetWindowLongPtr(window, Velum::GWLP_USERDATA, 0);
    Velum::DestroyWindow(window);
  }
}

bool UpdateWindowHost::Attach(Velum::HWND main_window, const ApplicationTexts& texts) {
  Velum::HWND window = nullptr;
  if (RegisterHostClass(&UpdateWindowHost::WindowProc)) {
    // A hidden child: it never shows and goes with the main window.
    window = Velum::CreateWindowEx(0, kWindowClass, u"", Velum::WS_CHILD, 0, 0, 0, 0, main_window, nullptr,
                                   Velum::Manager::GetInstance(), nullptr);
  }
  // The static WindowProc finds this host through this pointer.
  if (window != nullptr) Velum::SetWindowLongPtr(window, Velum::GWLP_USERDATA, reinterpret_cast<Velum::LONG_PTR>(this));
  {
    std::lock_guard lock(mutex_);
    window_ = window;
    owner_ = main_window;
    update_address_ = texts.update;
    software_version_ = texts.version;
  }
  // Post did nothing while window_ was null, so notes made before Attach are flushed here.
  Post();  // what was noted before
  return window != nullptr;
}

void UpdateWindowHost::AttachButtons(Velum::UpgradeButton* software, Velum::UpgradeButton* firmware) {
  software_button_ = software;
  firmware_button_ = firmware;
  // Status 0 is the starting value, so only badges already set are pushed to the buttons.
  if (software_button_ != nullptr && SoftwareStatus() != 0) software_button_->SetUpgradeStatus(SoftwareStatus());
  if (firmware_button_ != nullptr && FirmwareStatus() != 0) firmware_button_->SetUpgradeStatus(FirmwareStatus());
}

void UpdateWindowHost::Shutdown() { service_->Shutdown(); }

int UpdateWindowHost::SoftwareStatus() const {
  std::lock_guard lock(mutex_);
  return software_status_;
}

int UpdateWindowHost::FirmwareStatus() const {
  std::lock_guard lock(mutex_);
  return firmware_status_;
}

// ---------------------------------------------------------------------------
// The commands (worker)
// ---------------------------------------------------------------------------

void UpdateWindowHost::CheckSoftware() { service_->CheckSoftware(); }
void UpdateWindowHost::CheckFirmware() { service_->CheckFirmware(); }
void UpdateWindowHost::DownloadSoftware() { service_->DownloadSoftware(); }
void UpdateWindowHost::DownloadFirmware() { service_->DownloadFirmware(); }

// ---------------------------------------------------------------------------
// What the service asks of the window (worker)
// ---------------------------------------------------------------------------

UpdateSources UpdateWindowHost::Sources() {
  UpdateSources sources;
  {
    std::lock_guard lock(mutex_);
    sources.update_address = update_address_;
    sources.software_version = software_version_;
  }
  // Without a state, the firmware address stays empty.
  if (parts_.state != nullptr) sources.firmware_address = parts_.state->Layout()->firmware_url;
  return sources;
}

void UpdateWindowHost::SetSoftwareStatus(int status) {
  {
    std::lock_guard lock(mutex_);
    software_status_ = status;
  }
  Post();
}

void UpdateWindowHost::SetFirmwareStatus(int status) {
  {
    std::lock_guard lock(mutex_);
    firmware_status_ = status;
  }
  Post();
}

void UpdateWindowHost::QueueFirmwareDownload() {
  if (parts_.queue_command) parts_.queue_command(WorkerCommand::kFirmwareDownload);
}

void UpdateWindowHost::QueueRescan() {
  if (parts_.queue_command) parts_.queue_command(WorkerCommand::kRescanArrival);
}

void UpdateWindowHost::DownloadStarted(UpdateKind) {
  // The formats are fetched per download, so a language change between downloads takes effect.
  percent_format_ = GetText(kDialogSection, kPercentText);
  megabytes_format_ = GetText(kDialogSection, kMegabytesText);
  // Cleared so that the first progress text of this download always differs from it and is shown.
  progress_text_.clear();
  SetWaitDialogText(progress_text_);
  {
    std::lock_guard lock(mutex_);
    // Each download gets a new number, so CatchUp can tell a new download from one whose dialog it
    // already showed.
    ++download_;
    downloading_ = true;
  }
  Post();
}

void UpdateWindowHost::DownloadProgress(uint64_t received, uint64_t total) {
  std::u16string text;
  if (total > 0) {
    // Clamped at 100 when more than the total arrives; 512 of 2048 bytes gives 25.
    uint64_t percent = received >= total ? 100 : received * 100 / total;
    text = FormatNumbers(percent_format_, {static_cast<long long>(percent)});
  } else {
    // Without a total, megabytes are shown with one decimal: 5,000,000 bytes are 47 tenths, shown
    // as 4 and 7.
    uint64_t tenths = received / kBytesPerTenthMegabyte;
    text = FormatNumbers(megabytes_format_, {static_cast<long long>(tenths / 10), static_cast<long long>(tenths % 10)});
  }
  // The dialog text is set only when the shown number changes.
  if (text == progress_text_) return;
  progress_text_ = text;
  SetWaitDialogText(text);
}

void UpdateWindowHost::DownloadEnded() {
  progress_text_.clear();
  SetWaitDialogText(progress_text_);
  {
    std::lock_guard lock(mutex_);
    downloading_ = false;
  }
  Post();
}

void UpdateWindowHost::ReportProblem(UpdateKind kind, UpdateProblem problem) {
  {
    std::lock_guard lock(mutex_);
    notices_.push_back({kind, problem});
  }
  Post();
}

void UpdateWindowHost::EndProcess(int code) {
  if (parts_.end_process) parts_.end_process(code);
}

// ---------------------------------------------------------------------------
// The window thread's catch-up
// ---------------------------------------------------------------------------

void UpdateWindowHost::Post() {
  std::lock_guard lock(mutex_);
  // At most one message is in flight; a failed post leaves posted_ false, so the next note tries
  // again.
  if (posted_ || window_ == nullptr) return;
  posted_ = Velum::PostMessage(window_, kCatchUpMessage, 0, 0) != 0;
}

Velum::LRESULT UpdateWindowHost::WindowProc(Velum::HWND hwnd, Velum::UINT msg, Velum::WPARAM wParam,
                                            Velum::LPARAM lParam) {
  if (msg == kCatchUpMessage) {
    // Null once the destructor has cleared the user data.
    auto* host = reinterpret_cast<UpdateWindowHost*>(Velum::GetWindowLongPtr(hwnd, Velum::GWLP_USERDATA));
    if (host != nullptr) host->CatchUp();
    return 0;
  }
  return Velum::DefWindowProc(hwnd, msg, wParam, lParam);
}

// The wait dialog and the message boxes run modal loops, in which this runs
// again (nested) for what was noted meanwhile; each pass looks at the notes
// afresh. A download's wait dialog is shown once: when something else closed
// it early (a rescan, its time-out, a newer wait request), it stays closed.
void UpdateWindowHost::CatchUp() {
  for (;;) {
    int software = 0;
    int firmware = 0;
    uint64_t download = 0;
    bool downloading = false;
    bool notice_waits = false;
    Velum::HWND owner = nullptr;
    {
      std::lock_guard lock(mutex_);
      // Cleared in the same lock as the snapshot, so a note made after this read posts a new
      // message instead of being lost.
      posted_ = false;
      software = software_status_;
      firmware = firmware_status_;
      download = download_;
      downloading = downloading_;
      notice_waits = !notices_.empty();
      owner = owner_;
    }
    if (software_button_ != nullptr && software != 0) software_button_->SetUpgradeStatus(software);
    if (firmware_button_ != nullptr && firmware != 0) firmware_button_->SetUpgradeStatus(firmware);

    // Closes the shown dialog once, when its download has ended or a newer one has started;
    // dialog_closed_for_ prevents a second close for the same download.
    if (dialog_shown_for_ != 0 && dialog_closed_for_ != dialog_shown_for_ &&
        (!downloading || download != dialog_shown_for_)) {
      dialog_closed_for_ = dialog_shown_for_;
      CloseWaitDialog();
    }
    // A download whose dialog was shown never gets it again, even if it closed early.
    // in_wait_dialog_ keeps a nested pass from opening a second dialog. After the dialog returns,
    // the loop reads the notes again.
    if (downloading && download != dialog_shown_for_ && !in_wait_dialog_) {
      dialog_shown_for_ = download;
      in_wait_dialog_ = true;
      ShowWaitDialog(owner);
      in_wait_dialog_ = false;
      continue;
    }
    // Notices wait while a download runs and while any dialog or box is open; one is shown per
    // pass, so three notices give three boxes in turn.
    if (notice_waits && !downloading && !in_wait_dialog_ && !in_message_) {
      Notice notice{};
      {
        std::lock_guard lock(mutex_);
        notice = notices_.front();
        notices_.pop_front();
      }
      int title = notice.kind == UpdateKind::kSoftware ? kSoftwareTitle : kFirmwareTitle;
      int text = notice.problem == UpdateProblem::kStartFailed ? kStartFailedText : kDamagedText;
      in_message_ = true;
      ShowMessageBox(owner, GetText(kDialogSection, title), GetText(kDialogSection, text), CUIMessageBox::kStyleOk);
      in_message_ = false;
      continue;
    }
    // Reached only when a pass finds nothing more to show.
    return;
  }
}

}  // namespace Orvane
