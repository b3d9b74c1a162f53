// Shared helpers of the dialog tests: both program folders pointed at one
// place, and a script that runs inside a dialog's modal loop.
#pragma once

#include <functional>
#include <string>

#include "ui/host/messages.h"
#include "ui/m_dialog.h"

namespace DialogsTest {

// Points the program's and the toolkit's program folder at `folder` (with a
// trailing '/') while the object lives.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& folder);
  ~ProgramFolder();
};

// Calls `step` every 20 ms from the window thread's message loop (so from
// inside whatever modal loop runs) until it answers true. After `limit_ms`
// the script gives up: it closes every "MessageBox" and "WaitDlg" window with
// result 99 and records that it timed out.
class ModalScript {
 public:
  ModalScript(std::function<bool()> step, int limit_ms = 10000);
  ~ModalScript();
  bool TimedOut() const { return timed_out_; }
  bool Finished() const { return finished_; }

 private:
  static void Tick(Velum::HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD);

  std::function<bool()> step_;
  Velum::UINT_PTR timer_ = 0;
  Velum::DWORD deadline_ = 0;
  bool timed_out_ = false;
  bool finished_ = false;
};

// The top-level windows titled `title`.
int CountWindows(const char16_t* title);
// The dialog object of a toolkit window.
Velum::MDialog* DialogOf(Velum::HWND hwnd);

}  // namespace DialogsTest
