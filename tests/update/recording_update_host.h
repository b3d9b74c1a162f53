// RecordingUpdateHost: an UpdateHost that writes down, in order, what the
// update service asked of the window, and keeps the download's progress.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "update/update_host.h"

namespace OrvaneTest {

// Each UpdateHost call except Sources and DownloadProgress becomes one text line appended to
// events_ under the mutex, so a test can compare the whole ordered sequence with one expected
// list.
class RecordingUpdateHost final : public Orvane::UpdateHost {
 public:
  // Keeps only the values of the latest DownloadProgress call plus how many calls there were;
  // earlier values are overwritten.
  struct Progress {
    uint64_t received = 0;
    uint64_t total = 0;
    int calls = 0;
  };

  void SetSources(Orvane::UpdateSources sources) {
    std::lock_guard lock(mutex_);
    sources_ = std::move(sources);
  }
  // Returns a copy made under the lock, so the test thread can inspect it while the service's
  // worker may still be noting events.
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Resets events and progress but keeps the sources, so a test can run a second check against the
  // same servers.
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    progress_ = {};
  }
  Progress LastProgress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }

  Orvane::UpdateSources Sources() override {
    std::lock_guard lock(mutex_);
    return sources_;
  }
  void SetSoftwareStatus(int status) override { Note("software status " + std::to_string(status)); }
  void SetFirmwareStatus(int status) override { Note("firmware status " + std::to_string(status)); }
  void QueueFirmwareDownload() override { Note("queue firmware download"); }
  void QueueRescan() override { Note("queue rescan"); }
  void DownloadStarted(Orvane::UpdateKind kind) override {
    Note(kind == Orvane::UpdateKind::kSoftware ? "download software" : "download firmware");
  }
  // Progress stays out of events_, so the event list is the same however many chunks a download
  // arrives in.
  void DownloadProgress(uint64_t received, uint64_t total) override {
    std::lock_guard lock(mutex_);
    progress_.received = received;
    progress_.total = total;
    ++progress_.calls;
  }
  void DownloadEnded() override { Note("download ended"); }
  void ReportProblem(Orvane::UpdateKind kind, Orvane::UpdateProblem problem) override {
    std::string what = kind == Orvane::UpdateKind::kSoftware ? "software" : "firmware";
    // Every problem other than kDamagedPackage is recorded as "start failed".
    Note(what + (problem == Orvane::UpdateProblem::kDamagedPackage ? " damaged" : " start failed"));
  }
  // The process goes on: the test looks at what was started.
  void EndProcess(int code) override { Note("end " + std::to_string(code)); }

 private:
  void Note(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }

  mutable std::mutex mutex_;  // guards everything below
  Orvane::UpdateSources sources_;
  std::vector<std::string> events_;
  Progress progress_;
};

}  // namespace OrvaneTest
