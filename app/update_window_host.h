// UpdateWindowHost: the update service as the main window runs it.
//
// It owns the HTTP client and the update service, gives the worker the update
// commands (DeviceCommandHooks::updates) and is the service's way to the
// window: the update buttons' badges, the wait dialog with the download's
// progress, the messages telling why an update did not start, the queue for
// follow-up commands and the end of the process.
//
// The worker's calls only note what the window should show and post one
// message to a hidden window of the host; the window thread then catches up
// with everything noted so far: badges first, then the wait dialog of a
// running download (shown once per download, closed when it ends), then the
// messages one after another, never over the wait dialog. Until Attach the
// notes wait.
//
// Threads: construct, Attach, AttachButtons and destroy on the window thread
// (after the worker has stopped); the commands on the worker; Shutdown and
// the status readers on any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/worker_command.h"

#include "app/device_commands.h"
#include "ui/host/messages.h"
#include "update/update_host.h"

namespace Velum {
class UpgradeButton;
}  // namespace Velum

namespace Orvane {

class HttpClient;
class KeyboardLink;
class MainWindowState;
class Shell;
class UpdateService;
struct ApplicationTexts;

class UpdateWindowHost final : public UpdateCommands, public UpdateHost {
 public:
  // Texts of the language files.
  static constexpr int kSoftwareTitle = 156;
  static constexpr int kFirmwareTitle = 157;
  static constexpr int kDamagedText = 178;
  static constexpr int kStartFailedText = 179;
  static constexpr int kPercentText = 180;    // "%d%%"
  static constexpr int kMegabytesText = 181;  // "%d.%d MB": whole megabytes and tenths

  struct Parts {
    Shell* shell = nullptr;
    KeyboardLink* link = nullptr;
    const MainWindowState* state = nullptr;     // its layout gives the firmware address
    std::function<void(WorkerCommand)> queue_command;     // appends a worker command (any thread)
    std::function<void(int)> end_process;       // ends the process with the code
    std::u16string data_folder;                 // the downloads go into its "temp"
    std::unique_ptr<HttpClient> http;           // null: libcurl
  };

  explicit UpdateWindowHost(Parts parts);
  ~UpdateWindowHost() override;
  UpdateWindowHost(const UpdateWindowHost&) = delete;
  UpdateWindowHost& operator=(const UpdateWindowHost&) = delete;

  // Window thread, once the catalogue is read: the main window (owner of the
  // wait dialog and the messages) and the update address and software
  // version. False when the hidden window could not be made.
  bool Attach(Velum::HWND main_window, const ApplicationTexts& texts);
  // Window thread: the settings page's update buttons (null: none); they get
  // the badges known so far.
  void AttachButtons(Velum::UpgradeButton* software, Velum::UpgradeButton* firmware);

  // The program exits: the transfer under way stops at once and no update
  // starts any more. Any thread.
  void Shutdown();

  // The badges as the service set them (0 or 1). Any thread.
  int SoftwareStatus() const;
  int FirmwareStatus() const;

  UpdateService& Service() { return *service_; }
  HttpClient& Http() { return *http_; }

  // ---- UpdateCommands (worker) ----
  void CheckSoftware() override;
  void CheckFirmware() override;
  void DownloadSoftware() override;
  void DownloadFirmware() override;

  // ---- UpdateHost (the service, on the worker) ----
  UpdateSources Sources() override;
  void SetSoftwareStatus(int status) override;
  void SetFirmwareStatus(int status) override;
  void QueueFirmwareDownload() override;
  void QueueRescan() override;
  void DownloadStarted(UpdateKind kind) override;
  void DownloadProgress(uint64_t received, uint64_t total) override;
  void DownloadEnded() override;
  void ReportProblem(UpdateKind kind, UpdateProblem problem) override;
  void EndProcess(int code) override;

 private:
  struct Notice {
    UpdateKind kind;
    UpdateProblem problem;
  };

  // Posts the catch-up message unless one is on its way. Any thread.
  void Post();
  // Window thread: brings the window up to what was noted.
  void CatchUp();
  static Velum::LRESULT WindowProc(Velum::HWND hwnd, Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam);

  Parts parts_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<UpdateService> service_;

  mutable std::mutex mutex_;             // guards everything down to the window thread's part
  Velum::HWND window_ = nullptr;         // the hidden window the catch-up is posted to
  Velum::HWND owner_ = nullptr;          // the main window
  std::u16string update_address_;
  std::u16string software_version_;
  int software_status_ = 0;
  int firmware_status_ = 0;
  uint64_t download_ = 0;                // numbers the downloads; the last one's
  bool downloading_ = false;             // ... is under way
  std::deque<Notice> notices_;           // messages not shown yet
  bool posted_ = false;                  // a catch-up message is on its way

  // The worker's part: the progress text's formats and the last text set.
  std::u16string percent_format_;
  std::u16string megabytes_format_;
  std::u16string progress_text_;

  // The window thread's part.
  Velum::UpgradeButton* software_button_ = nullptr;
  Velum::UpgradeButton* firmware_button_ = nullptr;
  uint64_t dialog_shown_for_ = 0;   // the download whose wait dialog was shown
  uint64_t dialog_closed_for_ = 0;  // ... and closed
  bool in_wait_dialog_ = false;     // inside the wait dialog's modal loop
  bool in_message_ = false;         // inside a message box's modal loop
};

// Fills "%d" in `format` with the numbers in order; "%%" gives "%"; anything
// else stays as it is (the format comes from a language file).
std::u16string FormatNumbers(const std::u16string& format, std::initializer_list<long long> numbers);

}  // namespace Orvane
