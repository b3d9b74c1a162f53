// bench_ui_latency: how long the user waits, from an input event injected into
// the main window to the presented frame that shows its result.
//
// The whole main window runs in this process on the headless window system,
// with the simulated keyboard and drivers and a store in scratch user folders
// (a Session). Each action injects one input per sample and names the state
// the window must show; the time runs from just before the input is injected
// until the first frame presented while that state holds. Messages are
// dispatched one at a time, so the state checked after a present is the state
// that frame was drawn from. Between samples the session settles, untimed.
//
// Adding actions: put a source file in this folder (it is picked up on its
// own) that registers them at static initialisation:
//
//   namespace {
//   const bool kRegistered = UiLatency::RegisterActions({
//       {.name = "light: pick an effect",
//        .prepare = [](UiLatency::Session& s) { s.Window().SelectPage(3); return s.Settle(); },
//        .inject = [](UiLatency::Session& s, int i) { s.Click(RowCentre(s, i % 2)); },
//        .shown = [](UiLatency::Session& s, int i) { return CurrentEffect(s) == i % 2; }},
//   });
//   }  // namespace
//
// Actions run in the order of their names. Prints, per action, "p50" and "p99"
// of the wall time in milliseconds, and the same of the window thread's CPU
// time within it (on a machine busy with other work the wall time includes
// waiting for a core; the CPU time does not). Window thread only (the
// benchmark's main thread).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/c_rect.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/messages.h"

namespace Orvane {
class KeyboardDlg;
class MainWindowParts;
class MainPage;
}  // namespace Orvane

namespace UiLatency {

// The main window on the headless window system with the simulator, open and
// settled, in scratch user folders removed at the end.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // False (with the reason on standard error) when the window did not open.
  bool Ready() const { return ready_; }
  Orvane::KeyboardDlg& Window() { return *window_; }
  Orvane::MainWindowParts& Parts() { return *parts_; }
  Orvane::MainPage* Page(int position);
  Velum::HWND Hwnd();

  // Input at a client point of the main window; it waits in the queue until
  // the measurement (or Settle) dispatches it.
  void Click(Velum::CPoint point, Velum::Headless::Button button = Velum::Headless::Button::Left);
  void MoveTo(Velum::CPoint point);

  // Untimed: dispatches until `done`, at most `bound_ms`; false when it did not come.
  bool PumpUntil(const std::function<bool()>& done, int bound_ms = 5000);
  // Untimed: the worker idle, every message dispatched and the window painted.
  bool Settle();

  // One sample: injects, then dispatches message by message until a frame is
  // presented while `shown` holds.
  struct Sample {
    double wall_ms = -1;  // injection to that frame; negative when the bound passed first
    double cpu_ms = 0;    // of it, the time this (the window's) thread ran
  };
  Sample Measure(const std::function<void()>& inject, const std::function<bool()>& shown, int bound_ms = 2000);

 private:
  struct Folders;
  std::unique_ptr<Folders> folders_;
  std::unique_ptr<Orvane::MainWindowParts> parts_;
  std::unique_ptr<Orvane::KeyboardDlg> window_;
  bool ready_ = false;
};

struct Action {
  std::string name;                                   // what the user does, e.g. "custom key: select a key"
  int samples = 300;
  std::function<bool(Session&)> prepare;              // once, untimed; false skips the action
  std::function<void(Session&, int sample)> inject;   // the input of one sample
  std::function<bool(Session&, int sample)> shown;    // the state the frame must show after it
};

// Adds actions to the benchmark; returns true so that it can initialise a
// static. Call at static initialisation only.
bool RegisterActions(std::vector<Action> actions);

}  // namespace UiLatency
