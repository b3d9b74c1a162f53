/*
 * Helpers for the dialog tests: both program folders pointed at one place for a scope, a script
 * stepped from a thread timer inside whatever modal loop is running, and lookup of toolkit windows
 * by title. The timer callback carries no object, so it reaches the script through one global that
 * the newest ModalScript takes over. The timer ids keep an older script's ticks from running the
 * newer one.
 */
#include "dialogs_support.h"

#include "app/folders.h"
#include "ui/host/window_system.h"
#include "ui/m_window.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace DialogsTest {

namespace {
ModalScript* g_script = nullptr;  // the running script (one at a time)
}  // namespace

ProgramFolder::ProgramFolder(const std::string& folder) {
  Orvane::SetProgramFolder(Velum::Utf8ToUtf16(folder));
  Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(folder));
}

ProgramFolder::~ProgramFolder() {
  // Pointing both folders back at the empty path ends the scope.
  Orvane::SetProgramFolder(u"");
  Velum::Manager::SetProgramFolder(u"");
}

ModalScript::ModalScript(std::function<bool()> step, int limit_ms)
    : step_(std::move(step)), deadline_(Velum::GetTickCount() + static_cast<Velum::DWORD>(limit_ms)) {
  g_script = this;
  // A thread timer with no window, so it fires from any message loop on this thread, including a
  // dialog's modal loop.
  timer_ = Velum::SetTimer(nullptr, 0, 20, &ModalScript::Tick);
}

ModalScript::~ModalScript() {
  if (timer_ != 0) Velum::KillTimer(nullptr, timer_);
  // A newer script may have taken the global already, so it is cleared only if it still points
  // here.
  if (g_script == this) g_script = nullptr;
}

void ModalScript::Tick(Velum::HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD) {
  ModalScript* s = g_script;
  // Skips ticks from a timer other than the current script's, and ticks that arrive after the
  // script has finished.
  if (s == nullptr || s->timer_ != id || s->finished_) return;
  // Takes the signed difference so this still works when the tick count wraps. With deadline 5 and
  // now 0xFFFFFFF0, the difference is -21, so the time is not up yet.
  if (static_cast<int32_t>(Velum::GetTickCount() - s->deadline_) > 0) {
    s->timed_out_ = true;
    s->finished_ = true;
    Velum::KillTimer(nullptr, id);
    s->timer_ = 0;
    // Closing every open dialog with 99 lets the modal call return, so the test fails instead of
    // hanging.
    for (const char16_t* title : {u"MessageBox", u"WaitDlg"}) {
      for (Velum::HWND w = Velum::FindWindow(nullptr, title); w != nullptr; w = Velum::FindWindowEx(nullptr, w, nullptr, title)) {
        Velum::PostMessage(w, Velum::WM_CLOSE, 99, 0);
      }
    }
    return;
  }
  if (s->step_()) {
    s->finished_ = true;
    Velum::KillTimer(nullptr, id);
    s->timer_ = 0;
  }
}

int CountWindows(const char16_t* title) {
  int count = 0;
  for (Velum::HWND w = Velum::FindWindow(nullptr, title); w != nullptr;
       w = Velum::FindWindowEx(nullptr, w, nullptr, title)) {
    ++count;
  }
  return count;
}

Velum::MDialog* DialogOf(Velum::HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // The toolkit window's object is kept in GWLP_USERDATA. The dynamic_cast yields nullptr for
  // windows that are not dialogs.
  auto* window = reinterpret_cast<Velum::MWindow*>(Velum::GetWindowLongPtr(hwnd, Velum::GWLP_USERDATA));
  return dynamic_cast<Velum::MDialog*>(window);
}

}  // namespace DialogsTest
