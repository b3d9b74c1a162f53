/*
 * Builds the main window inside the test process and pumps its messages. The constructor sets the
 * language, the program folder (with a trailing slash) and the device name, then makes the parts
 * with the simulated keyboard and the recording shell, and the window over those parts and the
 * router. Close drops the window before the parts.
 */
#include "gui_main_window.h"

#include <chrono>
#include <string>

#include "app/folders.h"
#include "files/language_texts.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace OrvaneTest {

GuiMainWindow::GuiMainWindow() {
  const std::u16string folder = Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/");
  Orvane::SetCurrentLanguage(1033);
  Orvane::SetProgramFolder(folder);
  Velum::Manager::SetProgramFolder(folder);
  Velum::Manager::SetDeviceName(u"Orvane");
  Orvane::MainWindowParts::Options options;
  options.simulate = true;
  options.program_folder = folder;
  options.shell = &shell_;
  parts_ = std::make_unique<Orvane::MainWindowParts>(options);
  // The end-process callback ignores its code and does nothing.
  parts_->SetEndProcess([](int) {});
  window_ = std::make_unique<Orvane::KeyboardDlg>(*parts_, &router_);
}

GuiMainWindow::~GuiMainWindow() { Close(); }

void GuiMainWindow::Close() {
  // The window was built over a reference to *parts_, so it must go first.
  window_.reset();
  parts_.reset();
}

bool GuiMainWindow::Create() {
  return window_->Create(nullptr, u"Orvane",
                         Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN, 0,
                         Velum::CRect(0, 0, 1280, 720)) != nullptr;
}

bool GuiMainWindow::Settled() const { return window_->Commands().Empty() && window_->IsResting(); }

bool PumpGui(const std::function<bool()>& done, int bound_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
  while (true) {
    Velum::MSG msg;
    while (Velum::PeekMessage(&msg, nullptr, 0, 0, Velum::PM_REMOVE)) {
      Velum::TranslateMessage(&msg);
      Velum::DispatchMessage(&msg);
    }
    // Done is checked after each drain and before the deadline, so it is always tried at least
    // once; with done never true, as in a bound of 300, this pumps about 300 ms and returns false.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Velum::WaitMessage(5);
  }
}

}  // namespace OrvaneTest
