// WaitDlg and ShowWaitDialog: the small animated window that blocks the main
// window while the worker carries out a long keyboard command.
//
// A page queues its command and calls ShowWaitDialog, which runs a 102 x 102
// layered dialog (title "WaitDlg") modally, centred on the parent. The
// process remembers one wait dialog: a new request closes the remembered one
// first. The worker closes it with CloseWaitDialog when the command is done;
// each request awaits one such close, so when a request replaced an older one
// the end of the older command leaves the newer dialog open.
//
// A command can also be dropped (the keyboard went away before the worker
// took it); nobody finishes it, so the worker calls CloseWaitDialog for a
// dropped command as well. CloseWaitDialog acts on the window thread's next
// pass through its message loop, so a close that comes before the page has
// shown its dialog still finds and closes it. As a last resort a wait dialog
// closes itself after kWaitDialogTimeoutMs, so it never blocks the program
// for good.
//
// A command that knows how far it is (a download) sets a short text from any
// thread; the open dialog shows it in the middle of its picture, looking for
// a new text every kTextPollMs. A new text is a sign of life: the
// self-closing time starts again.
#pragma once

#include <string>

#include "ui/m_dialog.h"

namespace Orvane {

// How long a wait dialog waits for its command before closing itself.
inline constexpr unsigned kWaitDialogTimeoutMs = 30000;
// How often an open wait dialog looks for a new progress text.
inline constexpr unsigned kTextPollMs = 100;

class WaitDlg : public Velum::MDialog {
 public:
  static constexpr unsigned kPictureId = 30;
  static constexpr unsigned kTextId = 31;  // the progress text
  static constexpr int kSize = 102;
  static constexpr Velum::UINT kTimeoutTimer = 1;
  static constexpr Velum::UINT kTextTimer = 2;

  WaitDlg();
  ~WaitDlg() override;

  int OnInitDialog() override;
  void InitUI(Velum::CRect client) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::LRESULT OnTimer(Velum::UINT id) override;
};

// Closes the remembered wait dialog, creates a new one centred on `parent`
// and runs it modally. Returns the modal result: 1 when the worker closed it,
// 2 when it timed out, 0 when a newer request replaced it; a WM_CLOSE from
// elsewhere (the main window's rescan) gives its wParam.
unsigned ShowWaitDialog(Velum::HWND parent);

// Tells that one command with a wait request has ended (from any thread): the
// remembered wait dialog closes when no other request still waits. The close
// happens on the window thread.
void CloseWaitDialog();

// The remembered wait dialog's window, null when none is open.
Velum::HWND GetWaitDialog();

// Changes the self-closing time (tests); 0 restores kWaitDialogTimeoutMs.
void SetWaitDialogTimeout(unsigned ms);

// The progress text of the wait dialog, open now or later; empty shows none.
// Any thread.
void SetWaitDialogText(const std::u16string& text);
std::u16string GetWaitDialogText();

}  // namespace Orvane
