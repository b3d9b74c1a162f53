// UpdateService: the software and firmware checks and downloads, carried out
// as the main window's worker commands 12 to 15.
//
// | command | work                                                            |
// |---------|-----------------------------------------------------------------|
// | 12      | GET <update address>"version"; a newer one is downloaded at     |
// |         | once; when that returns, the software badge is set              |
// | 13      | GET <firmware address>"version"; newer than the keyboard's:     |
// |         | firmware badge set and command 15 queued                        |
// | 14, 15  | GET <address>"//"<stem><version>".zip" into <data>"temp/",      |
// |         | unpack there, start <stem><version> and end the process         |
//
// Stems: "Keyboard-Software-" with the update address, "FirmwareUpdateTool-"
// with the firmware address. Before the firmware tool starts the keyboard
// link is closed, so that the tool can open the keyboard.
//
// What does not start, and the program keeps running:
// - a failed or stopped download (no archive is left);
// - an archive that is corrupt or has an unsafe entry name (the archive stays
//   in the folder), or whose program is missing or not executable: the user
//   is told;
// - a program that cannot be started: the user is told, and after a firmware
//   tool the keyboard is scanned for again.
//
// Threads: the commands on the worker, one at a time; Shutdown from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "update/update_host.h"

namespace Orvane {

class HttpClient;
class KeyboardLink;
class Shell;

class UpdateService {
 public:
  static constexpr const char16_t* kSoftwareStem = u"Keyboard-Software-";
  static constexpr const char16_t* kFirmwareStem = u"FirmwareUpdateTool-";

  // data_folder: the per-user data folder; the downloads go into its "temp".
  UpdateService(HttpClient& http, Shell& shell, KeyboardLink& link, UpdateHost& host, std::u16string data_folder);

  void CheckSoftware();     // 12
  void CheckFirmware();     // 13
  void DownloadSoftware();  // 14
  void DownloadFirmware();  // 15

  // The program exits: the transfer under way stops at once, later ones do
  // not begin and no downloaded program is started any more. Any thread.
  void Shutdown();

  // The versions the server gave to the last checks.
  std::u16string RemoteSoftwareVersion() const;
  std::u16string RemoteFirmwareVersion() const;
  // "<data folder>temp/".
  const std::u16string& TempFolder() const { return temp_folder_; }

 private:
  // Fetches <address>"version"; the accepted version text, or empty.
  std::u16string FetchVersion(const std::u16string& address);
  // Downloads, unpacks and starts one update; returns unless it started.
  void Install(UpdateKind kind, const std::u16string& address, const std::u16string& version);

  HttpClient& http_;
  Shell& shell_;
  KeyboardLink& link_;
  UpdateHost& host_;
  std::u16string temp_folder_;

  mutable std::mutex versions_mutex_;  // guards the two versions below
  std::u16string remote_software_;     // kept for the download
  std::u16string remote_firmware_;     // emptied at the start of each firmware check
  std::atomic<bool> shut_down_{false};
};

}  // namespace Orvane
