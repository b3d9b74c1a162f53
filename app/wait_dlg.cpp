#include "app/wait_dlg.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "ui/controls/c_gif_picture.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"

namespace Orvane {

using Velum::CRect;
using Velum::HWND;

namespace {

std::mutex g_mutex;          // guards g_remembered, g_waiting and g_text
HWND g_remembered = nullptr;  // the open wait dialog's window
std::u16string g_text;        // the progress text
// Wait requests whose command has not ended yet. A request that replaced an
// older one still counts the older command, so the end of that command does
// not close the newer dialog before its own command is done.
int g_waiting = 0;
std::atomic<unsigned> g_timeout_ms{kWaitDialogTimeoutMs};

// One command ended: closes the remembered dialog when no other is awaited.
void CloseRemembered() {
  HWND hwnd = nullptr;
  {
    std::lock_guard lock(g_mutex);
    if (g_waiting > 0) --g_waiting;
    if (g_waiting > 0) return;
    hwnd = g_remembered;
  }
  if (hwnd != nullptr && Velum::IsWindow(hwnd)) Velum::PostMessage(hwnd, Velum::kMsgUserClose, Velum::IDOK, 0);
}

// The worker's close request, run by the window thread's loop.
void CloseOnUiThread(HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD) {
  Velum::KillTimer(nullptr, id);
  CloseRemembered();
}

}  // namespace

WaitDlg::WaitDlg() = default;

WaitDlg::~WaitDlg() { DestroyDetached(); }

void WaitDlg::InitUI(CRect) {
  SetLayeredWindow(true);
  auto* gif = static_cast<Velum::CGifPicture*>(
      manager_.AddControl(std::make_unique<Velum::CGifPicture>(this, kPictureId, CRect(1, 1, 101, 101))));
  gif->SetImage(u"loading.gif", 4);
  gif->SetRunState(1, 0);
  gif->AddMTimer();

  auto text = std::make_unique<Velum::MText>(this, kTextId, CRect(1, 41, 101, 61), GetWaitDialogText());
  text->SetFontWidth(13);
  text->SetAlignment(1, 4);
  text->SetTextColor(0xFFFFFFFF);
  manager_.AddControl(std::move(text));
}

int WaitDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  manager_.SetBackColor(0x333333, 0x333333);
  SetWindowPos(Velum::HWND_TOPMOST, 0, 0, 0, 0, Velum::SWP_NOMOVE | Velum::SWP_NOSIZE);
  SetMTimer(10);
  EnableWndDrag(true);
  SetTimer(kTimeoutTimer, g_timeout_ms.load());
  SetTimer(kTextTimer, kTextPollMs);
  return 1;
}

int WaitDlg::OnMessage(unsigned, unsigned, unsigned, intptr_t) { return 0; }

Velum::LRESULT WaitDlg::OnTimer(Velum::UINT id) {
  if (id == kTextTimer) {
    auto* text = static_cast<Velum::MText*>(GetControl(kTextId));
    std::u16string now = GetWaitDialogText();
    if (text != nullptr && text->GetTitle() != now) {
      text->SetTitle(now);
      SetTimer(kTimeoutTimer, g_timeout_ms.load());  // the command is alive
    }
  } else if (id == kTimeoutTimer) {
    KillTimer(kTimeoutTimer);
    {
      // Given up: the commands it waited for no longer hold a dialog open.
      std::lock_guard lock(g_mutex);
      g_waiting = 0;
    }
    DoClose();
  }
  return 0;
}

unsigned ShowWaitDialog(HWND parent) {
  HWND old = nullptr;
  {
    std::lock_guard lock(g_mutex);
    old = g_remembered;
    g_remembered = nullptr;
    ++g_waiting;
  }
  // The old dialog's modal loop ends once its window is gone.
  if (old != nullptr && Velum::IsWindow(old)) Velum::DestroyWindow(old);

  CRect around;
  Velum::RECT r;
  if (parent != nullptr && Velum::GetWindowRect(parent, &r)) {
    around = CRect(r.left, r.top, r.right, r.bottom);
  } else {
    Velum::SystemParametersInfo(Velum::SPI_GETWORKAREA, 0, &r, 0);
    around = CRect(r.left, r.top, r.right, r.bottom);
  }
  Velum::CPoint centre = around.CenterPoint();
  CRect rect(centre.x - WaitDlg::kSize / 2, centre.y - WaitDlg::kSize / 2, centre.x + WaitDlg::kSize / 2,
             centre.y + WaitDlg::kSize / 2);

  auto dialog = std::make_unique<WaitDlg>();
  HWND hwnd = dialog->Create(parent, u"WaitDlg",
                             Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN,
                             Velum::WS_EX_TOOLWINDOW, rect);
  if (hwnd == nullptr) {
    std::lock_guard lock(g_mutex);
    if (g_waiting > 0) --g_waiting;
    return 0xFFFFFFFFu;
  }
  {
    std::lock_guard lock(g_mutex);
    g_remembered = hwnd;
  }
  unsigned result = dialog->ShowModal(Velum::SW_SHOW);
  {
    std::lock_guard lock(g_mutex);
    if (g_remembered == hwnd) g_remembered = nullptr;
  }
  dialog->DestroyWindow();
  return result;
}

void CloseWaitDialog() {
  if (Velum::IsUiThread()) {
    CloseRemembered();
  } else {
    Velum::SetTimer(nullptr, 0, 10, &CloseOnUiThread);
  }
}

HWND GetWaitDialog() {
  std::lock_guard lock(g_mutex);
  return g_remembered != nullptr && Velum::IsWindow(g_remembered) ? g_remembered : nullptr;
}

void SetWaitDialogTimeout(unsigned ms) { g_timeout_ms = ms == 0 ? kWaitDialogTimeoutMs : ms; }

void SetWaitDialogText(const std::u16string& text) {
  std::lock_guard lock(g_mutex);
  g_text = text;
}

std::u16string GetWaitDialogText() {
  std::lock_guard lock(g_mutex);
  return g_text;
}

}  // namespace Orvane
