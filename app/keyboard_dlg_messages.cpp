// KeyboardDlg: window messages, control notifications and the tray icon.
#include <string>

#include "app/close_window_tip_dlg.h"
#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/pages/home_page.h"
#include "platform/shell.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/notify_codes.h"

namespace Orvane {

namespace Msg = MainWindowMessage;
using Velum::LPARAM;
using Velum::LRESULT;
using Velum::UINT;
using Velum::WPARAM;

// ---------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The messages a page owns (its menus, the recorder's keys, the key box's
  // raw input) go to that page; WM_INPUT then goes on to the dialog as well.
  LRESULT page_answer = 0;
  // Pages see every message first; when a page takes one, its answer is returned at once, except
  // WM_INPUT, which still falls through to the switch and to MDialog so the dialog handles raw
  // input too.
  if (pages_.RouteWindowMessage(msg, wParam, lParam, &page_answer) && msg != Velum::WM_INPUT) return page_answer;

  switch (msg) {
    case Velum::WM_COMMAND:
      // Only the low word of wParam is compared. None of these three commands returns, so after
      // handling, MDialog's default handling also runs. The simulator entry acts only while an
      // opener is set.
      if (Velum::LOWORD(wParam) == Msg::kTrayExit) {
        Exit();
      } else if (Velum::LOWORD(wParam) == Msg::kTrayCloseBehaviour) {
        OnCloseBehaviourCommand();
      } else if (Velum::LOWORD(wParam) == Msg::kTraySimulator && open_simulator_) {
        open_simulator_();
      }
      break;
    // Device arrivals and removals go to the ConnectionController and skip the default handling.
    case Velum::WM_DEVICECHANGE:
      connection_.OnDeviceChange();
      return 0;
    case Msg::kPayloadAction:
      // lParam carries the payload id; zero or a negative value is ignored.
      if (lParam > 0) RunPayloadAction(static_cast<int>(lParam));
      return 0;
    case Msg::kTrayNotify:
      OnTrayNotify(lParam);
      return 0;
    case Msg::kExit:
      // The exit message ends the program only when lParam equals kExitCode; any other value is
      // dropped.
      if (lParam == Msg::kExitCode) Exit();
      return 0;
    // This breaks instead of returning, so MDialog also sees the language message after the texts
    // are redone.
    case Msg::kApplyLanguage:
      ApplyTexts();
      break;
    case Msg::kWorkerEnable:
      // Any nonzero wParam enables the window and zero disables it.
      EnableWindow(wParam != 0 ? 1 : 0);
      return 0;
    case Msg::kConnectionUpdate:
      connection_.OnConnectionUpdate();
      return 0;
    case Msg::kRefreshPages:
      RefreshPages();
      return 0;
    case Msg::kActivate:
      BringForward();
      return 0;
    case Msg::kSdkLighting:
      OnOutsideLighting(static_cast<int32_t>(lParam), wParam != 0);
      return 0;
    case Msg::kProgramRequest:
      OnProgramRequest();
      return 0;
    case Msg::kFileRequestDone:
      OnFileRequestDone();
      return 0;
    case Msg::kTrayMenuItem:
      // The tray menu's items arrive as the commands of the message table.
      PostMessageW(Velum::WM_COMMAND, static_cast<WPARAM>(lParam), 0);
      return 0;
    case Msg::kSetClipboard: {
      // lParam must point to the text or be null. The reply is 1 only when there is text and the
      // clipboard took it, otherwise 0.
      auto* text = reinterpret_cast<const std::u16string*>(lParam);
      return text != nullptr && Velum::SetClipboardText(*text) ? 1 : 0;
    }
    default:
      break;
  }
  LRESULT answer = MDialog::OnWindowMessage(msg, wParam, lParam);
  // Visibility is recomputed after the default handling, once the show or position change has
  // taken effect.
  if (msg == Velum::WM_SHOWWINDOW || msg == Velum::WM_WINDOWPOSCHANGED) UpdateVisibility();
  // The first frame is noted once, on the first message after the manager has painted at least
  // once.
  if (!first_frame_noted_ && manager_.GetPaintCount() > 0) NoteFirstFrame();
  return answer;
}

