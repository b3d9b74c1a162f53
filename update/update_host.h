// UpdateHost: what the update service needs of the program around it.
//
// The service runs on the main window's worker; every call here comes from
// there and must only hand its work to the window thread and return, never
// wait for it (except EndProcess, which does not return in the program).
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

// Where the updates come from, as the catalogue and the loaded layout say now.
struct UpdateSources {
  std::u16string update_address;    // `url` of `upgrade` in config.xml
  std::u16string software_version;  // `version` of `software` in config.xml
  std::u16string firmware_address;  // `url` of `firmware` in the loaded layout
};

enum class UpdateKind { kSoftware, kFirmware };

enum class UpdateProblem {
  kDamagedPackage,  // the archive is corrupt, or its program is missing or not executable
  kStartFailed,     // the program is there but could not be started
};

class UpdateHost {
 public:
  virtual ~UpdateHost() = default;

  virtual UpdateSources Sources() = 0;
  // The update buttons' badges (status 1: an update is known).
  virtual void SetSoftwareStatus(int status) = 0;
  virtual void SetFirmwareStatus(int status) = 0;
  // Queues the firmware download command behind the running one.
  virtual void QueueFirmwareDownload() = 0;
  // Queues a rescan: the keyboard link was closed for a firmware tool that
  // did not start.
  virtual void QueueRescan() = 0;

  // A download begins, goes on (bytes so far, content length or 0), ends.
  virtual void DownloadStarted(UpdateKind kind) = 0;
  virtual void DownloadProgress(uint64_t received, uint64_t total) = 0;
  virtual void DownloadEnded() = 0;

  // Tells the user why a downloaded update was not started.
  virtual void ReportProblem(UpdateKind kind, UpdateProblem problem) = 0;

  // Ends the process with the code: a started installer or firmware tool
  // replaces the program.
  virtual void EndProcess(int code) = 0;
};

}  // namespace Orvane
