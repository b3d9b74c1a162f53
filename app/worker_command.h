// The main window's worker commands, by their numbers.
#pragma once

namespace Orvane {

enum class WorkerCommand : int {
  kFirstScan = 1,          // first device initialisation, once per run
  kRescanArrival = 2,      // a device arrived
  kRescanRemoval = 3,      // a device went
  kSelectDevice = 4,       // the home page chose another model; no work
  kRefreshPages = 5,       // pages from the current profile, by the change mask
  kKeymapDownload = 6,
  kApplyLighting = 7,
  kCustomColours = 8,
  kFactoryReset = 10,
  kSoftwareCheck = 12,
  kFirmwareCheck = 13,
  kSoftwareDownload = 14,
  kFirmwareDownload = 15,
};

}  // namespace Orvane