void KeyboardDlg::BringForward() {
  // Show, foreground, repaint and raise, in that order, so a window hidden to the tray or
  // minimised comes back on top.
  ShowWindow(Velum::SW_SHOWNORMAL);
  Velum::SetForegroundWindow(hwnd_);
  Velum::UpdateWindow(hwnd_);
  Velum::BringWindowToTop(hwnd_);
}

void KeyboardDlg::OnCloseBehaviourCommand() {
  ConnectionController::ClosePopups();
  ShowCloseWindowTip(hwnd_);
  UpdateCloseTooltip();
}

void KeyboardDlg::OnTrayNotify(LPARAM mouse_message) {
  switch (static_cast<UINT>(mouse_message)) {
    // A left press or double click on the tray icon restores the window the way BringForward does,
    // but takes the foreground before showing.
    case Velum::WM_LBUTTONDOWN:
    case Velum::WM_LBUTTONDBLCLK:
      Velum::SetForegroundWindow(hwnd_);
      ShowWindow(Velum::SW_SHOWNORMAL);
      Velum::UpdateWindow(hwnd_);
      Velum::BringWindowToTop(hwnd_);
      break;
    case Velum::WM_RBUTTONUP:
      tray_.ShowMenu(this, hwnd_);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Control notifications
// ---------------------------------------------------------------------------

// The frame's and the home page's controls; a page's controls reach their
// page through its container, and only what the page leaves comes here.
int KeyboardDlg::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t) {
  switch (id) {
    case FrameId::kTabBar:
      if (code == Velum::kNotifyClick) {
        // For the tab bar, wParam is the tab position. Only clicks are consumed, and other codes
        // return 0.
        OnTabSelected(static_cast<int>(wParam));
        return 1;
      }
      return 0;
    case FrameId::kClose:
      if (code == Velum::kNotifyClick) CloseBehaviour();
      // The frame buttons and home links return 1 for every code, so their non-click notifications
      // are swallowed too.
      return 1;
    case FrameId::kMinimise:
      if (code == Velum::kNotifyClick) ShowWindow(Velum::SW_MINIMIZE);
      return 1;
    case FrameId::kWebsite:
      if (code == Velum::kNotifyClick) parts_.GetShell().Open(catalogue_.Texts().website);
      return 1;
    case HomePage::kStoreLinkId:
      if (code == Velum::kNotifyClick) parts_.GetShell().Open(catalogue_.Texts().store);
      return 1;
    case HomePage::kDeviceListId:
      if (code == Velum::kNotifyPress) OnDeviceListPress();
      return 1;
    default:
      return 0;
  }
}

void KeyboardDlg::OnDeviceListPress() {
  ShowPages(true);
  SelectPage(Page::kCustomKey);
  Velum::CDeviceCtrl* list = home_->DeviceList();
  // A press always shows the custom key page. A device selection is queued only when the list
  // exists and its chosen type differs from the current model, so pressing the model already
  // loaded sends nothing.
  if (list != nullptr && list->GetCurDeviceType() != state_.current_model) {
    QueueCommand(WorkerCommand::kSelectDevice);
  }
}

// A press outside every control drags the window.
LRESULT KeyboardDlg::OnLButtonDown(UINT, Velum::CPoint point) {
  Velum::MControl* hover = manager_.GetHoverControl();
  // A press on a visible, responsive control under the point is left to that control.
  if (hover != nullptr && hover->IsVisible() && hover->GetRresponse() && hover->PtInRect(point)) return 0;
  ReleaseCapture();
  Velum::POINT cursor{point.x, point.y};
  ClientToScreen(&cursor);
  // Posting a caption press at the screen point lets the system start moving the window. Each
  // coordinate is cut to 16 bits to fit MAKELPARAM.
  PostMessageW(Velum::WM_NCLBUTTONDOWN, static_cast<WPARAM>(Velum::HTCAPTION),
               Velum::MAKELPARAM(static_cast<Velum::WORD>(cursor.x), static_cast<Velum::WORD>(cursor.y)));
  return 0;
}

}  // namespace Orvane
