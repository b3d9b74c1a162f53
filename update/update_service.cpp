/*
 * Carries out the update checks and downloads for the main window's worker. Each check fetches a
 * version text through FetchVersion and compares it with the local version. A newer software
 * version is installed at once; a newer firmware sets the badge and queues the firmware download.
 * Install is the single path that downloads the archive into the temp folder, unpacks it, checks
 * the program inside, starts it and ends the process. The two remote versions are shared under
 * versions_mutex_, and shut_down_ lets Shutdown from another thread stop any install whose program
 * has not started yet.
 */
#include "update/update_service.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "device/keyboard_link.h"
#include "platform/http_client.h"
#include "platform/shell.h"
#include "ui/text.h"
#include "update/archive_unpacker.h"
#include "update/version_rules.h"

namespace Orvane {
namespace {

// Ends the wait of a download on every way out of it.
class DownloadScope {
 public:
  // The host gets DownloadStarted on construction and DownloadEnded on destruction, so an early
  // return inside the scope still ends the wait.
  DownloadScope(UpdateHost& host, UpdateKind kind) : host_(host) { host_.DownloadStarted(kind); }
  ~DownloadScope() { host_.DownloadEnded(); }
  DownloadScope(const DownloadScope&) = delete;
  DownloadScope& operator=(const DownloadScope&) = delete;

 private:
  UpdateHost& host_;
};

// Like std::filesystem::status, this follows links. Any one of the three execute bits is enough; a
// missing file or a status error gives false.
bool IsExecutableFile(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return false;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// Appends "/" unless the folder already ends in either separator: "data" gives "data/", and
// "data\" stays as it is.
std::u16string WithSeparator(std::u16string folder) {
  if (folder.empty() || (folder.back() != u'/' && folder.back() != u'\\')) folder += u'/';
  return folder;
}

}  // namespace

UpdateService::UpdateService(HttpClient& http, Shell& shell, KeyboardLink& link, UpdateHost& host,
                             std::u16string data_folder)
    : http_(http), shell_(shell), link_(link), host_(host), temp_folder_(WithSeparator(data_folder) + u"temp/") {}

std::u16string UpdateService::FetchVersion(const std::u16string& address) {
  std::u16string answer;
  // An empty address fetches nothing. A failed fetch and a rejected text also give empty, which
  // both callers treat as no update.
  if (address.empty() || http_.FetchText(address + u"version", answer) != HttpResult::kComplete) return {};
  return AcceptVersionText(answer).value_or(std::u16string());
}

void UpdateService::CheckSoftware() {
  UpdateSources sources = host_.Sources();
  std::u16string remote = FetchVersion(sources.update_address);
  if (remote.empty()) return;
  {
    std::lock_guard lock(versions_mutex_);
    remote_software_ = remote;
  }
  // 1 means the remote is newer part by part. 2, a different number of parts such as "1.2" against
  // "1.2.1", also installs. Install ends the process when its program starts, so the badge is set
  // only when it did not start.
  if (CompareVersions(sources.software_version, remote) >= 1) {
    Install(UpdateKind::kSoftware, sources.update_address, remote);
    host_.SetSoftwareStatus(1);
  }
}

void UpdateService::CheckFirmware() {
  {
    std::lock_guard lock(versions_mutex_);
    // Emptied first, so a failed check leaves DownloadFirmware no version from an earlier check.
    remote_firmware_.clear();
  }
  std::u16string remote = FetchVersion(host_.Sources().firmware_address);
  if (remote.empty()) return;
  {
    std::lock_guard lock(versions_mutex_);
    remote_firmware_ = remote;
  }
  int device_version = -1;
  // A failed read is forced to -1, which IsNewerFirmware never counts as older.
  if (!link_.ReadFirmwareVersion(device_version)) device_version = -1;
  if (IsNewerFirmware(device_version, remote)) {
    host_.SetFirmwareStatus(1);
    host_.QueueFirmwareDownload();
  }
}

void UpdateService::DownloadSoftware() {
  Install(UpdateKind::kSoftware, host_.Sources().update_address, RemoteSoftwareVersion());
}

void UpdateService::DownloadFirmware() {
  Install(UpdateKind::kFirmware, host_.Sources().firmware_address, RemoteFirmwareVersion());
}

void UpdateService::Install(UpdateKind kind, const std::u16string& address, const std::u16string& version) {
  if (shut_down_) return;
  const std::u16string stem = kind == UpdateKind::kSoftware ? kSoftwareStem : kFirmwareStem;
  const std::u16string archive_name = stem + version + u".zip";
  const std::u16string archive = temp_folder_ + archive_name;
  std::error_code error;
  // Errors are held in error and not checked here.
  std::filesystem::create_directories(Velum::NativePath(temp_folder_), error);

  UnpackResult unpacked = UnpackResult::kCannotOpen;
  {
    DownloadScope scope(host_, kind);  // the wait lasts until the archive is unpacked
    int result = http_.DownloadFile(address + u"//" + archive_name, archive,
                                    [this](uint64_t received, uint64_t total) {
                                      host_.DownloadProgress(received, total);
                                    });
    // An incomplete download, or a missing archive, returns inside the scope. The wait ends, and
    // nothing is reported to the user.
    if (result != HttpResult::kComplete || !std::filesystem::exists(Velum::NativePath(archive), error)) return;
    unpacked = UnpackArchive(archive, temp_folder_);
  }
  // A damaged archive stays where it is, for whoever looks into it.
  if (unpacked != UnpackResult::kUnpacked) {
    host_.ReportProblem(kind, UpdateProblem::kDamagedPackage);
    return;
  }
  std::filesystem::remove(Velum::NativePath(archive), error);

  // The program inside carries the archive's name without ".zip" (and
  // without the ".exe" a Windows build would add).
  const std::u16string program = temp_folder_ + stem + version;
  if (!IsExecutableFile(Velum::NativePath(program))) {
    host_.ReportProblem(kind, UpdateProblem::kDamagedPackage);
    return;
  }
  // Checked again because Shutdown may arrive from another thread during the download or the
  // unpacking. After it, no program is started.
  if (shut_down_) return;
  // The link is closed so the firmware tool can open the keyboard. This is also why a failed start
  // queues a rescan.
  if (kind == UpdateKind::kFirmware) link_.CloseAll();
  if (!shell_.Run(program, {}, false)) {
    if (kind == UpdateKind::kFirmware) host_.QueueRescan();
    host_.ReportProblem(kind, UpdateProblem::kStartFailed);
    return;
  }
  host_.EndProcess(0);
}

void UpdateService::Shutdown() {
  shut_down_ = true;
  http_.StopAll();
}

std::u16string UpdateService::RemoteSoftwareVersion() const {
  std::lock_guard lock(versions_mutex_);
  return remote_software_;
}

std::u16string UpdateService::RemoteFirmwareVersion() const {
  std::lock_guard lock(versions_mutex_);
  return remote_firmware_;
}

}  // namespace Orvane
