// Worker: the step of the main window's worker thread, apart from the thread.
//
// Each step (every 16 ms while there is work, see CThreadBasic):
// 1. A queued command is taken. Rescans (1, 2, 3) and the software check (12)
//    run at once. Then, unless a catalogued keyboard is present and connected,
//    the command is finished -- any other command is dropped -- and the step
//    ends. Otherwise the window is disabled, commands 5..15 run, and the window
//    is enabled again; 6, 7, 8 and 10 close their wait dialog and wait 100 ms.
// 2. With no command queued: no keyboard ends the step; otherwise one colour
//    frame is streamed when the window wants one.
// 3. One queued macro is played.
//
// The worker owns the connection state of the last rescan; everything it does
// to the window goes through the sink, which hands it to the window thread.
// Threads: Step and HasWork on the worker thread; the state readers anywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "app/worker_command.h"

namespace Orvane {

class KeyboardLink;
class Sleeper;
class WorkerQueue;
struct RescanResult;

// What the worker does to the main window and reads of it. Every call only
// hands the work to the window thread (or reads state the window publishes)
// and returns; none waits for the window thread.
class WorkerSink {
 public:
  virtual ~WorkerSink() = default;
  virtual void EnableMainWindow(bool enable) = 0;
  // The window's part of the connection update, after every rescan.
  virtual void ConnectionUpdated(const RescanResult& result) = 0;
  virtual void CloseWaitDialog() = 0;
  // The device type of the loaded model.
  virtual int32_t CurrentModel() = 0;
  // The window is visible, the light page current, the model below 200 and
  // the current lighting effect follows the music or the screen.
  virtual bool StreamWanted() = 0;
};

// The work of every command beyond the rescans, carried out on the worker.
class WorkerCommands {
 public:
  virtual ~WorkerCommands() = default;
  virtual void StartVisualiser() = 0;     // after the first scan
  virtual void RefreshPages() = 0;        // 5
  virtual void DownloadKeymap() = 0;      // 6
  virtual void ApplyLighting() = 0;       // 7
  virtual void WriteCustomColours() = 0;  // 8
  virtual void FactoryReset() = 0;        // 10
  virtual void CheckSoftware() = 0;       // 12
  virtual void CheckFirmware() = 0;       // 13
  virtual void DownloadSoftware() = 0;    // 14
  virtual void DownloadFirmware() = 0;    // 15
  virtual void StreamFrame() = 0;         // the idle step's colour frame
  virtual void PlayMacro(int macro_id) = 0;
};

class Worker {
 public:
  static constexpr int kWaitAfterDialogMs = 100;

  Worker(KeyboardLink& link, WorkerQueue& commands, WorkerQueue& macros, WorkerSink& sink, WorkerCommands& work,
         Sleeper& sleeper);

  // Hears each rescan's outcome on the worker, after the rescan's follow-up
  // commands were queued: the rescan's command (1, 2 or 3) and whether a
  // catalogued keyboard is connected. Set before the worker starts.
  void SetRescanObserver(std::function<void(WorkerCommand command, bool connected)> observer) {
    rescan_observer_ = std::move(observer);
  }

  void Step();
  // Whether a step would do anything now: a command is queued, or a keyboard
  // is present and a macro waits or a frame is wanted.
  bool HasWork();

  bool KeyboardPresent() const { return present_; }
  // The last rescan matched an opened interface to a catalogue mode.
  bool KeyboardConnected() const { return connected_; }
  // 0 cable, 1 or 2 wireless, -1 none.
  int ConnectionMode() const { return connection_mode_; }

 private:
  // Carries out the rescan for `command` and the connection update.
  void Rescan(WorkerCommand command);
  // Commands 5..15 with the keyboard connected.
  void RunKeyboardCommand(WorkerCommand command);

  KeyboardLink& link_;
  WorkerQueue& commands_;
  WorkerQueue& macros_;
  WorkerSink& sink_;
  WorkerCommands& work_;
  Sleeper& sleeper_;
  std::function<void(WorkerCommand command, bool connected)> rescan_observer_;

  std::atomic<bool> present_{false};
  std::atomic<bool> connected_{false};
  std::atomic<int> connection_mode_{0};
};

}  // namespace Orvane
